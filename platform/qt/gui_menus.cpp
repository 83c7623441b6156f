// Menu bars, popup menus, their items, check marks and key equivalents.
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>

#include "platform/qt/gui_internal.h"
#include "platform/qt/gui_testing.h"

namespace {

// Looks up a menu record by number and gives nullptr when the number names no menu. Every public
// call below checks this before it touches a widget.
MenuRecord* FindMenu(int menu) {
  auto it = Gui().menus.find(menu);
  return it == Gui().menus.end() ? nullptr : &it->second;
}

// Gives the window number behind a handle. It gives -1 when the handle does not split, when it is
// not a window handle, or when it names a window that no longer exists.
int WindowOfHandle(int64_t handle) {
  int kind = 0;
  int number = -1;
  if (!SplitHandle(handle, kind, number) || kind != HandleWindow || !WindowExists(number)) return -1;
  return number;
}

// The text Qt shows: "&" is no mnemonic here, and the key equivalent after the
// tab names this desktop's modifier.
QString MenuText(const std::string& text) {
  QString q = ToQ(text);
  // Each "&" is doubled, so Qt draws it literally instead of taking the next letter as a mnemonic.
  q.replace('&', "&&");
  int tab = q.indexOf('\t');
  if (tab >= 0) {
    QString key = q.mid(tab + 1);
    // Only the part after the first tab is rewritten, so "Save\tCmd+S" shows as "Save\tCtrl+S"
    // while a label before the tab keeps its text.
    key.replace("Cmd+", "Ctrl+");
    key.replace("Command+", "Ctrl+");
    q = q.left(tab) + '\t' + key;
  }
  return q;
}

// New items go into the innermost open menu, which is the last one pushed. A bar with no title
// added yet has nothing open, so items sent to it are dropped.
QMenu* TargetMenu(MenuRecord& record) {
  if (!record.open.empty()) return record.open.back();
  return nullptr;
}

}  // namespace

int CreateMenuBar(int menu, int64_t windowHandle) {
  int window = WindowOfHandle(windowHandle);
  if (window < 0) return -1;
  int number = NewNumber(menu);
  // Whatever menu already held this number is discarded first, so reusing a number replaces the
  // old menu and its widgets.
  DiscardMenu(number);
  WindowRecord& windowRecord = Gui().windows[window];
  // A window holds one bar. An earlier bar under another number is discarded too, and that also
  // clears the window's key equivalents.
  if (windowRecord.menuBar >= 0) DiscardMenu(windowRecord.menuBar);
  TolvWindow* widget = windowRecord.widget.data();
  auto* bar = new QMenuBar(widget);
  // The bar stays a widget inside the window instead of moving to a global menu bar. The inner
  // size is then applied again once the bar is in place.
  bar->setNativeMenuBar(false);
  widget->setMenuBar(bar);
  widget->ApplyInnerSizeLater();
  MenuRecord& record = Gui().menus[number];
  record = MenuRecord{};
  record.isBar = true;
  record.window = window;
  record.bar = bar;
  windowRecord.menuBar = number;
  // Later title, item, separator and submenu calls go to this bar until another menu is made or
  // this one is discarded.
  Gui().currentMenu = number;
  return number;
}

int NewPopupMenu(int menu) {
  if (!InitPlatform()) return -1;
  int number = NewNumber(menu);
  DiscardMenu(number);
  MenuRecord& record = Gui().menus[number];
  record = MenuRecord{};
  record.popup = new QMenu();
  // The popup itself is the bottom of the open stack, so items go straight into it and EndSubMenu
  // never pops it.
  record.open.push_back(record.popup.data());
  Gui().currentMenu = number;
  return number;
}

void AddMenuTitle(const std::string& text) {
  MenuRecord* record = FindMenu(Gui().currentMenu);
  if (!record || !record->isBar || !record->bar) return;
  QMenu* title = record->bar->addMenu(MenuText(text));
  // Each title resets the open stack to that title's menu alone. Items after it go under this
  // title, and any submenu left open under the previous title is closed.
  record->open.assign(1, title);
  if (TolvWindow* widget = WindowWidget(record->window)) widget->ApplyInnerSizeLater();  // the bar may have grown
}

void AddMenuItem(int item, const std::string& text) {
  int menu = Gui().currentMenu;
  MenuRecord* record = FindMenu(menu);
  if (!record) return;
  QMenu* target = TargetMenu(*record);
  if (!target) return;
  QAction* action = target->addAction(MenuText(text));
  // Item -1 is a disabled title line. It gets no handler, but it is still recorded under -1, and
  // MenuItemNumbers skips it.
  if (item == -1) {
    action->setEnabled(false);  // a title line
  } else {
    // The handler captures the menu number, not the record pointer, and looks the number up when
    // triggered. The record may have been discarded by then, and the event is then posted with
    // window -1.
    QObject::connect(action, &QAction::triggered, [menu, item, action](bool) {
      // Qt flips a check mark when chosen; the program sets the marks itself
      if (action->isCheckable()) action->setChecked(!action->isChecked());
      MenuRecord* r = FindMenu(menu);
      PostMenuEvent(r ? r->window : -1, item);
    });
  }
  // Several actions can share one item number. The setters below change each of them, while the
  // getters read only the first.
  record->items.emplace(item, action);
  std::string::size_type tab = text.find('\t');
  // Only bar items with a tab register a key equivalent; popups register none.
  if (record->isBar && item != -1 && tab != std::string::npos) {
    int key = ParseKeyText(text.substr(tab + 1));
    auto& equivalents = Gui().windows[record->window].keyEquivalents;
    // The first item to claim a key keeps it, and a later item with the same key text does not
    // take it over. Key text that parses to 0 registers nothing.
    if (key != 0 && equivalents.find(key) == equivalents.end()) equivalents[key] = item;
  }
}

void AddMenuSeparator() {
  MenuRecord* record = FindMenu(Gui().currentMenu);
  if (!record) return;
  if (QMenu* target = TargetMenu(*record)) target->addSeparator();
}

void BeginSubMenu(const std::string& text) {
  MenuRecord* record = FindMenu(Gui().currentMenu);
  if (!record) return;
  QMenu* target = TargetMenu(*record);
  if (!target) return;
  // The submenu is pushed on the open stack and receives items until EndSubMenu.
  record->open.push_back(target->addMenu(MenuText(text)));
}

void EndSubMenu() {
  MenuRecord* record = FindMenu(Gui().currentMenu);
  // The bottom entry (the popup, or the current title's menu) is never popped, so an extra
  // EndSubMenu does nothing.
  if (record && record->open.size() > 1) record->open.pop_back();
}

// The record goes first: whatever runs while the widgets go (a hide, a layout) finds no
// menu that names them. A bar's window takes its new size once, when the events are read
// next, not in the middle of a rebuild.
void DiscardMenu(int menu) {
  // extract takes the node out of the map but keeps the record alive in node for the cleanup
  // below.
  auto node = Gui().menus.extract(menu);
  if (node.empty()) return;
  if (Gui().currentMenu == menu) Gui().currentMenu = -1;
  const MenuRecord& record = node.mapped();
  if (record.isBar) {
    auto w = Gui().windows.find(record.window);
    if (w != Gui().windows.end()) {
      // The window's key equivalents came from this bar's items, so they go with it.
      w->second.keyEquivalents.clear();
      if (w->second.menuBar == menu) w->second.menuBar = -1;
      TolvWindow* widget = w->second.widget.data();
      // The widget is detached only while the window still shows this bar, so a window already
      // showing a newer bar keeps it.
      if (widget && record.bar && widget->menuWidget() == record.bar) {
        widget->setMenuWidget(nullptr);
        widget->ApplyInnerSizeLater();
      }
    }
    if (record.bar) {
      record.bar->hide();
      // Deletion waits for the event loop, so a handler running inside this menu can discard the
      // menu without its objects being deleted under it.
      record.bar->deleteLater();
    }
  } else if (record.popup) {
    record.popup->hide();
    record.popup->deleteLater();
  }
}

bool MenuExists(int menu) { return FindMenu(menu) != nullptr; }

void SetMenuItemChecked(int menu, int item, bool checked) {
  MenuRecord* record = FindMenu(menu);
  if (!record) return;
  auto range = record->items.equal_range(item);
  for (auto it = range.first; it != range.second; ++it) {
    // Each action is made checkable before it is set, so an item never marked here reports
    // unchecked and not checkable.
    it->second->setCheckable(true);
    it->second->setChecked(checked);
  }
}

bool GetMenuItemChecked(int menu, int item) {
  MenuRecord* record = FindMenu(menu);
  if (!record) return false;
  auto it = record->items.find(item);
  return it != record->items.end() && it->second->isChecked();
}

void SetMenuItemText(int menu, int item, const std::string& text) {
  MenuRecord* record = FindMenu(menu);
  if (!record) return;
  auto range = record->items.equal_range(item);
  for (auto it = range.first; it != range.second; ++it) it->second->setText(MenuText(text));
}

void DisableMenuItem(int menu, int item, bool disabled) {
  MenuRecord* record = FindMenu(menu);
  if (!record) return;
  auto range = record->items.equal_range(item);
  for (auto it = range.first; it != range.second; ++it) it->second->setEnabled(!disabled);
}

void ShowPopupMenu(int menu, int64_t windowHandle, int x, int y) {
  MenuRecord* record = FindMenu(menu);
  int window = WindowOfHandle(windowHandle);
  if (!record || record->isBar || !record->popup || window < 0) return;
  // The window is set at each showing, so the chosen item's menu event goes to the window the
  // popup was last shown over.
  record->window = window;
  if (ScriptedActive()) {
    ScriptLog("Popup|" + std::to_string(menu));
    int choice = ScriptNextPopupChoice();
    // Choice 0 means the popup was dismissed, and nothing is posted.
    if (choice != 0) PostMenuEvent(window, choice);
    return;
  }
  QPoint at = QCursor::pos();
  TolvWindow* widget = WindowWidget(window);
  // (x, y) is used only when both coordinates are given, and it is taken in the inner widget's
  // coordinates. Otherwise the popup opens at the mouse pointer.
  if (x != Keep && y != Keep && widget) at = widget->inner->mapToGlobal(QPoint(x, y));
  record->popup->popup(at);  // returns at once; the choice arrives as a menu event
}

void SimulateMenuChoice(int menu, int item) {
  MenuRecord* record = FindMenu(menu);
  if (!record) return;
  auto it = record->items.find(item);
  // A disabled item cannot be chosen, as for the user. trigger() runs the same handler as a real
  // click, so check marks are restored and a menu event is posted.
  if (it != record->items.end() && it->second->isEnabled()) it->second->trigger();
}

std::vector<int> MenuItemNumbers(int menu) {
  std::vector<int> items;
  MenuRecord* record = FindMenu(menu);
  if (!record) return items;
  for (const auto& [item, action] : record->items) {
    if (item == -1 || !action->isEnabled()) continue;
    // Entries with equal numbers lie next to each other, so comparing with the last number pushed
    // keeps each number once.
    if (items.empty() || items.back() != item) items.push_back(item);
  }
  return items;
}

bool MenuItemCheckable(int menu, int item) {
  MenuRecord* record = FindMenu(menu);
  if (!record) return false;
  auto it = record->items.find(item);
  return it != record->items.end() && it->second->isCheckable();
}
