// Stand-ins for the display panels and tool windows not yet in the program.
// Each real operation replaces its stand-in here: delete the stand-in's
// definition when the subsystem that owns it lands.
#include <string>

#include "app/main_window.h"
#include "app/menus.h"
#include "app/services.h"
#include "app/title.h"
#include "data/options.h"
#include "platform/base/message.h"
#include "platform/qt/gui.h"

namespace {

constexpr int NameFont = 19;  // Helvetica 17

// An empty canvas with the panel's name in its middle, shown.
void DrawPanelName(int canvas, int64_t panel) {
  if (BeginCanvasDrawing(canvas)) {
    const int width = DrawingWidth();
    const int height = DrawingHeight();
    DrawBox(0, 0, width, height, 16777215);
    SetDrawingFont(FontHandle(NameFont));
    SetDrawingMode(DrawingModeTransparent);
    const std::string& name = PanelNames[panel];
    DrawTextAt((width - TextWidth(name)) / 2, (height - TextHeight(name)) / 2, name, 0);
    EndDrawing();
  }
  HideGadget(canvas, false);
}

void NotAvailable(const std::string& tool) {
  ShowMessageBox(tool, "\r" + tool + " is not available yet.", 0);
}

}  // namespace

// ---- Tables and summary -----------------------------------------------------

// ---- Reticle and scope graphics -----------------------------------------------
void DrawRangeCardPanel() {
  DrawPanelName(CanCardFront, 5);
  UpdateMenuChecks();
}
void BuildRangeCardColumnsDialog() {}
void RangeCardColumnsDialog() { NotAvailable("Reverse Panel Columns"); }
void PrintRangeCard() { NotAvailable("Range card printing"); }

// ---- Tools and editors --------------------------------------------------------
