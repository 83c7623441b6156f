// Start-up, the event queue, windows, timers, screens and the keyboard
// shortcut table of the desktop layer.
#include <algorithm>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTimer>
#include <QProcess>
#include <QUrl>
#include <QWindow>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <functional>

#include "platform/qt/gui_internal.h"
#include "platform/qt/gui_testing.h"

namespace {

struct EventBinding {
  int kind;
  int window;
  EventCallback callback;
};
struct GadgetBinding {
  int gadget;
  int subKind;
  EventCallback callback;
};

std::vector<EventBinding> EventBindings;
std::vector<GadgetBinding> GadgetBindings;
QApplication* OwnApplication = nullptr;
int StoredArgc = 1;
char StoredArg0[] = "tolv";
char* StoredArgv[] = {StoredArg0, nullptr};

int KeyCodeOf(const QKeyEvent* event) {
  int key = event->key();
  Qt::KeyboardModifiers mods = event->modifiers();
  int code = 0;
  if (key == Qt::Key_Backtab) {
    code = KeyTab;
    mods |= Qt::ShiftModifier;
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    code = KeyReturn;
  } else if (key == Qt::Key_Escape) {
    code = KeyEscape;
  } else if (key == Qt::Key_Tab) {
    code = KeyTab;
  } else if (key == Qt::Key_Backspace) {
    code = KeyBackspace;
  } else if (key == Qt::Key_Delete) {
    code = KeyDelete;
  } else if (key == Qt::Key_Left) {
    code = KeyLeft;
  } else if (key == Qt::Key_Right) {
    code = KeyRight;
  } else if (key == Qt::Key_Up) {
    code = KeyUp;
  } else if (key == Qt::Key_Down) {
    code = KeyDown;
  } else if (key == Qt::Key_Home) {
    code = KeyHome;
  } else if (key == Qt::Key_End) {
    code = KeyEnd;
  } else if (key == Qt::Key_PageUp) {
    code = KeyPageUp;
  } else if (key == Qt::Key_PageDown) {
    code = KeyPageDown;
  } else if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
    code = KeyF1 + (key - Qt::Key_F1);
  } else if (key >= 0x20 && key < 0x7F) {
    code = key;  // Qt numbers letters by their upper-case ASCII code
  } else {
    return 0;
  }
  if (mods & Qt::ShiftModifier) code |= KeyShift;
  if (mods & Qt::ControlModifier) code |= KeyControl;
  if (mods & Qt::AltModifier) code |= KeyAlt;
  return code;
}

// The menu item a key fires in a window: its own shortcuts first, then the
// key equivalents of its menu bar, so a key shared by both fires once.
int ShortcutItem(int window, int code) {
  auto it = Gui().windows.find(window);
  if (it == Gui().windows.end()) return 0;
  auto s = it->second.shortcuts.find(code);
  if (s != it->second.shortcuts.end()) return s->second;
  auto k = it->second.keyEquivalents.find(code);
  if (k != it->second.keyEquivalents.end()) return k->second;
  return INT32_MIN;
}

bool IsInputEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::ShortcutOverride:
      return true;
    default:
      return false;
  }
}

// A click on a canvas, an image or a list row becomes a gadget event.
bool PostMouseGadgetEvent(QObject* receiver, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(receiver);
  if (!widget) return false;
  int gadget = GadgetOfWidget(widget);
  GadgetRecord* record = gadget >= 0 ? FindGadget(gadget) : nullptr;
  if (record && record->widget != widget) record = nullptr;  // a child, not the gadget itself
  if (!record) {
    // the rows of a list live in its viewport
    QWidget* parent = widget->parentWidget();
    auto* view = parent ? qobject_cast<QAbstractItemView*>(parent) : nullptr;
    if (!view || view->viewport() != widget) return false;
    gadget = GadgetOfWidget(view);
    record = FindGadget(gadget);
    if (!record || record->kind != ListViewGadget) return false;
  }
  if (record->kind != CanvasGadget && record->kind != ImageGadget && record->kind != ListViewGadget) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  QueuedEvent e;
  e.kind = GadgetEvent;
  e.gadget = gadget;
  e.window = record->window;
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (mouse->button() != Qt::LeftButton) return false;
    e.subKind = LeftDoubleClick;
  } else if (mouse->button() == Qt::LeftButton) {
    e.subKind = LeftClick;
  } else if (mouse->button() == Qt::RightButton) {
    e.subKind = RightClick;
  } else {
    return false;
  }
  TolvWindow* window = WindowWidget(record->window);
  if (window) {
    QPoint p = widget->mapTo(window->inner, mouse->position().toPoint());
    e.mouseX = p.x();
    e.mouseY = p.y();
    e.hasMouse = true;
  }
  PostEvent(e);
  return false;  // the widget still sees the click (list selection)
}

// A press anywhere else in a window leaves the text typed into its focused field as
// surely as a focus change does, also where the press takes no focus (a canvas, an
// image, a caption, a bare panel): reported first, so that the text is taken before
// the press's own event. A focus change reports once more; the second report finds
// the text taken.
// The text typed into the focused field of window top, reported as leaving the field
// reports it (once: an earlier report still queued stands). True when such a text waits
// to be taken; pressed (or none) is a widget the press lands on, which keeps the field.
bool ReportTypedTextLeft(TolvWindow* top, QWidget* pressed = nullptr) {
  auto* edit = top ? qobject_cast<QLineEdit*>(top->focusWidget()) : nullptr;
  if (!edit || !edit->isModified()) return false;
  if (pressed && (edit == pressed || edit->isAncestorOf(pressed))) return false;
  const int gadget = GadgetOfWidget(edit);
  GadgetRecord* record = FindGadget(gadget);
  if (!record || record->widget != edit) return false;
  // the press passes each parent of the pressed widget on its way up: one report
  const auto reported = [&](const QueuedEvent& q) {
    return q.kind == GadgetEvent && q.gadget == gadget && q.subKind == EditedTextLeft;
  };
  if (std::any_of(Gui().queue.begin(), Gui().queue.end(), reported)) return true;
  QueuedEvent e;
  e.kind = GadgetEvent;
  e.gadget = gadget;
  e.window = record->window;
  e.subKind = EditedTextLeft;
  PostEvent(e);
  return true;
}

// True when the typed text waits to be taken: reported now or by an earlier event.
bool ReportTypedTextLeftByPress(QWidget* pressed, int window) {
  return ReportTypedTextLeft(WindowWidget(window), pressed);
}

// The wheel over a selector changes its entry at once, before the queue is read: while
// a typed text waits, the turn only takes the text (in the unit it was typed in), and the
// next turn changes the entry.
bool WheelTakesTypedTextFirst(QWidget* widget, int window) {
  QWidget* combo = widget;
  while (combo && !qobject_cast<QComboBox*>(combo)) combo = combo->parentWidget();
  if (!combo) return false;
  return ReportTypedTextLeftByPress(combo, window);
}

// A key acts only in the window that took its press. Its repeats and its release reach
// whichever window has the focus by then: the window below one that closed on the press
// (a box or a tool window closed by Escape), where Escape quits, or a window that opened
// on it (the quit question), which the key would answer. A key sent to a window that
// closes on its press is worse: the window system never hears its release and repeats it
// for ever. So each key belongs to the top-level window that took its press, of whatever
// kind (ours, a message box, a file dialog, a prompt, a popup menu), until another window
// opens or closes; its repeats and its release do nothing anywhere else, and nothing at
// all once a window has come or gone. A repeat is a press marked as one, or one with the
// time stamp of the key's release just before it (a window system that repeats by release
// and press pairs).
// A popup of the key's window is part of it: the list a completer drops under a file name
// as it is typed, a combo box's list, a submenu opened under a held arrow key. Its coming
// and going leave the key to the window, and the repeats it takes while open act in it (a
// completer's list passes them on to its field). A popup that took the press itself and
// closes ends the key like any window: Escape held on a combo box's list closes the list
// and nothing more.
// The menus of a menu bar are one window to a key pressed in one of them: an arrow held
// there walks on as taps do, from a menu into its submenu, on to the bar (a menu passes
// an arrow it has no use for to its bar) and into the next menu of the bar, which the bar
// opens while the last one closes.
struct KeyOwner {
  QPointer<QWidget> window;  // took the press; none once a window came or went since
  QPointer<QMenuBar> bar;    // the menu bar of the menu that took the press, if any
  quint64 releasedAt = 0;
};
std::map<int, KeyOwner> KeyOwners;  // by key

// The top-level a popup drops from: its parent's, the field's a completer's list serves,
// the one holding a menu's title, or the one it is transient for. None for other windows.
QWidget* WindowOfPopup(const QWidget* popup) {
  if (popup->windowType() != Qt::Popup) return nullptr;
  if (QWidget* parent = popup->parentWidget()) return parent->window();
  if (QWidget* field = popup->focusProxy()) return field->window();
  if (auto* menu = qobject_cast<const QMenu*>(popup)) {
    for (QObject* holder : menu->menuAction()->associatedObjects()) {
      if (auto* widget = qobject_cast<QWidget*>(holder)) return widget->window();
    }
  }
  QWindow* handle = popup->windowHandle();
  QWindow* transient = handle ? handle->transientParent() : nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (transient && top->windowHandle() == transient) return top;
  }
  return nullptr;
}

// True when `window` is `owner` or one of its popups (or a popup of one of those).
bool PartOfWindow(const QWidget* window, const QWidget* owner) {
  for (int depth = 0; window && owner && depth < 16; ++depth) {
    if (window == owner) return true;
    window = WindowOfPopup(window);
  }
  return false;
}

// The menu bar a menu drops from, through the menus it is a submenu of; none for a popup
// menu of its own (a context menu) and for any other window.
QMenuBar* BarOfMenu(const QWidget* window) {
  const auto* menu = qobject_cast<const QMenu*>(window);
  for (int depth = 0; menu && depth < 16; ++depth) {
    const QMenu* above = nullptr;
    for (QObject* holder : menu->menuAction()->associatedObjects()) {
      if (auto* bar = qobject_cast<QMenuBar*>(holder)) return bar;
      if (auto* m = qobject_cast<QMenu*>(holder)) above = m;
    }
    menu = above;
  }
  return nullptr;
}

// True when a repeat or a release reaching `widget` acts where its key was pressed: in
// the window that took the press or a popup of it; for a press in a menu of a menu bar,
// also in every menu of that bar, and in the bar itself while one of them is open.
bool ActsWhereOwned(const KeyOwner& owner, QWidget* widget) {
  QWidget* window = widget->window();
  if (PartOfWindow(window, owner.window)) return true;
  if (!owner.bar) return false;
  if (BarOfMenu(window) == owner.bar) return true;
  return widget == owner.bar && BarOfMenu(QApplication::activePopupWidget()) == owner.bar;
}

// The window a press acts in: a completer's list passes its keys on to its field.
QWidget* WindowTakingPress(QWidget* window) {
  QWidget* field = window->windowType() == Qt::Popup ? window->focusProxy() : nullptr;
  return field ? field->window() : window;
}

// True for a repeat or a release of a key whose press another window took.
bool PressedElsewhere(QEvent::Type type, const QKeyEvent* key, QWidget* widget) {
  KeyOwner& owner = KeyOwners[key->key()];
  if (type == QEvent::KeyRelease) {
    owner.releasedAt = key->timestamp();
    return !ActsWhereOwned(owner, widget);
  }
  const bool repeat = key->isAutoRepeat() || (key->timestamp() != 0 && key->timestamp() == owner.releasedAt);
  if (repeat) return !ActsWhereOwned(owner, widget);
  if (type == QEvent::KeyPress) {
    owner.window = WindowTakingPress(widget->window());
    owner.bar = BarOfMenu(widget->window());
  }
  return false;
}

// A tool tip is no window the user works in: it comes and goes under a key held in a field.
void ForgetKeyOwnersWhenAWindowComesOrGoes(const QWidget* widget) {
  if (!widget || !widget->isWindow() || widget->windowType() == Qt::ToolTip) return;
  for (auto& [key, owner] : KeyOwners) {
    if (owner.bar && BarOfMenu(widget) == owner.bar) continue;
    if (widget == owner.window || !PartOfWindow(widget, owner.window)) {
      owner.window = nullptr;
      owner.bar = nullptr;
    }
  }
}

bool IsKeyEvent(QEvent::Type type) {
  return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

void AnswerWhenShownAtEnd(QWidget* widget);

class InputFilter : public QObject {
 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Hide) {
      ForgetKeyOwnersWhenAWindowComesOrGoes(qobject_cast<QWidget*>(receiver));
      if (type == QEvent::Show) AnswerWhenShownAtEnd(qobject_cast<QWidget*>(receiver));
      return false;
    }
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
      auto* widget = qobject_cast<QWidget*>(receiver);
      int gadget = widget ? GadgetOfWidget(widget) : -1;
      GadgetRecord* record = FindGadget(gadget);
      if (record && record->widget == widget) {
        QueuedEvent e;
        e.kind = GadgetEvent;
        e.gadget = gadget;
        e.window = record->window;
        e.subKind = type == QEvent::FocusIn ? GotFocus : LostFocus;
        RunCallbacks(e, true);
        auto* edit = qobject_cast<QLineEdit*>(widget);
        if (type == QEvent::FocusOut && edit && edit->isModified()) {
          e.subKind = EditedTextLeft;
          PostEvent(e);
        }
      }
      return false;
    }
    if (type == QEvent::WindowActivate) {
      auto* widget = qobject_cast<QWidget*>(receiver);
      int window = widget ? WindowOfWidget(widget) : -1;
      if (window >= 0 && widget->isWindow()) Gui().lastActiveWindow = window;
      return false;
    }
    if (!IsInputEvent(type)) return false;
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget) return false;
    if (IsKeyEvent(type) && PressedElsewhere(type, static_cast<QKeyEvent*>(event), widget)) {
      event->accept();  // an override taken here keeps the key from firing a shortcut of the window
      return true;
    }
    int window = WindowOfWidget(widget);
    if (window < 0) return false;
    if (WindowInputBlocked(window)) return true;
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      int item = ShortcutItem(window, KeyCodeOf(key));
      if (item == INT32_MIN) return false;
      if (type == QEvent::ShortcutOverride) {
        key->accept();  // the key comes to us as a key press, never as a widget's shortcut
        return true;
      }
      QueuedEvent e;
      e.kind = MenuEvent;
      e.window = window;
      e.menuItem = item;
      PostEvent(e);
      return true;
    }
    if (type == QEvent::Wheel) return WheelTakesTypedTextFirst(widget, window);
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
      ReportTypedTextLeftByPress(widget, window);
      return PostMouseGadgetEvent(receiver, event);
    }
    return false;
  }
};

InputFilter* Filter = nullptr;

int BarHeight(TolvWindow* window) { return window->menuWidget() ? window->menuWidget()->sizeHint().height() : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Shared helpers

GuiState& Gui() {
  static GuiState state;
  return state;
}

QString ToQ(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string FromQ(const QString& text) { return text.toStdString(); }

QColor ColourFromPacked(int64_t colour) {
  return QColor(static_cast<int>(colour & 255), static_cast<int>((colour >> 8) & 255),
                static_cast<int>((colour >> 16) & 255));
}

QColor ColourFromRgba(int64_t colour) {
  return QColor(static_cast<int>(colour & 255), static_cast<int>((colour >> 8) & 255),
                static_cast<int>((colour >> 16) & 255), static_cast<int>((colour >> 24) & 255));
}

int64_t PackedFromColour(const QColor& colour, bool withAlpha) {
  int64_t packed = colour.red() + colour.green() * 256 + colour.blue() * 65536;
  if (withAlpha) packed += int64_t{colour.alpha()} << 24;
  return packed;
}

int NewNumber(int requested) {
  if (requested >= 0) return requested;
  return Gui().nextFreeNumber++;
}

int64_t MakeHandle(int kind, int number) { return (int64_t{kind} << 40) | (static_cast<int64_t>(number) & 0xFFFFFFFFLL); }

bool SplitHandle(int64_t handle, int& kind, int& number) {
  kind = static_cast<int>(handle >> 40);
  number = static_cast<int>(static_cast<uint32_t>(handle & 0xFFFFFFFFLL));
  return kind >= HandleWindow && kind <= HandleCanvasImage;
}

void RunCallbacks(const QueuedEvent& event, bool focusOnly) {
  QueuedEvent saved = Gui().current;
  Gui().current = event;
  if (event.kind == GadgetEvent) {
    auto bindings = GadgetBindings;  // a callback may bind or unbind
    for (const auto& b : bindings) {
      if (b.gadget == event.gadget && b.subKind == event.subKind) b.callback();
    }
  }
  if (!focusOnly) {
    auto bindings = EventBindings;
    for (const auto& b : bindings) {
      if (b.kind == event.kind && (b.window < 0 || b.window == event.window)) b.callback();
    }
  }
  Gui().current = saved;
}

bool HasGadgetCallback(int gadget, int subKind) {
  for (const auto& b : GadgetBindings) {
    if (b.gadget == gadget && b.subKind == subKind) return true;
  }
  return false;
}

void PostEvent(const QueuedEvent& event) {
  RunCallbacks(event, false);
  Gui().queue.push_back(event);
}

int WindowOfWidget(const QWidget* widget) {
  const QWidget* top = widget ? widget->window() : nullptr;
  auto* window = dynamic_cast<const TolvWindow*>(top);
  return window ? window->number : -1;
}

int GadgetOfWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    QVariant v = w->property("tolvGadget");
    if (v.isValid()) return v.toInt();
    if (w->isWindow()) break;
  }
  return -1;
}

TolvWindow* WindowWidget(int window) {
  auto it = Gui().windows.find(window);
  if (it == Gui().windows.end()) return nullptr;
  return it->second.widget.data();
}

GadgetRecord* FindGadget(int gadget) {
  auto it = Gui().gadgets.find(gadget);
  if (it == Gui().gadgets.end() || !it->second.widget) return nullptr;
  return &it->second;
}

QPoint MouseInInner(int window) {
  TolvWindow* w = WindowWidget(window);
  if (!w) return QPoint(0, 0);
  return w->inner->mapFromGlobal(QCursor::pos());
}

// A window takes no input while disabled, while a modal window of ours that was shown
// after it is visible (a tool may open a modal window of its own), or while a dialog of
// the toolkit's stands above it (a message box, a question, a file dialog, a prompt).
bool WindowInputBlocked(int window) {
  TolvWindow* self = WindowWidget(window);
  if (!self) return false;
  if (self->inputBlocked) return true;
  const QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal != self && !dynamic_cast<const TolvWindow*>(modal)) return true;
  for (auto& [number, record] : Gui().windows) {
    TolvWindow* other = record.widget.data();
    if (other && other != self && other->modal && other->isVisible() &&
        (!self->modal || other->shownOrder > self->shownOrder))
      return true;
  }
  return false;
}

namespace {
void ShowWindow(TolvWindow* w) {
  static int showCount = 0;
  w->shownOrder = ++showCount;
  w->closedForEnd = false;
  w->show();
}
}  // namespace

// ---------------------------------------------------------------------------
// Window widget

namespace {
// The inner area; it paints the window's background picture when one is set.
class InnerArea : public QWidget {
 public:
  TolvWindow* owner;
  explicit InnerArea(TolvWindow* window) : QWidget(window), owner(window) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QImage* image = owner->backgroundImage ? ImageOfHandle(owner->backgroundImage) : nullptr;
    if (!image) return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, *image);
  }
};
}  // namespace

TolvWindow::TolvWindow(QWidget* parent) : QMainWindow(parent) {
  inner = new InnerArea(this);
  setCentralWidget(inner);
}

// Destroyed by the window system (its parent went) or by the platform's end: the
// record stops naming it before its children go, so their last focus and hide
// events find no window instead of a half-destroyed one.
TolvWindow::~TolvWindow() {
  for (auto& [n, record] : Gui().windows) {
    if (record.widget == this) record.widget = nullptr;
  }
  number = -1;
}

void TolvWindow::closeEvent(QCloseEvent* event) {
  event->ignore();  // the program decides; the close box only asks
  if (number < 0 || WindowInputBlocked(number)) return;
  QueuedEvent e;
  e.kind = CloseWindowEvent;
  e.window = number;
  PostEvent(e);
}

void TolvWindow::ApplyInnerSize() {
  innerSizePending = false;
  requestedOuter = QSize(innerWidth, innerHeight + BarHeight(this));
  bool fixed = minimumSize() == maximumSize();
  if (fixed) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  resize(requestedOuter);
  if (fixed) setFixedSize(requestedOuter);
}

void TolvWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (event->size() != requestedOuter) {
    // made by the user (or the window system): the new inner size
    requestedOuter = event->size();
    innerWidth = event->size().width();
    innerHeight = event->size().height() - BarHeight(this);
  }
  if (number < 0) return;
  QueuedEvent e;
  e.kind = SizeWindowEvent;
  e.window = number;
  PostEvent(e);
}

void TolvWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (number < 0) return;
  QueuedEvent e;
  e.kind = MoveWindowEvent;
  e.window = number;
  PostEvent(e);
}

// ---------------------------------------------------------------------------
// Start and end

bool InitPlatform(int argc, char** argv) {
  if (QApplication::instance()) {
    if (!Filter) {
      Filter = new InputFilter;
      qApp->installEventFilter(Filter);
    }
    return true;
  }
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    // Qt warns without one; a private folder of our own keeps it quiet
    std::string dir = QDir::tempPath().toStdString() + "/tolv-runtime-" + std::to_string(getuid());
    QDir().mkpath(QString::fromStdString(dir));
    QFile::setPermissions(QString::fromStdString(dir), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 0);
  }
  if (argc > 0 && argv) {
    StoredArgc = argc;
    OwnApplication = new QApplication(StoredArgc, argv);
  } else {
    StoredArgc = 1;
    OwnApplication = new QApplication(StoredArgc, StoredArgv);
  }
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  // the same gadget text on every machine, whatever the desktop's own choice
  QApplication::setFont(ResolveFont("Helvetica", 13, 0));
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_NUMERIC, "C");  // QApplication took the user's locale
  // a steady text cursor: a blinking one wakes the program twice a second for as long as
  // it sits idle with a field focused
  QApplication::setCursorFlashTime(0);
  Filter = new InputFilter;
  qApp->installEventFilter(Filter);
  return true;
}

void EndPlatform() {
  for (auto& [number, record] : Gui().menus) {
    delete record.popup.data();
  }
  Gui().menus.clear();
  for (auto& [number, record] : Gui().windows) {
    if (record.widget) {
      record.widget->number = -1;
      delete record.widget.data();
    }
  }
  Gui().windows.clear();
  Gui().gadgets.clear();
  Gui().fonts.clear();
  Gui().images.clear();
  Gui().queue.clear();
  Gui().gadgetListStack.clear();
  Gui().gadgetListWindow = -1;
  Gui().currentMenu = -1;
  Gui().current = QueuedEvent{};
  KeyOwners.clear();  // no key is held in a window of a platform started again
  EventBindings.clear();
  GadgetBindings.clear();
  if (QApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void EndProcess(int status) {
  EndPlatform();
  // Everything the program writes is closed by now. The toolkit's own teardown and the
  // libraries' exit handlers are skipped: on a desktop they can wait on its services
  // (the session bus, a clipboard manager, a half-finished lookup of the Internet
  // probe) for seconds after the last window has gone.
  std::fflush(nullptr);
  std::_Exit(status);
}

namespace {
int EndPipe[2] = {-1, -1};
bool EndAsked = false;  // a signal asked the program to end
bool EndWake = false;   // a blocking wait still to be woken by it
int EndWakes = 0;       // the signals taken so far: one taken inside a wait nested in another wakes both
std::deque<std::function<void()>> IdleSteps;

// The signal's handler: one write to the pipe, which is all it may safely do.
extern "C" void NoteEndSignal(int) {
  const int saved = errno;
  const char byte = 'E';
  (void)!::write(EndPipe[1], &byte, 1);
  errno = saved;
}

void SendEscape(QWidget& widget) {
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &escape);
}

// The answer Escape gives a dialog: a message box's escape button clicked (the No of a
// Yes/No question: Qt's own questions in a requester act on anything but No), any other
// dialog rejected; a box without an escape button is rejected too. The Escape first goes
// where a key pressed goes, to the dialog's focused widget and on up to the dialog: a
// name being typed in a list's editor (a requester's Rename or New Folder) has the focus
// and takes it as cancelling the edit, the item keeping its name; left open, the editor
// would commit the half-typed name as the dialog hid and took its focus.
void AnswerAsEscape(QDialog& dialog) {
  QWidget* focused = dialog.focusWidget();
  SendEscape(focused ? *focused : dialog);
  if (dialog.isVisible()) SendEscape(dialog);
  if (dialog.isVisible()) dialog.reject();
}

// The dialog standing highest: the modal one on top, else any shown.
QDialog* TopDialog() {
  if (auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget())) return top;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(w);
    if (dialog && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

// Once the end is asked, every dialog is answered as Escape answers it: those shown,
// topmost first (a question before the requester it was asked in, whose hiding would
// otherwise close it unanswered), and each one shown later (a question Qt asks after
// the end) as soon as its wait has begun.
void AnswerWhenShownAtEnd(QWidget* widget) {
  auto* dialog = qobject_cast<QDialog*>(widget);
  if (!EndAsked || !dialog || !dialog->isWindow()) return;
  QMetaObject::invokeMethod(
      dialog, [dialog] { if (dialog->isVisible()) AnswerAsEscape(*dialog); }, Qt::QueuedConnection);
}

// The signal read from the pipe, in whatever loop runs: what is open is answered as
// Escape answers it (a popup menu closed choosing nothing).
void TakeEndRequest() {
  EndAsked = true;
  EndWake = true;
  ++EndWakes;
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  while (QDialog* top = TopDialog()) {
    AnswerAsEscape(*top);
    if (top->isVisible()) break;  // a dialog that stays: nothing below it is reached either
  }
}

// The modal window of ours that stands highest, when one is shown.
TolvWindow* TopModalWindow() {
  TolvWindow* top = nullptr;
  for (const auto& [number, record] : Gui().windows) {
    TolvWindow* w = record.widget.data();
    if (w && w->modal && w->isVisible() && (!top || w->shownOrder > top->shownOrder)) top = w;
  }
  return top;
}

// While the end is asked, a wait in a modal window of ours gets that window's close box,
// once: first the text typed into its focused field, reported as leaving the field reports
// it, so that it counts as typed there as everywhere else.
void CloseModalWindowForEnd() {
  TolvWindow* top = TopModalWindow();
  if (!top || top->closedForEnd) return;
  top->closedForEnd = true;
  ReportTypedTextLeft(top);
  PostCloseWindowEvent(top->number);
}
}  // namespace

void AskToEndOnSignals() {
  if (!InitPlatform()) return;
  if (EndPipe[0] >= 0 || ::pipe2(EndPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(EndPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    char bytes[16];
    while (::read(EndPipe[0], bytes, sizeof bytes) > 0) {
    }
    TakeEndRequest();
  });
  struct sigaction action {};
  action.sa_handler = NoteEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    // one ignored when the program starts (nohup, a script's background job) stays ignored
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
  // what the quit then writes to a standard error output whose reader went with the
  // terminal fails as a write, and does not end the process in the middle
  ::signal(SIGPIPE, SIG_IGN);
}

bool EndRequested() { return EndAsked; }

void WhenIdle(std::function<void()> step) { IdleSteps.push_back(std::move(step)); }

bool MetricFontsAvailable() {
  QFontInfo mono(ResolveFont("Courier New", 16, 0));
  QFontInfo sans(ResolveFont("Helvetica", 16, 0));
  return mono.family() == "Liberation Mono" && sans.family() == "Liberation Sans";
}

// ---------------------------------------------------------------------------
// Events

namespace {
// The sizes menu bars changed since the last read: a callback of one may close a window.
void ApplyPendingInnerSizes() {
  std::vector<int> pending;
  for (const auto& [number, record] : Gui().windows) {
    if (record.widget && record.widget->innerSizePending) pending.push_back(number);
  }
  for (int number : pending) {
    TolvWindow* w = WindowWidget(number);
    if (w && w->innerSizePending) w->ApplyInnerSize();
  }
}

int TakeEvent() {
  Gui().current = Gui().queue.front();
  Gui().queue.pop_front();
  return Gui().current.kind;
}
}  // namespace

int WaitForEvent(int timeoutMs) {
  if (!QApplication::instance()) return NoEvent;
  const int wakes = EndWakes;
  ApplyPendingInnerSizes();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (!Gui().queue.empty()) return TakeEvent();
  if (EndAsked) CloseModalWindowForEnd();
  while (timeoutMs != 0 && Gui().queue.empty() && !IdleSteps.empty()) {
    const std::function<void()> step = std::move(IdleSteps.front());
    IdleSteps.pop_front();
    step();
  }
  if (!Gui().queue.empty()) return TakeEvent();
  QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
  QTimer wake;  // wakes the blocking wait when the time is up
  wake.setTimerType(Qt::PreciseTimer);
  if (timeoutMs >= 0) {
    wake.setSingleShot(true);
    wake.start(timeoutMs);
  }
  for (;;) {
    if (timeoutMs == 0) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    } else {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    // deleteLater() never runs from a bare processEvents loop
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!Gui().queue.empty()) return TakeEvent();
    if (EndAsked) {
      CloseModalWindowForEnd();
      if (!Gui().queue.empty()) return TakeEvent();
    }
    if (EndWake || EndWakes != wakes) {
      EndWake = false;  // woken by the signal: the caller looks at EndRequested
      break;
    }
    if (timeoutMs >= 0 && deadline.hasExpired()) break;
    // a timer may fire a little early: arm it again for what is left, or the next
    // blocking wait would sleep until some unrelated event arrives
    if (timeoutMs > 0 && !wake.isActive()) wake.start(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
  }
  Gui().current = QueuedEvent{};
  return NoEvent;
}

int PollEvent() { return WaitForEvent(0); }

int CurrentEventKind() { return Gui().current.kind; }
int CurrentEventWindow() { return Gui().current.window; }
int CurrentEventGadget() { return Gui().current.gadget; }
int CurrentEventMenuItem() { return Gui().current.menuItem; }
int CurrentEventSubKind() { return Gui().current.subKind; }
int CurrentEventTimer() { return Gui().current.timer; }

void BindEventCallback(int kind, EventCallback callback, int window) {
  if (!callback) return;
  UnbindEventCallback(kind, callback, window);
  EventBindings.push_back({kind, window, callback});
}

void UnbindEventCallback(int kind, EventCallback callback, int window) {
  std::erase_if(EventBindings, [&](const EventBinding& b) {
    return b.kind == kind && b.callback == callback && b.window == window;
  });
}

void BindGadgetCallback(int gadget, int subKind, EventCallback callback) {
  if (!callback) return;
  UnbindGadgetCallback(gadget, subKind, callback);
  GadgetBindings.push_back({gadget, subKind, callback});
}

void UnbindGadgetCallback(int gadget, int subKind, EventCallback callback) {
  std::erase_if(GadgetBindings, [&](const GadgetBinding& b) {
    return b.gadget == gadget && b.subKind == subKind && b.callback == callback;
  });
}

void PostMenuEvent(int window, int item) {
  QueuedEvent e;
  e.kind = MenuEvent;
  e.window = window;
  e.menuItem = item;
  PostEvent(e);
}

void PostGadgetEvent(int window, int gadget, int subKind, int mouseX, int mouseY) {
  QueuedEvent e;
  e.kind = GadgetEvent;
  e.window = window;
  e.gadget = gadget;
  e.subKind = subKind;
  e.mouseX = mouseX;
  e.mouseY = mouseY;
  e.hasMouse = true;
  PostEvent(e);
}

void PostCloseWindowEvent(int window) {
  QueuedEvent e;
  e.kind = CloseWindowEvent;
  e.window = window;
  PostEvent(e);
}

void FlushEvents() { Gui().queue.clear(); }
int QueuedEventCount() { return static_cast<int>(Gui().queue.size()); }

// ---------------------------------------------------------------------------
// Windows

// How tall a title bar is taken to be, and how much of its width must show for the
// window to be dragged back.
constexpr int64_t TitleBarAllowance = 30;
constexpr int64_t TitleBarGrip = 100;

// True when a frame of the given width with its top left corner at (x, y) shows its
// title bar on an available screen: the bar's whole height and at least TitleBarGrip
// pixels of its width (all of it when narrower) on one screen.
static bool TitleBarShows(int64_t x, int64_t y, int64_t width) {
  constexpr int64_t far = int64_t{1} << 40;  // beyond every screen; keeps the sums below exact
  if (x <= -far || x >= far || y <= -far || y >= far) return false;
  const int64_t grip = std::min(std::max<int64_t>(width, 1), TitleBarGrip);
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    if (y < area.y() || y + TitleBarAllowance > int64_t{area.y()} + area.height()) continue;
    const int64_t left = std::max<int64_t>(x, area.x());
    const int64_t right = std::min<int64_t>(x + width, int64_t{area.x()} + area.width());
    if (right - left >= grip) return true;
  }
  return false;
}

int NewWindow(int window, int64_t x, int64_t y, int width, int height, const std::string& title, int flags,
              int parent) {
  if (!InitPlatform()) return -1;
  int number = NewNumber(window);
  CloseWindow(number);
  TolvWindow* parentWidget = parent >= 0 ? WindowWidget(parent) : nullptr;
  auto* w = new TolvWindow(parentWidget);
  // A modal window is a dialog of its parent for the window manager, as a message box
  // is: transient for it (kept above it, also when the parent is clicked) and marked
  // modal. A plain window with a parent would be stacked on its own and could drop
  // behind the window it blocks.
  Qt::WindowFlags wf = (flags & WindowModal) ? Qt::Dialog : Qt::Window;
  if (flags & WindowBorderless) {
    wf |= Qt::FramelessWindowHint;
  } else {
    wf |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (flags & WindowMinimiseButton) wf |= Qt::WindowMinimizeButtonHint;
    if (flags & WindowMaximiseButton) wf |= Qt::WindowMaximizeButtonHint;
  }
  w->setWindowFlags(wf);
  w->modal = (flags & WindowModal) != 0;
  if (w->modal) w->setWindowModality(Qt::ApplicationModal);
  w->innerWidth = std::max(width, 0);
  w->innerHeight = std::max(height, 0);
  w->ApplyInnerSize();
  if (!(flags & WindowSizeable)) w->setFixedSize(w->requestedOuter);
  if ((flags & WindowCentred) || !TitleBarShows(x, y, w->width())) {
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    w->move(area.x() + (area.width() - w->width()) / 2, area.y() + (area.height() - w->height()) / 2);
  } else {
    w->move(static_cast<int>(x), static_cast<int>(y));
  }
  WindowRecord& record = Gui().windows[number];
  record = WindowRecord{};
  record.widget = w;
  w->number = number;
  SetWindowTitle(number, title);
  Gui().gadgetListStack.clear();
  Gui().gadgetListWindow = number;
  Gui().lastOptionGroup = nullptr;
  if (!(flags & WindowStartsHidden)) {
    ShowWindow(w);
    Gui().lastActiveWindow = number;
  }
  return number;
}

void CloseWindow(int window) {
  auto it = Gui().windows.find(window);
  if (it == Gui().windows.end()) return;
  // its gadgets go with it
  for (auto& [number, gadget] : Gui().gadgets) {
    if (gadget.window == window) ReleaseDrawingTarget(true, number, true);
  }
  std::erase_if(Gui().gadgets, [&](const auto& entry) { return entry.second.window == window; });
  for (auto& [number, menu] : Gui().menus) {
    if (menu.isBar && menu.window == window) menu.bar = nullptr;
  }
  std::erase_if(Gui().menus, [&](const auto& entry) { return entry.second.isBar && entry.second.window == window; });
  if (it->second.widget) {
    it->second.widget->number = -1;
    it->second.widget->hide();
    it->second.widget->deleteLater();
  }
  Gui().windows.erase(it);
  if (Gui().gadgetListWindow == window) {
    Gui().gadgetListWindow = -1;
    Gui().gadgetListStack.clear();
  }
  std::erase_if(Gui().queue, [&](const QueuedEvent& e) { return e.window == window; });
}

bool WindowExists(int window) { return WindowWidget(window) != nullptr; }

int64_t WindowHandle(int window) { return WindowExists(window) ? MakeHandle(HandleWindow, window) : 0; }

void SetWindowHidden(int window, bool hidden) {
  TolvWindow* w = WindowWidget(window);
  if (!w) return;
  if (hidden) {
    w->hide();
  } else {
    ShowWindow(w);
    w->raise();
  }
}

bool IsWindowHidden(int window) {
  TolvWindow* w = WindowWidget(window);
  return !w || !w->isVisible();
}

void ActivateWindow(int window) {
  TolvWindow* w = WindowWidget(window);
  if (!w) return;
  w->raise();
  w->activateWindow();
  Gui().lastActiveWindow = window;
}

void SetWindowDisabled(int window, bool disabled) {
  TolvWindow* w = WindowWidget(window);
  if (w) w->inputBlocked = disabled;
}

void SetWindowBackgroundImage(int window, int64_t imageHandle) {
  TolvWindow* w = WindowWidget(window);
  if (!w) return;
  w->backgroundImage = imageHandle;
  // the picture's transparent parts show the desktop behind the window
  w->setAttribute(Qt::WA_TranslucentBackground, imageHandle != 0);
  w->update();
  w->inner->update();
}

void SetWindowTitle(int window, const std::string& title) {
  TolvWindow* w = WindowWidget(window);
  if (!w) return;
  // No "[*]" placeholder: the program writes its own unsaved mark into the title,
  // and a second one from the window system would read " **". A literal "[*]"
  // in the text is doubled so Qt shows it as it stands.
  QString text = ToQ(title);
  text.replace("[*]", "[*][*]");
  w->setWindowTitle(text);
}

std::string GetWindowTitle(int window) {
  TolvWindow* w = WindowWidget(window);
  if (!w) return "";
  QString text = w->windowTitle();
  text.replace("[*][*]", "[*]");
  return FromQ(text);
}

// Kept as the window's state only; the title text carries the visible mark
// (Qt's own modified flag would want a placeholder in the title).
void SetWindowEditedMark(int window, bool edited) {
  TolvWindow* w = WindowWidget(window);
  if (w) w->setProperty("tolvEdited", edited);
}

bool WindowEditedMark(int window) {
  TolvWindow* w = WindowWidget(window);
  return w && w->property("tolvEdited").toBool();
}

int GetWindowX(int window) {
  TolvWindow* w = WindowWidget(window);
  return w ? w->x() : 0;
}

int GetWindowY(int window) {
  TolvWindow* w = WindowWidget(window);
  return w ? w->y() : 0;
}

int GetWindowWidth(int window) {
  TolvWindow* w = WindowWidget(window);
  return w ? w->innerWidth : 0;
}

int GetWindowHeight(int window) {
  TolvWindow* w = WindowWidget(window);
  return w ? w->innerHeight : 0;
}

void ResizeWindow(int window, int x, int y, int width, int height) {
  TolvWindow* w = WindowWidget(window);
  if (!w) return;
  if (x != Keep || y != Keep) w->move(x == Keep ? w->x() : x, y == Keep ? w->y() : y);
  if (width != Keep || height != Keep) {
    if (width != Keep) w->innerWidth = std::max(width, 0);
    if (height != Keep) w->innerHeight = std::max(height, 0);
    w->ApplyInnerSize();
  }
}

void SetWindowSizeLimits(int window, int minWidth, int minHeight, int maxWidth, int maxHeight) {
  TolvWindow* w = WindowWidget(window);
  if (!w) return;
  int bar = BarHeight(w);
  w->setMinimumSize(minWidth < 0 ? 0 : minWidth, minHeight < 0 ? 0 : minHeight + bar);
  w->setMaximumSize(maxWidth < 0 ? QWIDGETSIZE_MAX : maxWidth, maxHeight < 0 ? QWIDGETSIZE_MAX : maxHeight + bar);
}

void UseGadgetList(int window) {
  if (!WindowExists(window)) return;
  Gui().gadgetListWindow = window;
  Gui().gadgetListStack.clear();
  Gui().lastOptionGroup = nullptr;
}

int MenuBarHeight() { return 0; }

int MouseXInWindow(int window) {
  const QueuedEvent& e = Gui().current;
  if (e.hasMouse && e.window == window) return e.mouseX;
  return MouseInInner(window).x();
}

int MouseYInWindow(int window) {
  const QueuedEvent& e = Gui().current;
  if (e.hasMouse && e.window == window) return e.mouseY;
  return MouseInInner(window).y();
}

void StartWindowTimer(int window, int timer, int milliseconds) {
  auto it = Gui().windows.find(window);
  if (it == Gui().windows.end() || !it->second.widget) return;
  StopWindowTimer(window, timer);
  // owned by its window, so nothing outlives the window
  auto* t = new QTimer(it->second.widget.data());
  QObject::connect(t, &QTimer::timeout, [window, timer]() {
    QueuedEvent e;
    e.kind = TimerEvent;
    e.window = window;
    e.timer = timer;
    PostEvent(e);
  });
  t->start(milliseconds < 1 ? 1 : milliseconds);
  it->second.timers[timer] = t;
}

void StopWindowTimer(int window, int timer) {
  auto it = Gui().windows.find(window);
  if (it == Gui().windows.end()) return;
  auto t = it->second.timers.find(timer);
  if (t == it->second.timers.end()) return;
  t->second->stop();
  t->second->deleteLater();
  it->second.timers.erase(t);
}

bool WindowTimerRunning(int window, int timer) {
  auto it = Gui().windows.find(window);
  return it != Gui().windows.end() && it->second.timers.count(timer) > 0;
}

int CountScreens() {
  if (!InitPlatform()) return 0;
  return static_cast<int>(QGuiApplication::screens().size());
}

int ScreenWidth(int screen) {
  if (!InitPlatform()) return 0;
  auto screens = QGuiApplication::screens();
  if (screen < 0 || screen >= screens.size()) return 0;
  return screens[screen]->geometry().width();
}

int ScreenHeight(int screen) {
  if (!InitPlatform()) return 0;
  auto screens = QGuiApplication::screens();
  if (screen < 0 || screen >= screens.size()) return 0;
  return screens[screen]->geometry().height();
}

// ---------------------------------------------------------------------------
// Keyboard shortcuts

void AddKeyShortcut(int window, int key, int menuItem) {
  auto it = Gui().windows.find(window);
  if (it == Gui().windows.end()) return;
  it->second.shortcuts[key] = menuItem;
}

void RemoveKeyShortcut(int window, int key) {
  auto it = Gui().windows.find(window);
  if (it == Gui().windows.end()) return;
  it->second.shortcuts.erase(key);
}

int ParseKeyText(const std::string& text) {
  QStringList parts = ToQ(text).trimmed().split('+', Qt::SkipEmptyParts);
  if (parts.isEmpty()) return 0;
  int code = 0;
  for (int i = 0; i + 1 < parts.size(); ++i) {
    QString mod = parts[i].trimmed().toLower();
    if (mod == "cmd" || mod == "command" || mod == "ctrl" || mod == "control") {
      code |= KeyControl;
    } else if (mod == "shift") {
      code |= KeyShift;
    } else if (mod == "alt" || mod == "opt" || mod == "option") {
      code |= KeyAlt;
    } else {
      return 0;
    }
  }
  QString key = parts.last().trimmed();
  QString lower = key.toLower();
  int base = 0;
  if (key.size() == 1 && key[0].unicode() > 32 && key[0].unicode() < 127) {
    base = key.toUpper()[0].unicode();
  } else if (lower.size() >= 2 && lower[0] == 'f' && lower.mid(1).toInt() >= 1 && lower.mid(1).toInt() <= 12) {
    base = KeyF1 + lower.mid(1).toInt() - 1;
  } else if (lower == "return" || lower == "enter") {
    base = KeyReturn;
  } else if (lower == "esc" || lower == "escape") {
    base = KeyEscape;
  } else if (lower == "tab") {
    base = KeyTab;
  } else if (lower == "del" || lower == "delete") {
    base = KeyDelete;
  } else if (lower == "backspace") {
    base = KeyBackspace;
  } else if (lower == "space") {
    base = KeySpace;
  } else if (lower == "up") {
    base = KeyUp;
  } else if (lower == "down") {
    base = KeyDown;
  } else if (lower == "left") {
    base = KeyLeft;
  } else if (lower == "right") {
    base = KeyRight;
  } else {
    return 0;
  }
  return code | base;
}

// ---------------------------------------------------------------------------
// Desktop

namespace {

// Runs the desktop's opener on one file, without a shell, and tells whether it took
// the file. An opener that cannot show it (no viewer for the type) says so within a
// moment; one still running after graceMs has handed the file to a viewer and is left
// to run on by itself, outliving this program if need be.
bool RunDesktopOpener(const std::string& opener, const std::string& file, int graceMs) {
  std::string program = opener;
  std::string argument = file;
  char* argv[] = {program.data(), argument.data(), nullptr};
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // only async-signal-safe calls from here on
    const pid_t run = fork();
    if (run < 0) _exit(127);
    if (run == 0) {
      execv(argv[0], argv);
      _exit(127);
    }
    for (int waited = 0; waited < graceMs; waited += 20) {
      int status = 0;
      const pid_t r = waitpid(run, &status, WNOHANG);
      if (r == run) _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
      if (r < 0) _exit(126);
      const struct timespec tick = {0, 20 * 1000 * 1000};
      nanosleep(&tick, nullptr);
    }
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool OpenWebPage(const std::string& url) {
  if (ScriptedActive()) {
    ScriptLog("OpenWebPage|" + url);
    return ScriptNextDesktopAnswer();
  }
  if (!InitPlatform()) return false;
  QUrl address(ToQ(url), QUrl::StrictMode);
  if (!address.isValid() || (address.scheme() != "https" && address.scheme() != "http")) return false;
  return QDesktopServices::openUrl(address);
}

bool OpenDocument(const std::string& path) {
  if (ScriptedActive()) {
    ScriptLog("OpenDocument|" + path);
    return ScriptNextDesktopAnswer();
  }
  if (!InitPlatform()) return false;
  if (!QFileInfo(ToQ(path)).isFile()) return false;
  // xdg-open reports a type without a viewer in its exit status, which the desktop
  // services of Qt do not look at
  const QString opener = QStandardPaths::findExecutable("xdg-open");
  if (!opener.isEmpty()) return RunDesktopOpener(FromQ(opener), path, 1500);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(ToQ(path)));
}

bool LaunchProgram(const std::string& program, const std::string& parameter) {
  if (program == "open") {
    QString p = ToQ(parameter);
    if (p.startsWith("https://", Qt::CaseInsensitive) || p.startsWith("http://", Qt::CaseInsensitive)) {
      return OpenWebPage(parameter);
    }
    return OpenDocument(parameter);
  }
  if (ScriptedActive()) {
    ScriptLog("LaunchProgram|" + program + "|" + parameter);
    return true;
  }
  if (!InitPlatform()) return false;
  QStringList arguments;
  if (!parameter.empty()) arguments << ToQ(parameter);  // one argument, never a shell line
  return QProcess::startDetached(ToQ(program), arguments);
}
