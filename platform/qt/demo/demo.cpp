// A window with every gadget kind, a menu bar and a drawn canvas, to look at
// the desktop layer as a user would.
//   tolv_gui_demo --screenshot shot.png   shows the window, saves its picture, ends
//   tolv_gui_demo                         runs the event loop and prints each event;
//                                         Escape or the close box ends it; F2 opens
//                                         a modal tool window
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"

namespace {

// Returns without drawing when BeginCanvasDrawing fails. Shapes are drawn without antialiasing, so
// the flood fill below stops exactly at the black outline. Fonts 16 and 19 are opened again on
// each call.
void DrawDemoCanvas(int canvas) {
  if (!BeginCanvasDrawing(canvas)) return;
  int w = DrawingWidth();
  int h = DrawingHeight();
  DrawBox(0, 0, w, h, 0xFFFFFF);
  SetDrawingMode(DrawingModeGradient);
  SetFrontColour(0xFFE0C0);
  SetBackColour(0xFFFFFF);
  LinearGradient(w / 2, 0, w / 2, h);
  // Inset by one pixel so the gradient stays inside the border. It runs from the front colour at
  // the top centre to the back colour at the bottom centre.
  DrawBox(1, 1, w - 2, h - 2);
  SetDrawingMode(DrawingModeOutlined);
  DrawBox(0, 0, w, h, 0x000000);
  DrawCircle(60, 60, 40, 0x000000);
  SetDrawingMode(DrawingModeDefault);
  // Runs in default mode from the circle's centre, which lies inside the radius-40 outline
  // spanning 20 to 100. It recolours only the disc's inside, up to the black boundary.
  FloodFill(60, 60, 0x000000, 0x00C000);
  DrawLine(10, h - 20, w - 10, 20, 0x0000FF);
  OpenFont(16, "Helvetica", 12);
  OpenFont(19, "Helvetica", 17);
  SetDrawingFont(FontHandle(19));
  SetDrawingMode(DrawingModeTransparent);
  DrawTextAt(120, 20, "Drop (in)", 0x000000);
  SetDrawingFont(FontHandle(16));
  // Turned 90 degrees counter-clockwise around (w-20, h-20), so the caption reads upwards from
  // near the bottom-right corner.
  DrawRotatedText(w - 20, h - 20, "Range (yd)", 90, 0xFF0000);
  EndDrawing();
}

void BuildDemoWindow() {
  // Created hidden so the gadgets, menus and shortcuts are all in place before SetWindowHidden
  // shows it. Gadgets created next go into this window's list.
  NewWindow(53, 40, 40, 760, 470, "TOLV layer demo - 177 Airgun.dat", WindowStandard | WindowStartsHidden);
  OpenFont(10, "Courier New", 14, FontBold);
  OpenFont(12, "Courier New", 12, FontBold);
  OpenFont(13, "Helvetica", 13);
  // Stays open until EndGadgetContainer, so the gadgets up to that call are its children, and
  // their positions are relative to it.
  CreateGadget(ContainerGadget, 386, 5, 5, 232, 455, "", GadgetBorder);
  const char* captions[] = {"Muzzle Velocity", "BC", "Far Zero", "Sight Height"};
  const char* values[] = {"790.0", "0.0210", "30.0", "1.60"};
  // Lays out a 2x2 grid with columns from i % 2 and rows from i / 2. For example, i = 3 gives x =
  // 5 + 115 = 120 and y = 5 + 75 = 80.
  for (int i = 0; i < 4; ++i) {
    int x = 5 + (i % 2) * 115;
    int y = 5 + (i / 2) * 75;
    CreateGadget(TextGadget, 186 + i, x, y, 100, 20, captions[i], GadgetCentre);
    SetGadgetFont(186 + i, FontHandle(13));
    // a framed input: a black picture one pixel larger behind a frameless field
    int frame = NewImage(-1, 82, 27, 32, MakeRgba(0, 0, 0, 255));
    // The number -1 asks the layer for a free gadget number. The returned number is what receives
    // the image handle.
    int frameGadget = CreateGadget(ImageGadget, -1, x + 4, y + 19, 82, 27);
    SetGadgetState(frameGadget, ImageHandle(frame));
    // The fields take the numbers 0 to 3, matching i. ActivateGadget(0) at the end therefore
    // focuses the Muzzle Velocity field.
    CreateGadget(StringGadget, i, x + 5, y + 20, 80, 25, values[i], GadgetCentre | GadgetNoFrame);
    SetGadgetColor(i, GadgetBackColour, 0xFFFFFF);
    SetGadgetFont(i, FontHandle(10));
    CreateGadget(ComboBoxGadget, 300 + i, x + 5, y + 46, 80, 25);
    for (const char* unit : {"Ft/s", "m/s", "Mach"}) AddGadgetItem(300 + i, -1, unit);
    // Selects the first unit. Setting the state posts no event.
    SetGadgetState(300 + i, 0);
    GadgetToolTip(i, "Typed values commit on Return or Tab");
  }
  CreateGadget(ButtonGadget, 128, 5, 160, 105, 25, "Analyse");
  CreateGadget(CheckboxGadget, 636, 120, 160, 100, 25, "Gradient");
  // These three options are consecutive in one container, so they form a single group, and 819
  // starts chosen.
  CreateGadget(OptionGadget, 819, 5, 195, 110, 20, "Front Panel");
  CreateGadget(OptionGadget, 820, 5, 215, 110, 20, "Reverse Panel");
  CreateGadget(OptionGadget, 821, 5, 235, 110, 20, "Both Panels");
  SetGadgetState(819, 1);
  CreateGadget(EditorGadget, 130, 120, 195, 100, 90, "10.2\n10.4\n10.1\n9.9");
  CreateGadget(TextGadget, 272, 5, 300, 210, 40, "Tools Popup\rright-click the canvas", GadgetCentre);
  EndGadgetContainer();
  // Lies outside the closed container, so its coordinates are relative to the window's inner area.
  CreateGadget(ListViewGadget, 82, 245, 5, 505, 150);
  SetGadgetFont(82, FontHandle(12));
  SetGadgetAttribute(82, AttributeRowHeight, 21);
  AddGadgetColumn(82, 0, "Range", 80);
  AddGadgetColumn(82, 1, "PoI (in)", 100);
  AddGadgetColumn(82, 2, "Velocity (ft/s)", 130);
  const char* rows[] = {"10\n-0.62\n780.1", "20\n0.00\n761.4", "30\n0.21\n743.0", "40\n-0.05\n725.0"};
  // Each "\n" separates columns. For example, "10\n-0.62\n780.1" fills Range, PoI and Velocity.
  for (const char* row : rows) AddGadgetItem(82, -1, row);
  CreateGadget(CanvasGadget, 85, 245, 165, 505, 295);
  // Drawn once while building. Nothing in this file redraws it.
  DrawDemoCanvas(85);

  CreateMenuBar(550, WindowHandle(53));
  AddMenuTitle("Setup");
  AddMenuItem(553, "New/Clone Setup ...\tCmd+Shift+N");
  AddMenuItem(554, "Open Existing Setup ...\tCmd+O");
  AddMenuItem(555, "Save Current Setup\tCmd+S");
  AddMenuSeparator();
  // Item -4 is one of the ids the main loop treats as a request to end.
  AddMenuItem(-4, "Quit");
  AddMenuTitle("Reticles");
  BeginSubMenu("Mil-dot Reticles...");
  AddMenuItem(559, "Standard Half Mil-dot");
  EndSubMenu();
  AddMenuTitle("Display");
  AddMenuItem(362, "Tables");
  AddMenuItem(363, "Plots and Graphs");
  SetMenuItemChecked(550, 362, true);
  AddMenuTitle("Help");
  AddMenuItem(601, "Help Topics\tF1");

  // The -1 item is a title line with no command. The popup is shown on a right-click of canvas 85.
  NewPopupMenu(722);
  AddMenuItem(-1, "Plots ...");
  AddMenuSeparator();
  AddMenuItem(723, "Point of Impact");
  AddMenuItem(724, "Velocity");

  // Each key fires a MenuEvent with the given id in window 53. The main loop treats 2 (Escape) as
  // a request to end, and 602 (F2, KeyF1 + 1) opens the tool window. F1 shares 601 with Help
  // Topics and fires once.
  AddKeyShortcut(53, KeyReturn, 1);
  AddKeyShortcut(53, KeyEscape, 2);
  AddKeyShortcut(53, KeyTab, 15);
  AddKeyShortcut(53, KeyTab | KeyShift, 16);
  AddKeyShortcut(53, KeyReturn | KeyShift, 18);
  AddKeyShortcut(53, KeyF1, 601);
  AddKeyShortcut(53, KeyF1 + 1, 602);
  SetWindowHidden(53, false);
  ActivateWindow(53);
  ActivateGadget(0);
}

// Declared ahead because RunToolWindow prints event names before KindName is defined.
const char* KindName(int kind);

// A tool window with its own loop on the same queue; Escape or its close box
// ends it. The main window takes no input meanwhile.
void RunToolWindow() {
  // Built only on the first call. Later calls show the same window 54 again.
  if (!WindowExists(54)) {
    NewWindow(54, 0, 0, 260, 120, "Environment", WindowModal | WindowStartsHidden | WindowCentred, 53);
    CreateGadget(TextGadget, -1, 10, 10, 100, 20, "Temperature");
    CreateGadget(StringGadget, 60, 10, 32, 80, 25, "20.0", GadgetCentre);
    AddKeyShortcut(54, KeyEscape, 2);
    AddKeyShortcut(54, KeyReturn, 1);
  }
  SetWindowHidden(54, false);
  ActivateWindow(54);
  ActivateGadget(60);
  std::printf("tool shown\n");
  for (;;) {
    int kind = WaitForEvent();
    if (kind == SizeWindowEvent || kind == MoveWindowEvent) continue;
    std::printf("  tool loop: %s window %d gadget %d item %d text %s\n", KindName(kind), CurrentEventWindow(),
                CurrentEventGadget(), CurrentEventMenuItem(), GetGadgetText(60).c_str());
    std::fflush(stdout);
    // Both windows map Escape to id 2, so the window check keeps the main window's Escape from
    // ending this loop.
    bool escape = kind == MenuEvent && CurrentEventWindow() == 54 && CurrentEventMenuItem() == 2;
    if (escape || (kind == CloseWindowEvent && CurrentEventWindow() == 54)) break;
  }
  // Hidden instead of closed so the next F2 reuses it. Focus then goes back to the main window.
  SetWindowHidden(54, true);
  ActivateWindow(53);
  std::printf("tool closed\n");
}

// MoveWindowEvent and NoEvent fall to "other". Both loops skip move events before printing.
const char* KindName(int kind) {
  switch (kind) {
    case MenuEvent: return "menu";
    case CloseWindowEvent: return "close";
    case GadgetEvent: return "gadget";
    case SizeWindowEvent: return "size";
    case TimerEvent: return "timer";
    default: return "other";
  }
}

}  // namespace

int main(int argc, char** argv) {
  // InitPlatform must come before any window, font or hook is set up.
  InitPlatform(argc, argv);
  InstallMessageBoxDialog();
  BuildDemoWindow();
  if (argc >= 3 && std::strcmp(argv[1], "--screenshot") == 0) {
    // Twenty waits of up to 20 ms each, at most about 400 ms. A wait returns early whenever an
    // event arrives.
    for (int i = 0; i < 20; ++i) WaitForEvent(20);  // let the window system show it
    bool ok = SaveWindowScreenshot(53, argv[2]);
    std::printf("%s\n", ok ? "saved" : "failed");
    // Never returns, so screenshot mode never reaches the event loop. The exit status is 0 when
    // saved and 1 when saving failed.
    EndProcess(ok ? 0 : 1);
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    int kind = WaitForEvent();
    if (kind == SizeWindowEvent || kind == MoveWindowEvent) continue;
    std::printf("%s window %d gadget %d item %d sub %d focus %d\n", KindName(kind), CurrentEventWindow(),
                CurrentEventGadget(), CurrentEventMenuItem(), CurrentEventSubKind(), FocusedGadget(53));
    // Flushed after each line so that a reader on a pipe sees each event at once.
    std::fflush(stdout);
    if (kind == MenuEvent && CurrentEventMenuItem() == 602) {
      RunToolWindow();
      continue;  // the current event is now the tool loop's last one
    }
    // A right-click on the canvas shows popup 722 at the mouse. The chosen item arrives later as a
    // MenuEvent.
    if (kind == GadgetEvent && CurrentEventGadget() == 85 && CurrentEventSubKind() == RightClick) {
      ShowPopupMenu(722, WindowHandle(53));
    }
    // Ends on a close box, the Escape shortcut (id 2) or Quit (id -4).
    if (kind == CloseWindowEvent || (kind == MenuEvent && (CurrentEventMenuItem() == 2 || CurrentEventMenuItem() == -4))) break;
  }
  EndProcess(0);
}
