// The desktop layer every window, panel and tool of the program talks to.
//
// Windows, gadgets, menus, menu items, images and fonts are small integers that
// the program chooses; passing -1 as the number of a new object asks the layer
// for a free number (returned). All input arrives through one event queue read
// by WaitForEvent; the Current* accessors then describe the event taken.
//
// Conventions:
//   colours    packed R + G*256 + B*65536 (24 bit); MakeRgba adds A*16777216.
//              -1 means "the default colour" wherever a gadget colour is set.
//   positions  pixels, x to the right, y downwards, relative to the enclosing
//              container (gadgets) or to the window's inner area (mouse).
//   handles    opaque non-zero tokens (WindowHandle, ImageHandle, FontHandle,
//              GadgetHandle, canvas images); 0 means "does not exist".
//   failures   returned as values (-1, 0 or false); nothing throws.
//
// This header is free of Qt so that every part of the program may include it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/message.h"

// ---------------------------------------------------------------------------
// Start and end

// Starts the application object (Fusion style, "C" number formatting, one
// gadget font on every machine), once per process; later calls do nothing.
// True when ready.
bool InitPlatform(int argc = 0, char** argv = nullptr);
// Closes every window, menu, image and font; the process may then end.
void EndPlatform();
// Exits the process after EndPlatform, at once: output is flushed, and neither the
// toolkit's teardown nor the exit handlers of the libraries run.
[[noreturn]] void EndProcess(int status);
// From now on SIGTERM (a logout, a shutdown), SIGHUP (a closed terminal) and SIGINT
// (Ctrl+C) ask the program to end; none ends it at once. One ignored when the program
// starts (as nohup ignores SIGHUP, a shell SIGINT for a background job) stays ignored. The handler only writes to a
// pipe that every loop of the toolkit watches; when that is read (in whatever loop runs):
// EndRequested becomes true, an open message box, requester or print dialog is answered
// as its Escape answers it and an open popup menu closes choosing nothing. From then on
// a message box is not shown but written to the standard error output (nobody may be
// there to close it) and answered as Escape would; a requester or print dialog is not
// shown and answers as cancelled; a wait in a modal window of ours gets, once, the text
// typed into its focused field reported as a field left (EditedTextLeft) and then the
// window's close box; and a WaitForEvent that blocks with nothing queued returns NoEvent
// once, for the caller to look at EndRequested. A write to a pipe whose reader is gone
// (SIGPIPE) fails as a write instead of ending the process.
void AskToEndOnSignals();
bool EndRequested();
// True when the resolved families of "Courier New" and "Helvetica" are the
// Liberation fonts (metric twins); false means layouts will drift.
bool MetricFontsAvailable();

// ---------------------------------------------------------------------------
// Events

enum EventKind {
  NoEvent = 0,
  MenuEvent = 1,         // menu item, popup item or keyboard shortcut
  CloseWindowEvent = 2,  // close box of a window
  GadgetEvent = 3,       // a gadget was clicked or changed
  SizeWindowEvent = 4,   // a window's inner size changed
  TimerEvent = 5,        // a window timer fired
  MoveWindowEvent = 6,
};

enum EventSubKind {
  LeftClick = 0,
  RightClick = 1,
  LeftDoubleClick = 2,
  GotFocus = 256,
  LostFocus = 512,
  Changed = 768,
  // A string gadget lost the keyboard focus holding text the user typed since the
  // program last set it. Queued, unlike the focus events themselves.
  EditedTextLeft = 1024,
};

// Blocks until an event is queued or timeoutMs passed (negative: no limit),
// without a busy loop. Returns the event kind, NoEvent on time-out.
int WaitForEvent(int timeoutMs = -1);
// Handles pending window-system work without waiting; returns the kind of a
// queued event taken, NoEvent when none.
int PollEvent();
int CurrentEventKind();
int CurrentEventWindow();
int CurrentEventGadget();
int CurrentEventMenuItem();
int CurrentEventSubKind();
int CurrentEventTimer();

// Procedures run at once when an event happens, in addition to (size, move,
// close, timer, gadget click) or instead of (focus) queueing it. The callback
// reads the event through the Current* accessors.
using EventCallback = void (*)();
// window -1: any window.
void BindEventCallback(int kind, EventCallback callback, int window = -1);
void UnbindEventCallback(int kind, EventCallback callback, int window = -1);
// subKind GotFocus or LostFocus for the focus events (only delivered to
// callbacks), or a click/change sub-kind.
void BindGadgetCallback(int gadget, int subKind, EventCallback callback);
void UnbindGadgetCallback(int gadget, int subKind, EventCallback callback);

// ---------------------------------------------------------------------------
// Windows

enum WindowFlags {
  WindowCentred = 1,
  WindowStartsHidden = 2,
  WindowBorderless = 4,
  WindowSizeable = 8,
  WindowMinimiseButton = 16,
  WindowMaximiseButton = 32,
  // Blocks input to every other window while shown; the window manager keeps it above
  // its parent as the parent's modal dialog (transient for it, marked modal).
  WindowModal = 64,
  WindowStandard = WindowSizeable | WindowMinimiseButton | WindowMaximiseButton,
};

// x, y: the top left corner of the frame; width and height of the inner area (without
// frame or menu bar). A place that would not show the title bar on an available screen
// (a saved place on a monitor no longer there) gives the centred place instead: the
// title bar's whole height and at least 100 pixels of its width (all of it when the
// window is narrower) must lie on one screen.
// parent: the owning window, -1 for none; a modal window stays above it. Opens the window's
// gadget list: gadgets created next go into it. Returns the number or -1.
int NewWindow(int window, int64_t x, int64_t y, int width, int height, const std::string& title, int flags = 0,
              int parent = -1);
void CloseWindow(int window);
bool WindowExists(int window);
int64_t WindowHandle(int window);
void SetWindowHidden(int window, bool hidden);
bool IsWindowHidden(int window);
void ActivateWindow(int window);
// Blocks the window's input (mouse, keys, shortcuts) without disabling its
// child windows; used while a tool window is shown.
void SetWindowDisabled(int window, bool disabled);
// Paints an image (a handle) as the window's background; its transparent
// parts let the desktop show through (a borderless splash window). 0 removes.
void SetWindowBackgroundImage(int window, int64_t imageHandle);
void SetWindowTitle(int window, const std::string& title);
std::string GetWindowTitle(int window);
// The edited mark of the window (unsaved changes).
void SetWindowEditedMark(int window, bool edited);
bool WindowEditedMark(int window);
int GetWindowX(int window);
int GetWindowY(int window);
int GetWindowWidth(int window);   // inner width
int GetWindowHeight(int window);  // inner height, without the menu bar
// Keep (-65535) leaves a value as it is: ResizeWindow(w, Keep, Keep, 400, 300)
// resizes keeping the position.
constexpr int Keep = -65535;
void ResizeWindow(int window, int x, int y, int width, int height);
// -1 for no limit.
void SetWindowSizeLimits(int window, int minWidth, int minHeight, int maxWidth, int maxHeight);
// Makes the window's gadget list current again (gadgets created next go there).
void UseGadgetList(int window);
// Height of the menu bar that is not part of the inner area: 0 here, since
// inner sizes exclude the menu bar.
int MenuBarHeight();
int MouseXInWindow(int window);  // at the time of the current event when it is this window's
int MouseYInWindow(int window);
void StartWindowTimer(int window, int timer, int milliseconds);
void StopWindowTimer(int window, int timer);
// Whether the timer was started and not stopped since (nor its window freed).
bool WindowTimerRunning(int window, int timer);

// Screens
int CountScreens();
int ScreenWidth(int screen = 0);
int ScreenHeight(int screen = 0);

// ---------------------------------------------------------------------------
// Gadgets

enum GadgetKind {
  ContainerGadget = 1,  // flags: GadgetBorder draws a frame
  TextGadget,           // label; flags: GadgetRight, GadgetCentre, GadgetBorder
  StringGadget,         // one-line text field; flags: GadgetCentre, GadgetRight, GadgetReadOnly, GadgetNoFrame
  ComboBoxGadget,       // drop-down list; "changed" only on the user's choice
  CanvasGadget,         // drawing surface with its own image
  ImageGadget,          // shows an image; a transparent one catches clicks
  ButtonGadget,
  CheckboxGadget,
  OptionGadget,         // consecutive options in one container form a group
  ListViewGadget,       // list of rows, one or more columns; rows are never cut short with "..." 
  EditorGadget,         // multi-line text
};

enum GadgetFlags {
  GadgetRight = 1,
  GadgetCentre = 2,
  GadgetBorder = 4,
  GadgetReadOnly = 8,
  GadgetNoFrame = 16,  // string gadget without its own frame (the caller draws one)
};

enum GadgetColourKind { GadgetFrontColour = 1, GadgetBackColour = 2 };

enum GadgetAttribute {
  AttributeMaxLength = 1,  // string gadget: maximum number of characters (0 none)
  AttributeImage = 1,      // canvas gadget (read): the handle of its image
  AttributeRowHeight = 2,  // list gadget: row height in pixels
  AttributeHorizontalScroller = 3,  // list gadget: 0 never, 1 as needed
  AttributeVerticalScroller = 4,
};

// The follower list scrolls sideways with the leader (a header list above its body,
// the follower usually without scroll bars of its own).
void FollowHorizontalScroll(int follower, int leader);

// Creates a gadget in the current gadget list (the innermost open container,
// else the last window opened or chosen by UseGadgetList). Returns the number
// or -1. A container stays open for its children until EndGadgetContainer.
int CreateGadget(int kind, int gadget, int x, int y, int width, int height, const std::string& text = "",
                 int flags = 0);
void EndGadgetContainer();
void FreeGadget(int gadget);
bool GadgetExists(int gadget);
int64_t GadgetHandle(int gadget);
int GadgetWindow(int gadget);

// Coordinates: 0 relative to the parent container, 2 relative to the window's
// inner area.
enum { GadgetCoordParent = 0, GadgetCoordWindow = 2 };
int GadgetX(int gadget, int mode = GadgetCoordParent);
int GadgetY(int gadget, int mode = GadgetCoordParent);
int GadgetWidth(int gadget);
int GadgetHeight(int gadget);
void ResizeGadget(int gadget, int x, int y, int width, int height);  // Keep leaves a value
void HideGadget(int gadget, bool hidden);
bool IsGadgetHidden(int gadget);
void DisableGadget(int gadget, bool disabled);

// Text: label, field, button, check box, option, editor, combo box (the shown
// entry), list (the selected row's first column).
void SetGadgetText(int gadget, const std::string& text);
std::string GetGadgetText(int gadget);
// The only way a commit takes a field's text: true, with the text, when the user typed
// in the string gadget (it holds other text than the program last put there, on creation
// or with SetGadgetText); false, with "", for a field nobody typed in. Such a field only
// shows a kept value in its unit and decimals (or a result), and reading it back would
// store the rounded value: so no window reads it, however the field is left. Text typed
// and then typed back as it was is no typed text.
bool TypedGadgetText(int gadget, std::string& typed);
// State: check box and option 0/1; combo box and list the selected entry (-1
// none); image gadget an image handle. Setting it posts no event.
void SetGadgetState(int gadget, int64_t state);
int64_t GetGadgetState(int gadget);
void SetGadgetAttribute(int gadget, int attribute, int64_t value);
int64_t GetGadgetAttribute(int gadget, int attribute);
void SetGadgetColor(int gadget, int colourKind, int64_t colour);  // -1 resets
void SetGadgetFont(int gadget, int64_t fontHandle);                // 0 resets
// Text alignment of a field or label: 0 left, 1 right, 2 centred.
void SetGadgetAlignment(int gadget, int alignment);
void GadgetToolTip(int gadget, const std::string& text);  // "" removes the tip
// The native settings other desktops take as messages, by their names: for a
// list "setHasHorizontalScroller:", "setHasVerticalScroller:" (0/1),
// "setRowHeight:@" (pixels), "sizeToFit"; for a field or label
// "setAlignment:" (0 left, 1 right, 2 centred); for a window
// "setDocumentEdited:" (0/1). True when understood; others do nothing.
bool SendNativeMessage(int64_t handle, const std::string& message, double value = 0.0);
std::string GetGadgetToolTip(int gadget);

// Items of combo boxes and lists; in lists the columns of a row are separated
// by "\n". position -1 appends.
int AddGadgetItem(int gadget, int position, const std::string& text);
void RemoveGadgetItem(int gadget, int position);
void ClearGadgetItems(int gadget);
int CountGadgetItems(int gadget);
std::string GetGadgetItemText(int gadget, int position, int column = 0);
void SetGadgetItemText(int gadget, int position, const std::string& text, int column = 0);
// Columns of a list gadget; the header shows once a second column exists or a
// title is given.
void AddGadgetColumn(int gadget, int position, const std::string& title, int width);
void SetGadgetItemColor(int gadget, int position, int colourKind, int64_t colour);

// Keyboard focus. FocusedGadget: the gadget holding the focus in the window
// (-1: the active window), -1 when none. ActivateGadget(-1) takes the focus
// from every gadget of the active window.
int FocusedGadget(int window = -1);
void ActivateGadget(int gadget);

// ---------------------------------------------------------------------------
// Keyboard shortcuts
//
// Key codes: letters and digits by their upper-case ASCII code, KeyReturn 13,
// KeyEscape 27, KeyTab 9, KeyBackspace 8, KeyDelete 127, arrows 28 to 31,
// function keys KeyF1 + n - 1; modifiers are added.

enum KeyCode {
  KeyBackspace = 8,
  KeyTab = 9,
  KeyReturn = 13,
  KeyEscape = 27,
  KeyLeft = 28,
  KeyRight = 29,
  KeyUp = 30,
  KeyDown = 31,
  KeySpace = 32,
  KeyDelete = 127,
  KeyHome = 0x1100,
  KeyEnd = 0x1101,
  KeyPageUp = 0x1102,
  KeyPageDown = 0x1103,
  KeyF1 = 0x1201,  // F2 = KeyF1 + 1, ... F12 = KeyF1 + 11
  KeyShift = 0x10000,
  KeyControl = 0x20000,
  KeyAlt = 0x40000,
  KeyCommand = KeyControl,  // the command key of other desktops is Control here
};

// The key fires a MenuEvent with the id in this window, even inside a
// multi-line editor and before focus navigation (Tab). Shift+Tab also arrives
// from the Backtab key. A key has one owner per window: a new id replaces the
// old, and a menu key equivalent for a key that is also a shortcut fires once.
void AddKeyShortcut(int window, int key, int menuItem);
void RemoveKeyShortcut(int window, int key);
// Parses "Cmd+Shift+N", "Ctrl+F5", "F1", "Shift+Tab"; 0 for an unknown text.
int ParseKeyText(const std::string& text);

// ---------------------------------------------------------------------------
// Menus
//
// CreateMenuBar and NewPopupMenu make a menu current; the Add* calls build the
// current menu. Item -1 is a title line (no command). Text after a tab is the
// item's key equivalent ("Open\tCmd+O"), shown and, in a menu bar, active.

int CreateMenuBar(int menu, int64_t windowHandle);
int NewPopupMenu(int menu);
void AddMenuTitle(const std::string& text);
void AddMenuItem(int item, const std::string& text);
void AddMenuSeparator();
void BeginSubMenu(const std::string& text);
void EndSubMenu();
void DiscardMenu(int menu);
bool MenuExists(int menu);
void SetMenuItemChecked(int menu, int item, bool checked);
bool GetMenuItemChecked(int menu, int item);
void SetMenuItemText(int menu, int item, const std::string& text);
void DisableMenuItem(int menu, int item, bool disabled);
// Shows the popup at the mouse (or at x, y in the window's inner area) and
// returns at once; the chosen item arrives later as a MenuEvent of the window.
void ShowPopupMenu(int menu, int64_t windowHandle, int x = Keep, int y = Keep);

// ---------------------------------------------------------------------------
// Dialogs

// The real modal message box: flags 0 OK, 1 Yes/No, 2 Yes/No/Cancel, +8 the
// error icon; "\r" breaks lines. Returns AnswerOk, AnswerYes, AnswerNo or
// AnswerCancel (the close box answers Cancel, or No without a Cancel button).
int MessageBoxDialog(const std::string& title, const std::string& text, int flags);
// Points the ShowMessageBox hook at MessageBoxDialog.
void InstallMessageBoxDialog();

// Patterns "Text files (*.txt)|*.txt|All files|*.*"; pattern chooses the
// pre-selected pair. The result is the chosen path, "" when cancelled.
std::string ChooseFileToOpen(const std::string& title, const std::string& defaultPath,
                             const std::string& patterns, int pattern = 0);
// extension (".csv"): the file is written under that extension whatever the name chosen
// ends in, so the name chosen takes it before the requester asks whether to replace a
// file there: its question names the file that changes, and the path returned is that file.
std::string ChooseFileToSave(const std::string& title, const std::string& defaultPath,
                             const std::string& patterns, int pattern = 0, const std::string& extension = "");
// "" when cancelled.
std::string AskForText(const std::string& title, const std::string& message, const std::string& defaultText);
// Print set-up; false when cancelled.
bool ShowPrintDialog();

// Opens a web address or a document with the desktop's default application,
// without a shell. True when handed over; a document is false when it is missing
// or the desktop has no program to show it (the caller says so).
bool OpenWebPage(const std::string& url);
bool OpenDocument(const std::string& path);
// Starts a program with one parameter, without a shell, and goes on without waiting
// for it. "open" is the desktop's opener: a web address goes to OpenWebPage, anything
// else to OpenDocument. True when started.
bool LaunchProgram(const std::string& program, const std::string& parameter);

// ---------------------------------------------------------------------------
// Fonts

enum FontFlags { FontBold = 1, FontItalic = 2 };
// Size in pixels. "Courier New" and "Helvetica" resolve to Liberation Mono and
// Liberation Sans. Returns the number or -1.
int OpenFont(int font, const std::string& family, int size, int flags = 0);
void DiscardFont(int font);
bool FontExists(int font);
int64_t FontHandle(int font);

// ---------------------------------------------------------------------------
// Images

enum { ImageTransparent = -2 };  // fill colour of NewImage: fully transparent
// depth 24 (opaque) or 32 (with alpha); fill a colour or ImageTransparent.
int NewImage(int image, int width, int height, int depth = 24, int64_t fill = 0xFFFFFF);
int DuplicateImage(int source, int image);
void DiscardImage(int image);
bool ImageExists(int image);
int64_t ImageHandle(int image);
int GetImageWidth(int image);
int GetImageHeight(int image);
int GetImageDepth(int image);
// Smooth resize to exactly width x height.
bool ScaleImage(int image, int width, int height);
bool EnablePngCodec();
int DecodeImageFromMemory(int image, const void* data, size_t size);
int LoadImageFile(int image, const std::string& path);
// Writes PNG through a temporary file and a rename; true on success, else false with
// the system's reason in why ("/home/ann/shot.png: Permission denied").
bool SaveImageFile(int image, const std::string& path, std::string* why = nullptr);
// Copies the pixels of a handle (image or canvas) into an image number.
int ImageFromHandle(int image, int64_t handle);

// ---------------------------------------------------------------------------
// Raster drawing on a canvas, an image, a printer page or a recording
//
// Begin* makes an output current until EndDrawing; the drawing calls work on
// it. Shapes are drawn without antialiasing so that flood fills stop at them.

bool BeginCanvasDrawing(int gadget);
bool BeginImageDrawing(int image);
bool BeginPrinterDrawing();  // pixels of the printer (inside a print job)
void EndDrawing();
bool IsDrawing();
int DrawingWidth();
int DrawingHeight();

enum DrawingModeFlags {
  DrawingModeDefault = 0,       // filled shapes, text on its background colour
  DrawingModeTransparent = 1,   // text without background
  DrawingModeOutlined = 2,      // shapes as outlines
  DrawingModeGradient = 4,      // shapes filled with the linear gradient
  DrawingModeAllChannels = 8,   // pixel reads and writes carry the alpha channel
  DrawingModeAlphaBlend = 16,   // colours with alpha blend (else alpha is 255)
};
void SetDrawingMode(int mode);
void SetFrontColour(int64_t colour);
void SetBackColour(int64_t colour);
// The gradient runs from the front colour at (x1, y1) to the back colour at
// (x2, y2), with any stops added between.
void LinearGradient(double x1, double y1, double x2, double y2);
void AddGradientColour(double position, int64_t colour);
void ResetGradientColours();
void SetDrawingFont(int64_t fontHandle);
void ClipOutput(int x, int y, int width, int height);
void UnclipOutput();

// colour -1: the front colour.
void DrawBox(int x, int y, int width, int height, int64_t colour = -1);
void DrawRoundBox(int x, int y, int width, int height, int radiusX, int radiusY, int64_t colour = -1);
void DrawLine(int x1, int y1, int x2, int y2, int64_t colour = -1);  // both ends drawn
void DrawCircle(int x, int y, int radius, int64_t colour = -1);      // 2r+1 pixels across
void DrawEllipse(int x, int y, int radiusX, int radiusY, int64_t colour = -1);
void PlotPixel(int x, int y, int64_t colour = -1);
// 24-bit colour; with DrawingModeAllChannels also the alpha. Outside: 0.
int64_t ReadPixel(int x, int y);
// Fills from (x, y) up to pixels of the boundary colour; boundary -1 fills
// the area of the start pixel's colour.
void FloodFill(int x, int y, int64_t boundary, int64_t colour = -1);
// Top-left corner at (x, y); returns x plus the text's width. Colours -1:
// the front and back colours.
int DrawTextAt(int x, int y, const std::string& text, int64_t colour = -1, int64_t background = -1);
// Turned counter-clockwise by angle degrees around (x, y) (90: reads upwards).
void DrawRotatedText(int x, int y, const std::string& text, double angle, int64_t colour = -1);
int TextWidth(const std::string& text);
int TextHeight(const std::string& text);
// Draws an image (a handle) at (x, y), scaled to width x height when given.
void DrawImageAt(int64_t handle, int x, int y, int width = -1, int height = -1);
// Draws it keeping its transparency, with an overall alpha.
void BlendImageAt(int64_t handle, int x, int y, int alpha = 255, int width = -1, int height = -1);

// Colour helpers
int64_t MakeRgb(int red, int green, int blue);
int64_t MakeRgba(int red, int green, int blue, int alpha);
int RedPart(int64_t colour);
int GreenPart(int64_t colour);
int BluePart(int64_t colour);
int AlphaPart(int64_t colour);

// ---------------------------------------------------------------------------
// Printing
//
// A job holds pages; raster drawing (BeginPrinterDrawing) uses printer pixels,
// vector drawing uses inches from the printable area's top-left corner.

bool BeginPrintJob(const std::string& name);
bool NewPrintPage();
void EndPrintJob();
int PrintPageWidth();   // printable width in printer pixels
int PrintPageHeight();
bool BeginPrinterVectorDrawing();
void EndVectorDrawing();
double VectorPageWidth();   // inches
double VectorPageHeight();
void MovePathTo(double x, double y);
void AddPathLine(double x, double y);
void AddPathRect(double x, double y, double width, double height);
void AddPathCircle(double x, double y, double radius);
void SetVectorColour(int64_t rgba);  // MakeRgba; alpha 0 counts as opaque
void StrokeCurrentPath(double width);
void FillCurrentPath();
// size in inches (the height of the font's em square).
void SetVectorFont(int64_t fontHandle, double size);
// Draws the text with its top-left corner at the pen and moves the pen to its
// end.
void DrawVectorString(const std::string& text);
double MeasureVectorText(const std::string& text);  // width in inches
double VectorTextHeight();                          // line height in inches
// Draws a picture (a handle) with its top-left corner at the pen.
void DrawVectorPicture(int64_t handle, double width, double height, int alpha = 255);
