// Gadgets: creation in the current gadget list, text, state, items, colours,
// fonts, tool tips, geometry and keyboard focus.
#include <QApplication>
#include <cmath>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTreeWidget>

#include "platform/qt/gui_internal.h"

namespace {

// A drawing surface showing the image its gadget record holds.
class CanvasWidget : public QWidget {
 public:
  // The gadget number. The record is looked up by it on each paint, so a freed gadget paints
  // nothing.
  int gadget;
  CanvasWidget(QWidget* parent, int number) : QWidget(parent), gadget(number) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    GadgetRecord* record = FindGadget(gadget);
    if (!record) return;
    QPainter painter(this);
    // The canvas image is drawn at its top-left at whatever size it has.
    painter.drawImage(0, 0, record->canvasImage);
  }
};

// Shows the image of a handle at its top-left corner; without an image or with
// a transparent one it only catches clicks.
class ImageWidget : public QWidget {
 public:
  int gadget;
  ImageWidget(QWidget* parent, int number) : QWidget(parent), gadget(number) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    GadgetRecord* record = FindGadget(gadget);
    if (!record) return;
    // The handle is resolved again on every paint, so an image replaced under the same number
    // shows its new pixels, and an unknown handle shows nothing.
    QImage* image = ImageOfHandle(record->imageHandle);
    if (!image) return;
    QPainter painter(this);
    painter.drawImage(0, 0, *image);
  }
};

// Fixed row height of list gadgets.
class RowHeightDelegate : public QStyledItemDelegate {
 public:
  // 0 keeps the style's own row height.
  int height = 0;
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (height > 0) size.setHeight(height);
    return size;
  }
};

QString DisplayText(const std::string& text) {
  QString q = ToQ(text);
  // CR LF becomes one newline first, so "a\r\nb" gives "a\nb" rather than two breaks.
  q.replace("\r\n", "\n");
  q.replace('\r', '\n');  // labels do not break at CR
  return q;
}

Qt::Alignment AlignmentOf(int flags) {
  // Centre takes precedence over right when both flags are set.
  if (flags & GadgetCentre) return Qt::AlignHCenter | Qt::AlignVCenter;
  if (flags & GadgetRight) return Qt::AlignRight | Qt::AlignVCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// Queues a gadget event of the given kind. When the window exists, the mouse position is added in
// inner-area coordinates. A freed gadget posts nothing.
void PostGadget(int gadget, int subKind) {
  GadgetRecord* record = FindGadget(gadget);
  if (!record) return;
  QueuedEvent e;
  e.kind = GadgetEvent;
  e.gadget = gadget;
  e.window = record->window;
  e.subKind = subKind;
  TolvWindow* window = WindowWidget(record->window);
  if (window) {
    QPoint p = MouseInInner(record->window);
    e.mouseX = p.x();
    e.mouseY = p.y();
    e.hasMouse = true;
  }
  PostEvent(e);
}

// Gives nullptr for a null record or any other kind, so callers can pass FindGadget's result
// straight in.
QTreeWidget* ListOf(GadgetRecord* record) {
  return record && record->kind == ListViewGadget ? static_cast<QTreeWidget*>(record->widget.data()) : nullptr;
}

QComboBox* ComboOf(GadgetRecord* record) {
  return record && record->kind == ComboBoxGadget ? static_cast<QComboBox*>(record->widget.data()) : nullptr;
}

// A list without columns of its own shows each row whole: its one column is as
// wide as the list or the longest row, whichever is more.
void FitSingleColumn(QTreeWidget* list, const QString& text) {
  // The tolvColumns property counts columns added by AddGadgetColumn; lists that have any keep
  // their own widths. This only ever widens the column.
  if (list->property("tolvColumns").toInt() != 0) return;
  QFontMetrics metrics(list->font());
  int needed = metrics.horizontalAdvance(text) + 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
  int width = std::max({list->columnWidth(0), list->viewport()->width(), needed});
  if (width != list->columnWidth(0)) list->setColumnWidth(0, width);
}

void RefitSingleColumn(QTreeWidget* list) {
  if (list->property("tolvColumns").toInt() != 0) return;
  // Resetting to the viewport width before widening row by row lets the column narrow again after
  // rows go away or the viewport shrinks.
  list->setColumnWidth(0, list->viewport()->width());
  for (int i = 0; i < list->topLevelItemCount(); ++i) FitSingleColumn(list, list->topLevelItem(i)->text(0));
}

// A list's rows take their width again whenever its viewport changes width: the
// vertical scroller appears only once the list is shown and filled, and a column
// fitted to the wider viewport before would stand out under a sideways scroller.
class ViewportWidthWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Always returns false, so the viewport still handles its own resize.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Resize) return false;
    auto* resize = static_cast<QResizeEvent*>(event);
    auto* list = qobject_cast<QTreeWidget*>(parent());
    if (list && watched == list->viewport() && resize->size().width() != resize->oldSize().width()) {
      RefitSingleColumn(list);
    }
    return false;
  }
};

// Gives nullptr if the list's delegate is not a RowHeightDelegate.
RowHeightDelegate* DelegateOf(QTreeWidget* list) { return dynamic_cast<RowHeightDelegate*>(list->itemDelegate()); }

// A height of 0 or below leaves the items' default hints.
void ApplyRowHeight(QTreeWidgetItem* item, int columns, int height) {
  if (height <= 0) return;
  for (int c = 0; c < columns; ++c) item->setSizeHint(c, QSize(-1, height));
}

// Builds the widget for one gadget kind and wires its user signals to PostGadget by number. An
// unknown kind gives nullptr.
QWidget* MakeWidget(int kind, int number, QWidget* parent, const std::string& text, int flags) {
  switch (kind) {
    case ContainerGadget: {
      auto* frame = new QFrame(parent);
      if (flags & GadgetBorder) frame->setFrameStyle(QFrame::Box | QFrame::Plain);
      return frame;
    }
    case TextGadget: {
      auto* label = new QLabel(DisplayText(text), parent);
      // The horizontal alignment comes from the flags, and text always starts at the top.
      label->setAlignment((AlignmentOf(flags) & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
      if (flags & GadgetBorder) label->setFrameStyle(QFrame::Box | QFrame::Plain);
      label->setWordWrap(false);
      return label;
    }
    case StringGadget: {
      auto* edit = new QLineEdit(ToQ(text), parent);
      edit->setAlignment(AlignmentOf(flags));
      edit->setReadOnly((flags & GadgetReadOnly) != 0);
      edit->setFrame((flags & GadgetNoFrame) == 0);
      // textEdited fires only for the user's edits, never for setText.
      QObject::connect(edit, &QLineEdit::textEdited, [number, edit]() {
        // typed back to the text the program put there: no typed change waits, for the
        // focus, a press and a wheel turn elsewhere as much as for the program
        GadgetRecord* record = FindGadget(number);
        if (record && record->widget == edit && edit->text() == record->setText) edit->setModified(false);
        PostGadget(number, Changed);
      });
      return edit;
    }
    case ComboBoxGadget: {
      auto* combo = new QComboBox(parent);
      combo->setFocusPolicy(Qt::TabFocus);  // a click on a selector leaves the field's focus alone
      // only the user's choice is a change; a program's setCurrentIndex is not
      QObject::connect(combo, &QComboBox::activated, [number]() { PostGadget(number, Changed); });
      return combo;
    }
    case CanvasGadget:
      return new CanvasWidget(parent, number);
    case ImageGadget:
      return new ImageWidget(parent, number);
    case ButtonGadget: {
      auto* button = new QPushButton(ToQ(text), parent);
      // With autoDefault off, a focused button never becomes the default button of a dialog. Tab
      // focus only, so a click leaves focus where it was.
      button->setAutoDefault(false);
      button->setFocusPolicy(Qt::TabFocus);
      QObject::connect(button, &QPushButton::clicked, [number]() { PostGadget(number, LeftClick); });
      return button;
    }
    case CheckboxGadget: {
      auto* box = new QCheckBox(ToQ(text), parent);
      box->setFocusPolicy(Qt::TabFocus);
      // clicked comes only from the user, so SetGadgetState posts no event.
      QObject::connect(box, &QCheckBox::clicked, [number]() { PostGadget(number, LeftClick); });
      return box;
    }
    case OptionGadget: {
      auto* option = new QRadioButton(ToQ(text), parent);
      option->setAutoExclusive(false);  // the button group makes the choice exclusive
      option->setFocusPolicy(Qt::TabFocus);
      QObject::connect(option, &QRadioButton::clicked, [number]() { PostGadget(number, LeftClick); });
      return option;
    }
    case ListViewGadget: {
      auto* list = new QTreeWidget(parent);
      list->setColumnCount(1);
      list->setHeaderHidden(true);
      list->setRootIsDecorated(false);
      list->setUniformRowHeights(true);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      list->setAllColumnsShowFocus(true);
      list->setItemDelegate(new RowHeightDelegate(list));
      list->setTextElideMode(Qt::ElideNone);  // table rows are fixed-width cells: never shortened
      list->header()->setStretchLastSection(false);
      list->viewport()->installEventFilter(new ViewportWidthWatch(list));
      // every move of the highlight the user makes (a click, an arrow, Home, End, Page
      // Up/Down, a typed letter) is one event; the program's own moves are blocked
      QObject::connect(list, &QTreeWidget::itemSelectionChanged, [number]() { PostGadget(number, Changed); });
      return list;
    }
    case EditorGadget: {
      auto* editor = new QPlainTextEdit(ToQ(text), parent);
      editor->setLineWrapMode(QPlainTextEdit::NoWrap);
      editor->setTabChangesFocus(false);
      // textChanged also fires for the program's own changes, which the settingText flag filters
      // out.
      QObject::connect(editor, &QPlainTextEdit::textChanged, [number]() {
        GadgetRecord* record = FindGadget(number);
        if (record && !record->settingText) PostGadget(number, Changed);
      });
      return editor;
    }
    default:
      return nullptr;
  }
}

}  // namespace

int CreateGadget(int kind, int gadget, int x, int y, int width, int height, const std::string& text, int flags) {
  GuiState& gui = Gui();
  TolvWindow* window = WindowWidget(gui.gadgetListWindow);
  if (!window) return -1;
  // Gadgets go into the window of the current gadget list, inside the innermost open container or
  // else the inner area.
  QWidget* parent = gui.gadgetListStack.empty() ? window->inner : gui.gadgetListStack.back();
  int number = NewNumber(gadget);
  // Any gadget already under this number is freed first, even if the kind turns out to be unknown.
  FreeGadget(number);
  QWidget* widget = MakeWidget(kind, number, parent, text, flags);
  if (!widget) return -1;
  widget->setProperty("tolvGadget", number);
  // Negative sizes become 0.
  widget->setGeometry(x, y, width < 0 ? 0 : width, height < 0 ? 0 : height);
  GadgetRecord& record = gui.gadgets[number];
  record = GadgetRecord{};
  record.kind = kind;
  record.window = gui.gadgetListWindow;
  record.widget = widget;
  // Kept so SetGadgetColor can restore a role when given a negative colour.
  record.originalPalette = widget->palette();
  if (kind == StringGadget) record.setText = static_cast<QLineEdit*>(widget)->text();
  if (kind == CanvasGadget) {
    record.background = Qt::white;
    // The canvas image is at least 1 by 1 and starts filled with the white background.
    record.canvasImage = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    record.canvasImage.fill(record.background);
  }
  if (kind == OptionGadget) {
    // Consecutive option gadgets with the same parent share one group; any other gadget, or a new
    // parent, starts a new run.
    if (!gui.lastOptionGroup || gui.lastOptionGroup->parent() != parent) {
      gui.lastOptionGroup = new QButtonGroup(parent);
      gui.lastOptionGroup->setExclusive(true);
    }
    gui.lastOptionGroup->addButton(static_cast<QRadioButton*>(widget));
    record.group = gui.lastOptionGroup;
  } else {
    gui.lastOptionGroup = nullptr;
  }
  widget->show();
  // Later gadgets go inside this container until EndGadgetContainer.
  if (kind == ContainerGadget) gui.gadgetListStack.push_back(widget);
  return number;
}

void EndGadgetContainer() {
  // Also ends the option run, so options after the container form a new group.
  if (!Gui().gadgetListStack.empty()) Gui().gadgetListStack.pop_back();
  Gui().lastOptionGroup = nullptr;
}

void FreeGadget(int gadget) {
  auto it = Gui().gadgets.find(gadget);
  if (it == Gui().gadgets.end()) return;
  QWidget* widget = it->second.widget.data();
  // Ending a canvas output here keeps Out.image from pointing into the erased record.
  ReleaseDrawingTarget(true, gadget, true);
  Gui().gadgets.erase(it);
  if (widget) {
    // Taken off the container stack so later gadgets are not put into a dying widget.
    std::erase(Gui().gadgetListStack, widget);
    widget->hide();
    widget->setProperty("tolvGadget", QVariant());
    // deleteLater lets a call made from one of the widget's own signals return before the widget
    // is destroyed.
    widget->deleteLater();
  }
}

bool GadgetExists(int gadget) { return FindGadget(gadget) != nullptr; }

int64_t GadgetHandle(int gadget) { return GadgetExists(gadget) ? MakeHandle(HandleGadget, gadget) : 0; }

int GadgetWindow(int gadget) {
  GadgetRecord* record = FindGadget(gadget);
  return record ? record->window : -1;
}

int GadgetX(int gadget, int mode) {
  GadgetRecord* record = FindGadget(gadget);
  if (!record) return 0;
  // In window mode the position is mapped through any containers to the window's inner area.
  // Otherwise it is relative to the parent.
  if (mode == GadgetCoordWindow) {
    TolvWindow* window = WindowWidget(record->window);
    if (window) return record->widget->mapTo(window->inner, QPoint(0, 0)).x();
  }
  return record->widget->x();
}

int GadgetY(int gadget, int mode) {
  GadgetRecord* record = FindGadget(gadget);
  if (!record) return 0;
  if (mode == GadgetCoordWindow) {
    TolvWindow* window = WindowWidget(record->window);
    if (window) return record->widget->mapTo(window->inner, QPoint(0, 0)).y();
  }
  return record->widget->y();
}

int GadgetWidth(int gadget) {
  GadgetRecord* record = FindGadget(gadget);
  return record ? record->widget->width() : 0;
}

int GadgetHeight(int gadget) {
  GadgetRecord* record = FindGadget(gadget);
  return record ? record->widget->height() : 0;
}

void ResizeGadget(int gadget, int x, int y, int width, int height) {
  GadgetRecord* record = FindGadget(gadget);
  if (!record) return;
  QRect g = record->widget->geometry();
  // Keep leaves that part of the geometry as it was, and negative sizes become 0.
  QRect n(x == Keep ? g.x() : x, y == Keep ? g.y() : y, width == Keep ? g.width() : std::max(width, 0),
          height == Keep ? g.height() : std::max(height, 0));
  record->widget->setGeometry(n);
  if (QTreeWidget* list = ListOf(record)) RefitSingleColumn(list);
  if (record->kind == CanvasGadget && n.size() != record->canvasImage.size()) {
    // The output, if it is this canvas, stays on the canvasImage member that is assigned below,
    // but its painter must end first.
    ReleaseDrawingTarget(true, gadget, false);
    // the canvas keeps what it shows at its top-left corner
    QImage image(std::max(n.width(), 1), std::max(n.height(), 1), QImage::Format_RGB32);
    // A larger canvas shows the background colour in the new area, and a smaller one crops.
    image.fill(record->background);
    QPainter painter(&image);
    painter.drawImage(0, 0, record->canvasImage);
    painter.end();
    record->canvasImage = image;
  }
}

void HideGadget(int gadget, bool hidden) {
  GadgetRecord* record = FindGadget(gadget);
  if (record) record->widget->setVisible(!hidden);
}

bool IsGadgetHidden(int gadget) {
  GadgetRecord* record = FindGadget(gadget);
  // An unknown gadget counts as hidden.
  return !record || record->widget->isHidden();
}

void DisableGadget(int gadget, bool disabled) {
  GadgetRecord* record = FindGadget(gadget);
  if (record) record->widget->setEnabled(!disabled);
}

void SetGadgetText(int gadget, const std::string& text) {
  GadgetRecord* record = FindGadget(gadget);
  if (!record) return;
  QWidget* w = record->widget.data();
  switch (record->kind) {
    case TextGadget:
      static_cast<QLabel*>(w)->setText(DisplayText(text));
      break;
    case StringGadget:
      static_cast<QLineEdit*>(w)->setText(ToQ(text));
      // The cursor goes back to 0 so the start of the text shows.
      static_cast<QLineEdit*>(w)->setCursorPosition(0);
      record->setText = static_cast<QLineEdit*>(w)->text();  // as shown, should the field cut it
      break;
    case ButtonGadget:
    case CheckboxGadget:
    case OptionGadget:
      static_cast<QAbstractButton*>(w)->setText(ToQ(text));
      break;
    case EditorGadget:
      record->settingText = true;
      static_cast<QPlainTextEdit*>(w)->setPlainText(ToQ(text));
      record->settingText = false;
      break;
    case ComboBoxGadget: {
      auto* combo = static_cast<QComboBox*>(w);
      // Without a matching item the selection stays as it was.
      int index = combo->findText(ToQ(text));
      if (index >= 0) combo->setCurrentIndex(index);
      break;
    }
    case ContainerGadget:
      w->setWindowTitle(ToQ(text));
      break;
    default:
      break;
  }
}

bool TypedGadgetText(int gadget, std::string& typed) {
  typed.clear();
  GadgetRecord* record = FindGadget(gadget);
  if (!record || record->kind != StringGadget) return false;
  const QString text = static_cast<QLineEdit*>(record->widget.data())->text();
  // True only when the field differs from the program's text. After the program sets "abc", typing
  // "abd" gives true; typing back to "abc" gives false.
  if (text == record->setText) return false;
  typed = FromQ(text);
  return true;
}

std::string GetGadgetText(int gadget) {
  GadgetRecord* record = FindGadget(gadget);
  if (!record) return "";
  QWidget* w = record->widget.data();
  switch (record->kind) {
    case TextGadget:
      return FromQ(static_cast<QLabel*>(w)->text());
    case StringGadget:
      return FromQ(static_cast<QLineEdit*>(w)->text());
    case ButtonGadget:
    case CheckboxGadget:
    case OptionGadget:
      return FromQ(static_cast<QAbstractButton*>(w)->text());
    case EditorGadget:
      return FromQ(static_cast<QPlainTextEdit*>(w)->toPlainText());
    case ComboBoxGadget:
      return FromQ(static_cast<QComboBox*>(w)->currentText());
    case ListViewGadget: {
      auto items = static_cast<QTreeWidget*>(w)->selectedItems();
      // A list reports the first column of its selected row.
      return items.isEmpty() ? "" : FromQ(items.first()->text(0));
    }
    default:
      return "";
  }
}

void SetGadgetState(int gadget, int64_t state) {
  GadgetRecord* record = FindGadget(gadget);
  if (!record) return;
  QWidget* w = record->widget.data();
  switch (record->kind) {
    case CheckboxGadget:
      static_cast<QCheckBox*>(w)->setChecked(state != 0);
      break;
    case OptionGadget: {
      auto* option = static_cast<QRadioButton*>(w);
      if (state == 0 && record->group) {
        // an exclusive group refuses to clear its checked button
        record->group->setExclusive(false);
        option->setChecked(false);
        record->group->setExclusive(true);
      } else {
        option->setChecked(state != 0);
      }
      break;
    }
    case ComboBoxGadget: {
      auto* combo = static_cast<QComboBox*>(w);
      // An index out of range gives -1, which clears the selection.
      combo->setCurrentIndex(state < 0 || state >= combo->count() ? -1 : static_cast<int>(state));
      break;
    }
    case ListViewGadget: {
      auto* list = static_cast<QTreeWidget*>(w);
      // Blocked, so the program's selection posts no Changed event.
      const QSignalBlocker programMove(list);
      if (state < 0 || state >= list->topLevelItemCount()) {
        list->clearSelection();
        list->setCurrentItem(nullptr);
      } else {
        QTreeWidgetItem* item = list->topLevelItem(static_cast<int>(state));
        list->setCurrentItem(item);
        item->setSelected(true);
      }
      break;
    }
    case ImageGadget:
      // The state of an image gadget is the handle it shows.
      record->imageHandle = state;
      w->update();
      break;
    default:
      break;
  }
}

int64_t GetGadgetState(int gadget) {
  GadgetRecord* record = FindGadget(gadget);
  if (!record) return -1;
  QWidget* w = record->widget.data();
  switch (record->kind) {
    case CheckboxGadget:
    case OptionGadget:
      return static_cast<QAbstractButton*>(w)->isChecked() ? 1 : 0;
    case ComboBoxGadget:
      return static_cast<QComboBox*>(w)->currentIndex();
    case ListViewGadget: {
      auto* list = static_cast<QTreeWidget*>(w);
      auto items = list->selectedItems();
      return items.isEmpty() ? -1 : list->indexOfTopLevelItem(items.first());
    }
    case ImageGadget:
      return record->imageHandle;
    default:
      // Kinds without a state report 0, while an unknown gadget reports -1.
      return 0;
  }
}

void SetGadgetAttribute(int gadget, int attribute, int64_t value) {
  GadgetRecord* record = FindGadget(gadget);
  if (!record) return;
  if (record->kind == StringGadget && attribute == AttributeMaxLength) {
    // A value of 0 or below gives 32767, which GetGadgetAttribute reports back as 0.
    static_cast<QLineEdit*>(record->widget.data())->setMaxLength(value <= 0 ? 32767 : static_cast<int>(value));
    return;
  }
  QTreeWidget* list = ListOf(record);
  if (!list) return;
  if (attribute == AttributeRowHeight) {
    record->rowHeight = static_cast<int>(value);
    // Both the delegate and each item's size hint carry the height, and the layout is then redone.
    if (RowHeightDelegate* d = DelegateOf(list)) d->height = record->rowHeight;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      ApplyRowHeight(list->topLevelItem(i), list->columnCount(), record->rowHeight);
    list->doItemsLayout();
  } else if (attribute == AttributeHorizontalScroller) {
    list->setHorizontalScrollBarPolicy(value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  } else if (attribute == AttributeVerticalScroller) {
    list->setVerticalScrollBarPolicy(value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  }
}

void FollowHorizontalScroll(int follower, int leader) {
  QTreeWidget* to = ListOf(FindGadget(follower));
  QTreeWidget* from = ListOf(FindGadget(leader));
  if (!to || !from || to == from) return;
  QScrollBar* toBar = to->horizontalScrollBar();
  QScrollBar* fromBar = from->horizontalScrollBar();
  // A unique connection means repeated calls add no duplicate links. The link is one way only,
  // from leader to follower.
  QObject::connect(fromBar, &QScrollBar::valueChanged, toBar, &QScrollBar::setValue, Qt::UniqueConnection);
  // The property marks the follower, so its range hook is added only once.
  if (!toBar->property("tolvFollows").toBool()) {
    toBar->setProperty("tolvFollows", true);
    // refilled, the follower takes the leader's place again
    QObject::connect(toBar, &QScrollBar::rangeChanged, fromBar, [toBar, fromBar]() { toBar->setValue(fromBar->value()); });
  }
  toBar->setValue(fromBar->value());
}

int64_t GetGadgetAttribute(int gadget, int attribute) {
  GadgetRecord* record = FindGadget(gadget);
  if (!record) return 0;
  // The handle lets the image functions and ImageOfHandle reach the canvas pixels.
  if (record->kind == CanvasGadget && attribute == AttributeImage) return MakeHandle(HandleCanvasImage, gadget);
  if (record->kind == StringGadget && attribute == AttributeMaxLength) {
    int length = static_cast<QLineEdit*>(record->widget.data())->maxLength();
    return length >= 32767 ? 0 : length;
  }
  if (record->kind == ListViewGadget && attribute == AttributeRowHeight) return record->rowHeight;
  return 0;
}

void SetGadgetColor(int gadget, int colourKind, int64_t colour) {
  GadgetRecord* record = FindGadget(gadget);
  if (!record) return;
  QWidget* w = record->widget.data();
  if (record->kind == CanvasGadget && colourKind == GadgetBackColour) {
    // Only stored; it is used to fill new area when the canvas is resized.
    record->background = colour < 0 ? QColor(Qt::white) : ColourFromPacked(colour);
    return;
  }
  QPalette palette = w->palette();
  const QPalette& original = record->originalPalette;
  if (colourKind == GadgetFrontColour) {
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      // A negative colour restores each role from the palette saved at creation.
      palette.setColor(role, colour < 0 ? original.color(role) : ColourFromPacked(colour));
    }
  } else if (colourKind == GadgetBackColour) {
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
      palette.setColor(role, colour < 0 ? original.color(role) : ColourFromPacked(colour));
    }
    // The background is painted by the widget only while a colour is set.
    w->setAutoFillBackground(colour >= 0);
  }
  w->setPalette(palette);
}

void SetGadgetFont(int gadget, int64_t fontHandle) {
  GadgetRecord* record = FindGadget(gadget);
  if (!record) return;
  const QFont* font = FontOfHandle(fontHandle);
  record->widget->setFont(font ? *font : QApplication::font());
  if (QTreeWidget* list = ListOf(record)) RefitSingleColumn(list);
}

void SetGadgetAlignment(int gadget, int alignment) {
  GadgetRecord* record = FindGadget(gadget);
  if (!record) return;
  // 2 means centre and 1 means right; any other value means left.
  Qt::Alignment a = alignment == 2 ? Qt::AlignHCenter : alignment == 1 ? Qt::AlignRight : Qt::AlignLeft;
  if (record->kind == StringGadget) static_cast<QLineEdit*>(record->widget.data())->setAlignment(a | Qt::AlignVCenter);
  if (record->kind == TextGadget) static_cast<QLabel*>(record->widget.data())->setAlignment(a | Qt::AlignTop);
}

void GadgetToolTip(int gadget, const std::string& text) {
  GadgetRecord* record = FindGadget(gadget);
  if (record) record->widget->setToolTip(DisplayText(text));
}

std::string GetGadgetToolTip(int gadget) {
  GadgetRecord* record = FindGadget(gadget);
  return record ? FromQ(record->widget->toolTip()) : "";
}

int AddGadgetItem(int gadget, int position, const std::string& text) {
  GadgetRecord* record = FindGadget(gadget);
  if (QComboBox* combo = ComboOf(record)) {
    // A position out of range appends. The index used is returned.
    int at = position < 0 || position > combo->count() ? combo->count() : position;
    combo->insertItem(at, ToQ(text));
    return at;
  }
  if (QTreeWidget* list = ListOf(record)) {
    const QSignalBlocker programMove(list);
    // Newlines separate the columns of a row. The single column is fitted to the first one.
    QStringList columns = ToQ(text).split('\n');
    auto* item = new QTreeWidgetItem(columns);
    int count = list->topLevelItemCount();
    int at = position < 0 || position > count ? count : position;
    list->insertTopLevelItem(at, item);
    ApplyRowHeight(item, list->columnCount(), record->rowHeight);
    FitSingleColumn(list, columns.first());
    return at;
  }
  if (record && record->kind == EditorGadget) {
    auto* editor = static_cast<QPlainTextEdit*>(record->widget.data());
    record->settingText = true;
    // Appends one line; the position is ignored and the new line's index is returned.
    editor->appendPlainText(ToQ(text));
    record->settingText = false;
    return editor->blockCount() - 1;
  }
  return -1;
}

void RemoveGadgetItem(int gadget, int position) {
  GadgetRecord* record = FindGadget(gadget);
  if (QComboBox* combo = ComboOf(record)) {
    if (position >= 0 && position < combo->count()) combo->removeItem(position);
  } else if (QTreeWidget* list = ListOf(record)) {
    const QSignalBlocker programMove(list);
    // takeTopLevelItem hands over ownership, so the item is deleted here.
    if (position >= 0 && position < list->topLevelItemCount()) delete list->takeTopLevelItem(position);
  }
}

void ClearGadgetItems(int gadget) {
  GadgetRecord* record = FindGadget(gadget);
  if (QComboBox* combo = ComboOf(record)) {
    combo->clear();
  } else if (QTreeWidget* list = ListOf(record)) {
    const QSignalBlocker programMove(list);
    list->clear();
    RefitSingleColumn(list);
  } else if (record && record->kind == EditorGadget) {
    record->settingText = true;
    static_cast<QPlainTextEdit*>(record->widget.data())->clear();
    record->settingText = false;
  }
}

int CountGadgetItems(int gadget) {
  GadgetRecord* record = FindGadget(gadget);
  if (QComboBox* combo = ComboOf(record)) return combo->count();
  if (QTreeWidget* list = ListOf(record)) return list->topLevelItemCount();
  // A document always has at least one block, so an empty editor counts 1.
  if (record && record->kind == EditorGadget) return static_cast<QPlainTextEdit*>(record->widget.data())->blockCount();
  return 0;
}

std::string GetGadgetItemText(int gadget, int position, int column) {
  GadgetRecord* record = FindGadget(gadget);
  if (QComboBox* combo = ComboOf(record)) {
    // The column is ignored for combo boxes and editors.
    return position >= 0 && position < combo->count() ? FromQ(combo->itemText(position)) : "";
  }
  if (QTreeWidget* list = ListOf(record)) {
    if (position < 0 || position >= list->topLevelItemCount()) return "";
    return FromQ(list->topLevelItem(position)->text(column));
  }
  if (record && record->kind == EditorGadget) {
    auto* editor = static_cast<QPlainTextEdit*>(record->widget.data());
    QTextBlock block = editor->document()->findBlockByNumber(position);
    return block.isValid() ? FromQ(block.text()) : "";
  }
  return "";
}

void SetGadgetItemText(int gadget, int position, const std::string& text, int column) {
  GadgetRecord* record = FindGadget(gadget);
  if (QComboBox* combo = ComboOf(record)) {
    if (position >= 0 && position < combo->count()) combo->setItemText(position, ToQ(text));
  } else if (QTreeWidget* list = ListOf(record)) {
    if (position >= 0 && position < list->topLevelItemCount()) list->topLevelItem(position)->setText(column, ToQ(text));
  }
}

void AddGadgetColumn(int gadget, int position, const std::string& title, int width) {
  QTreeWidget* list = ListOf(FindGadget(gadget));
  if (!list) return;
  QTreeWidgetItem* header = list->headerItem();
  int columns = list->columnCount();
  // a fresh list has one untitled column; the first added column takes it
  bool fresh = list->property("tolvColumns").toInt() == 0;
  int at = fresh ? 0 : (position < 0 || position > columns ? columns : position);
  if (!fresh) list->setColumnCount(columns + 1);
  if (!fresh && at < columns) {
    for (int c = columns; c > at; --c) header->setText(c, header->text(c - 1));
  }
  header->setText(at, ToQ(title));
  list->setColumnWidth(at, width);
  list->setProperty("tolvColumns", list->property("tolvColumns").toInt() + 1);
  // The header stays hidden only for a single column whose title is empty.
  list->setHeaderHidden(list->columnCount() < 2 && title.empty());
  list->header()->setStretchLastSection(false);
}

void SetGadgetItemColor(int gadget, int position, int colourKind, int64_t colour) {
  QTreeWidget* list = ListOf(FindGadget(gadget));
  if (!list || position < 0 || position >= list->topLevelItemCount()) return;
  QTreeWidgetItem* item = list->topLevelItem(position);
  for (int c = 0; c < list->columnCount(); ++c) {
    // A negative colour gives an empty brush, restoring the style's colour. Any kind other than
    // front sets the background.
    QBrush brush = colour < 0 ? QBrush() : QBrush(ColourFromPacked(colour));
    if (colourKind == GadgetFrontColour) {
      item->setForeground(c, brush);
    } else {
      item->setBackground(c, brush);
    }
  }
}

int FocusedGadget(int window) {
  int w = window;
  // A negative window means the active window, or failing that the last active one.
  if (w < 0) {
    QWidget* active = QApplication::activeWindow();
    w = active ? WindowOfWidget(active) : -1;
    if (w < 0) w = Gui().lastActiveWindow;
  }
  TolvWindow* widget = WindowWidget(w);
  if (!widget) return -1;
  QWidget* focus = widget->focusWidget();
  if (!focus) return -1;
  int gadget = GadgetOfWidget(focus);
  GadgetRecord* record = FindGadget(gadget);
  // Only a gadget belonging to that window counts.
  return record && record->window == w ? gadget : -1;
}

void ActivateGadget(int gadget) {
  // A negative gadget clears focus in the active window, or failing that the last active one.
  if (gadget < 0) {
    QWidget* active = QApplication::activeWindow();
    int w = active ? WindowOfWidget(active) : Gui().lastActiveWindow;
    TolvWindow* widget = WindowWidget(w);
    if (widget && widget->focusWidget()) widget->focusWidget()->clearFocus();
    return;
  }
  GadgetRecord* record = FindGadget(gadget);
  if (!record) return;
  record->widget->setFocus(Qt::OtherFocusReason);
  // A string field has its text selected on activation.
  if (record->kind == StringGadget) static_cast<QLineEdit*>(record->widget.data())->selectAll();
}

bool SendNativeMessage(int64_t handle, const std::string& message, double value) {
  int kind = 0;
  int number = -1;
  if (!SplitHandle(handle, kind, number)) return false;
  // The value is rounded to an integer.
  int64_t v = std::llround(value);
  if (kind == HandleWindow) {
    if (message != "setDocumentEdited:" || !WindowExists(number)) return false;
    SetWindowEditedMark(number, v != 0);
    return true;
  }
  GadgetRecord* record = kind == HandleGadget ? FindGadget(number) : nullptr;
  if (!record) return false;
  if (record->kind == ListViewGadget) {
    if (message == "setHasHorizontalScroller:") {
      SetGadgetAttribute(number, AttributeHorizontalScroller, v);
    } else if (message == "setHasVerticalScroller:") {
      SetGadgetAttribute(number, AttributeVerticalScroller, v);
    } else if (message == "setRowHeight:@" || message == "setRowHeight:") {
      SetGadgetAttribute(number, AttributeRowHeight, v);
    } else if (message != "sizeToFit") {
      return false;  // the columns already fit their contents
    }
    return true;
  }
  if ((record->kind == StringGadget || record->kind == TextGadget) && message == "setAlignment:") {
    SetGadgetAlignment(number, static_cast<int>(v));
    return true;
  }
  // Any other message is refused with false.
  return false;
}
