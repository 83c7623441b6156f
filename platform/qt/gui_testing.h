// Services that let tests drive the desktop layer without a person: scripted
// answers for every dialog, synthetic events, a recording drawing output with
// fixed text metrics, printing into a PDF file and window screenshots.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// While scripted, no dialog is shown: each asks its queue for the next answer
// and logs what it was asked. An empty queue gives the cancel answer
// (AnswerCancel, or AnswerNo without a Cancel button, AnswerOk for OK boxes;
// "" for file and text dialogs; false for the print dialog). Popup menus log
// "Popup|<menu>" and post the next queued popup choice (0: dismissed).
// OpenWebPage and OpenDocument log, open nothing and answer from their own queue
// (true, opened, when it is empty).
void UseScriptedDialogs(bool scripted);
bool ScriptedDialogsActive();
void QueueMessageBoxAnswer(int answer);
void QueueFileDialogAnswer(const std::string& path);
void QueueTextInputAnswer(const std::string& text);
void QueuePrintDialogAnswer(bool accept);
void QueuePopupChoice(int item);
void QueueDesktopAnswer(bool opened);
// Log lines: "MessageBox|title|text|flags", "OpenFile|title|default|patterns",
// "SaveFile|...", "AskForText|title|message|default", "PrintDialog",
// "Popup|menu", "OpenWebPage|url", "OpenDocument|path".
const std::vector<std::string>& ScriptedDialogLog();
void ClearScriptedDialogs();

// Synthetic events, queued as if the window system had raised them.
void PostMenuEvent(int window, int item);
void PostGadgetEvent(int window, int gadget, int subKind, int mouseX = 0, int mouseY = 0);
void PostCloseWindowEvent(int window);
// Drops every queued event.
void FlushEvents();
int QueuedEventCount();

// Simulated user input that passes through the real widgets and the shortcut
// table (focus, typing, keys, clicks). key uses the KeyCode numbers.
void SimulateKey(int window, int key);
// One key event as the window system delivers it: to the focused widget of a window, or
// with window -1 of the modal window open on top (a message box, a question, a file
// dialog, a prompt), unless a popup is open (a list, a menu), which takes every key: a
// press, with the shortcut override before it, or a release. time
// is the window system's time stamp in milliseconds (0: none, as on a key sent to a
// window); repeat marks an event of a key held down.
void SimulateKeyEvent(int window, int key, bool press, uint64_t time, bool repeat);
// Runs step when a WaitForEvent that may wait (a time-out other than 0) next finds nothing
// queued, before it waits: the user's next step, taken when the program waits for it.
// Steps run in the order given; a wait runs the next one as long as the last gave
// nothing to handle.
void WhenIdle(std::function<void()> step);
// Whether a modal window is open on top (ours or the toolkit's own dialog).
bool ModalWindowOpen();
void SimulateTyping(int gadget, const std::string& text);
// Clicks a gadget at (x, y) in its own coordinates (-1: its centre).
void SimulateClick(int gadget, int subKind, int x = -1, int y = -1);
// Chooses a combo box entry as the user would.
void SimulateComboChoice(int gadget, int index);
// Turns the mouse wheel over a gadget by notches (one notch is 15 degrees; negative
// turns towards the user, which moves a selector to its next entry).
void SimulateWheel(int gadget, int notches);
// Chooses a menu item as the user would (menu bar or shown popup).
void SimulateMenuChoice(int menu, int item);
// The items of a menu that can be chosen (enabled, no title lines), each once, in
// ascending order; empty for a menu that does not exist.
std::vector<int> MenuItemNumbers(int menu);
// Whether the item carries a check mark place (checked or not).
bool MenuItemCheckable(int menu, int item);

// A drawing output that renders into an internal image like an image output
// and logs each drawing call as a line, with text metrics fixed at 8 pixels
// per character and 16 pixels of height.
bool BeginRecordingDrawing(int width, int height);
const std::vector<std::string>& RecordedDrawCalls();
void ClearRecordedDrawCalls();

// Opaque fills on 32-bit images go straight into the image rows (on by default);
// off, every pixel goes through the painter, for comparing the two.
void UseDirectPixelWrites(bool direct);

// Printing goes into this PDF file and the print dialog is not shown; margins
// in inches around the printable area. "" returns to the system printer.
void SetPrinterPdfOutput(const std::string& path, double marginInches = 0.0);

// The window as it looks now, as a PNG file; true on success.
bool SaveWindowScreenshot(int window, const std::string& path);
