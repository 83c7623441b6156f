// The real-size prints (scope tape, scope-cap label and page, calibration target) on a
// printable area too small for them: each is refused with "Print Error" and no page at
// all goes to the printer (no blank sheet).
#include <gtest/gtest.h>

#include <string>

#include "app/main_window.h"
#include "app/services.h"
#include "engine/reticle_config.h"
#include "platform/base/files.h"
#include "tests/panels/graphics/common/graphics_fixture.h"

namespace {

class RealSizePrintTest : public GraphicsPanelTest {};

TEST_F(RealSizePrintTest, ARefusedPrintSendsNoPage) {
  const struct {
    const char* name;
    double margin;  // inches each side of an 8.5 x 11-in page
    void (*draw)();
    void (*print)();
  } cases[] = {
      {"tape", 1.5, DrawScopeTapePanel, PrintScopeTape},  // 7.78 in on 5.5
      {"label", 2.75, DrawScopeCapLabelPanel, [] { PrintPanelImage(CanScopeCap); }},  // 3.64 on 3.0
      {"page", 2.75, DrawScopeCapLabelPanel, PrintScopeCapPage},                       // 3.14 on 3.0
      {"target", 1.0, [] {}, PrintCalibrationTarget},                                  // 7.35 on 6.5
  };
  BuildMainWindow();
  ResizeGadget(ConPanelArea, Keep, Keep, 1000, 700);
  ResizeGadget(ConScopeTape, Keep, Keep, 1000, 700);
  ResizeGadget(ConScopeCapCanvases, Keep, Keep, 1000, 700);
  ::Setup.ST_DIA = 2.0f;
  Reticle.SCD = 3.0f;
  for (const auto& c : cases) {
    ShownMessages.clear();
    c.draw();
    const std::string pdf = home.path + c.name + "-refused.pdf";
    SetPrinterPdfOutput(pdf, c.margin);
    c.print();
    SetPrinterPdfOutput("");
    ASSERT_EQ(ShownMessages.size(), 1u) << c.name;
    EXPECT_EQ(ShownMessages[0].title, "Print Error") << c.name;
    EXPECT_NE(ShownMessages[0].text.find("prints at its real size"), std::string::npos) << ShownMessages[0].text;
    EXPECT_FALSE(FileExists(pdf)) << c.name << ": a blank page went to the printer";
  }
}

}  // namespace
