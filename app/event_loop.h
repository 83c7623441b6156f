// The event loop of the main window: one event per pass, its handler, then the end of
// the pass (recalculation when a handler asked for it, the quit confirmation, the main
// window's timer started while the projectile database holds a save back and stopped
// when it holds none).
//
// Menu events carry the menu items, the popup items and the keyboard shortcuts. The
// loop handles its own shortcuts (the field commit keys, Escape, the panel keys F5 to
// F9), passes Save and Quit to app/file_commands.h and every other item to
// HandleMenuItem (app/later_services.h), where the menu commands and the popups' and
// context menus' items live.
#pragma once

#include <cstdint>
#include <vector>

// The two flags of one pass, cleared at its start.
extern int64_t QuitRequested;   // close box, Escape, the Quit items
extern int64_t RecalcPending;   // a value changed that needs a new trajectory

// Keyboard shortcuts of window 53 and the menu ids they fire.
enum ShortcutId : int {
  ShortcutCommit = 1,          // Return: commit, the focus stays
  ShortcutQuit = 2,            // Escape
  ShortcutSwapPanel = 6,       // F5
  ShortcutPreviousPanel = 7,   // Shift+F5
  ShortcutNextPanel = 8,       // Ctrl+F5
  ShortcutExtraDecimals = 9,   // F6
  ShortcutMiniIcon = 10,       // F7
  ShortcutWhiteTable = 11,     // F8
  ShortcutNoFocus = 12,        // F9
  ShortcutCommitNext = 15,     // Tab
  ShortcutCommitPrevious = 16, // Shift+Tab
  ShortcutCommitStay = 18,     // Shift+Return (also commits the statistics editor)
};

// Installs every keyboard shortcut of window 53 (start-up).
void InstallMainShortcuts();

// One pass: waits up to timeoutMs for an event (negative: no limit), handles it and
// runs the end of the pass. Returns the event kind taken (NoEvent on time-out, in
// which case nothing else happens).
int RunEventLoopPass(int timeoutMs = -1);

// Passes until one ends with QuitRequested set, or until the program is asked to end
// (EndRequested, platform/qt/gui.h) and nothing the user did before is left queued.
void RunEventLoop();

// The parts of a pass, for the shortcut-free paths of the tool windows and for tests.
void HandleMenuEvent(int item);
void HandleGadgetEvent(int gadget, int subKind);
void CommitFocusedField(int id);
// Commits a field left with edited text (a click elsewhere, a menu, a command's key)
// as Tab would, without moving the focus, and recalculates at once when the value asks
// for it, so that what follows works with the new value; a field showing what the
// program wrote is left alone.
void CommitLeftField(int field);

// The tool windows take typed text as the main window does: Return (each window's own
// shortcut), Tab and a click elsewhere (the field is left holding typed text, which the
// desktop layer reports as an EditedTextLeft event), and Accept.
//
// The field an EditedTextLeft event of the window names, when it still holds the text
// the user typed (a refresh since may have written it anew); -1 for any other event.
int FieldLeftWithTypedText(int window, int kind);
// The window's focused field when it holds text the user typed, for Accept to take
// first; -1 otherwise.
int FocusedFieldWithTypedText(int window);
void EndOfPass();

// The user's input taken while some wait runs (a menu item or shortcut, a gadget
// event, the close box), to be queued again when the wait is over.
struct HeldEvent {
  int kind;
  int window;
  int gadget;
  int item;
  int subKind;
  int mouseX;
  int mouseY;
};

// Keeps the event WaitForEvent just returned when it is user input; size, move and
// timer events are not kept, since their callbacks have already run.
void HoldCurrentEvent(std::vector<HeldEvent>& held);
// Queues held events again, in the order they came.
void RequeueHeldEvents(const std::vector<HeldEvent>& held);

// Waiting without losing the user's input: waits until MillisecondsElapsed() passes
// `until`, holding every event that arrives meanwhile and queueing it again afterwards
// (the splash window's waits).
void WaitKeepingEvents(int64_t until);

// After a layout of the panel area: drops the event the layout raised by itself, if
// one is queued, and keeps everything else in its order.
void DropLayoutEcho();
