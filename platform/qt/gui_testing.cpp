// Simulated user input through the real widgets, and window screenshots.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QWheelEvent>

#include "platform/qt/gui_internal.h"
#include "platform/qt/gui_testing.h"

namespace {

// Our key code -> Qt key, modifiers and the typed text.
void QtKeyOf(int code, int& key, Qt::KeyboardModifiers& mods, QString& text) {
  // The modifier bits become Qt modifiers and the low 16 bits are the key itself. For example,
  // KeyShift with 'a' gives key 'a', ShiftModifier and the text "A".
  mods = Qt::NoModifier;
  if (code & KeyShift) mods |= Qt::ShiftModifier;
  if (code & KeyControl) mods |= Qt::ControlModifier;
  if (code & KeyAlt) mods |= Qt::AltModifier;
  int base = code & 0xFFFF;
  text.clear();
  switch (base) {
    case KeyBackspace: key = Qt::Key_Backspace; break;
    // Shift+Tab becomes Backtab, as Qt delivers it.
    case KeyTab: key = (code & KeyShift) ? Qt::Key_Backtab : Qt::Key_Tab; break;
    // Return carries "\r" as its text, so widgets that read the typed text see a line end.
    case KeyReturn: key = Qt::Key_Return; text = "\r"; break;
    case KeyEscape: key = Qt::Key_Escape; break;
    case KeyLeft: key = Qt::Key_Left; break;
    case KeyRight: key = Qt::Key_Right; break;
    case KeyUp: key = Qt::Key_Up; break;
    case KeyDown: key = Qt::Key_Down; break;
    case KeyDelete: key = Qt::Key_Delete; break;
    case KeyHome: key = Qt::Key_Home; break;
    case KeyEnd: key = Qt::Key_End; break;
    case KeyPageUp: key = Qt::Key_PageUp; break;
    case KeyPageDown: key = Qt::Key_PageDown; break;
    default:
      // Twelve key codes starting at KeyF1 map onto Qt's consecutive F1 to F12.
      if (base >= KeyF1 && base < KeyF1 + 12) {
        key = Qt::Key_F1 + (base - KeyF1);
      } else {
        key = base;
        // With Control or Alt held there is no text, as for a shortcut. Otherwise Shift chooses
        // the case of the typed character.
        if (!(code & (KeyControl | KeyAlt))) {
          QChar c(base);
          text = (code & KeyShift) ? QString(c.toUpper()) : QString(c.toLower());
        }
      }
  }
}

// Keys go to the window's focused widget, or to its inner widget when nothing has focus. The
// result is nullptr for an unknown window.
QWidget* KeyTarget(int window) {
  TolvWindow* w = WindowWidget(window);
  if (!w) return nullptr;
  QWidget* focus = w->focusWidget();
  return focus ? focus : w->inner;
}

// A press, with the shortcut override the window system sends first, or a release.
void SendKeyEvent(QWidget* target, bool press, int key, Qt::KeyboardModifiers mods, const QString& text,
                  quint64 time = 0, bool repeat = false) {
  const auto send = [&](QEvent::Type type) {
    QKeyEvent event(type, key, mods, text, repeat);
    event.setTimestamp(time);
    QApplication::sendEvent(target, &event);
  };
  // The shortcut override goes first, so a focused widget can claim the key before the shortcut
  // table does. sendEvent delivers both events before it returns.
  if (press) send(QEvent::ShortcutOverride);
  send(press ? QEvent::KeyPress : QEvent::KeyRelease);
}

void SendKey(QWidget* target, int key, Qt::KeyboardModifiers mods, const QString& text) {
  // A press and then a release, with no time stamp and no repeat.
  SendKeyEvent(target, true, key, mods, text);
  SendKeyEvent(target, false, key, mods, text);
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button) {
  QPointF local(at);
  QPointF global(target->mapToGlobal(at));
  // A release reports no buttons held, while a press or double click reports its one button.
  Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

}  // namespace

void SimulateKey(int window, int key) {
  QWidget* target = KeyTarget(window);
  if (!target) return;
  int qtKey = 0;
  Qt::KeyboardModifiers mods;
  QString text;
  QtKeyOf(key, qtKey, mods, text);
  SendKey(target, qtKey, mods, text);
}

void SimulateKeyEvent(int window, int key, bool press, uint64_t time, bool repeat) {
  QWidget* modal = QApplication::activeModalWidget();
  QWidget* target = window >= 0 ? KeyTarget(window) : modal && modal->focusWidget() ? modal->focusWidget() : modal;
  // An open popup takes the key from either choice above.
  if (QWidget* popup = QApplication::activePopupWidget()) target = popup->focusWidget() ? popup->focusWidget() : popup;
  if (!target) return;
  int qtKey = 0;
  Qt::KeyboardModifiers mods;
  QString text;
  QtKeyOf(key, qtKey, mods, text);
  SendKeyEvent(target, press, qtKey, mods, text, time, repeat);
}

bool ModalWindowOpen() { return QApplication::activeModalWidget() != nullptr; }

void SimulateTyping(int gadget, const std::string& text) {
  GadgetRecord* record = FindGadget(gadget);
  if (!record) return;
  QWidget* target = record->widget.data();
  target->setFocus(Qt::OtherFocusReason);
  for (QChar c : ToQ(text)) {
    // Each UTF-16 unit is sent as a press and release, with its upper-case code as the key, itself
    // as the text and no modifiers.
    int key = c.toUpper().unicode();
    SendKey(target, key, Qt::NoModifier, QString(c));
  }
}

void SimulateClick(int gadget, int subKind, int x, int y) {
  GadgetRecord* record = FindGadget(gadget);
  if (!record) return;
  QWidget* widget = record->widget.data();
  // A button is clicked through click(), which emits its signals as a real click does. Any other
  // subKind on a button does nothing.
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    if (subKind == LeftClick) button->click();
    return;
  }
  if (widget->focusPolicy() & Qt::ClickFocus) {
    // as the window system does: the click activates the window and takes the focus
    if (!widget->isActiveWindow()) {
      widget->window()->activateWindow();
      // Events are processed so the window is active before the focus is set.
      QCoreApplication::processEvents();
    }
    widget->setFocus(Qt::MouseFocusReason);
  }
  QWidget* target = widget;
  // A tree widget's rows live in its viewport, so mouse events must go there to reach them.
  if (auto* list = qobject_cast<QTreeWidget*>(widget)) target = list->viewport();
  // Coordinates of -1 mean the centre, so a 200x40 target with (-1, -1) gets (100, 20).
  QPoint at(x < 0 ? target->width() / 2 : x, y < 0 ? target->height() / 2 : y);
  Qt::MouseButton button = subKind == RightClick ? Qt::RightButton : Qt::LeftButton;
  SendMouse(target, QEvent::MouseButtonPress, at, button);
  SendMouse(target, QEvent::MouseButtonRelease, at, button);
  // A double click sends press, release, double click, release, the order in which Qt receives a
  // real one.
  if (subKind == LeftDoubleClick) {
    SendMouse(target, QEvent::MouseButtonDblClick, at, button);
    SendMouse(target, QEvent::MouseButtonRelease, at, button);
  }
}

void SimulateComboChoice(int gadget, int index) {
  GadgetRecord* record = FindGadget(gadget);
  if (!record || record->kind != ComboBoxGadget) return;
  auto* combo = static_cast<QComboBox*>(record->widget.data());
  if (index < 0 || index >= combo->count()) return;
  combo->setCurrentIndex(index);
  // setCurrentIndex alone does not emit activated, which is what handlers of a user's choice
  // listen to.
  emit combo->activated(index);  // what a click in the open list sends
}

void SimulateWheel(int gadget, int notches) {
  GadgetRecord* record = FindGadget(gadget);
  if (!record || !record->widget) return;
  QWidget* target = record->widget.data();
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  // Qt counts wheel turns in eighths of a degree, so one 15-degree notch is 120. For example,
  // notches 2 gives a vertical delta of 240.
  QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

bool SaveWindowScreenshot(int window, const std::string& path) {
  TolvWindow* w = WindowWidget(window);
  if (!w) return false;
  QImage shot = w->grab().toImage();
  // A window that renders to an empty image writes no file and gives false.
  if (shot.isNull()) return false;
  return SaveQImageAsPng(shot, path);
}
