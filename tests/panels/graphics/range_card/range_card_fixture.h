// Start of the range card's tests: the graphic panels' start ("177 Airgun.dat" solved
// with reticle 0), the default reverse columns, the front side only, and the card's
// date fixed at 07/03/26.
#pragma once

#include "data/options.h"
#include "panels/graphics/range_card/range_card.h"
#include "tests/panels/graphics/common/graphics_fixture.h"

inline DateRecord RangeCardTestDate() {
  DateRecord d;
  d.year = 2026, d.month = 3, d.day = 7;
  return d;
}

class RangeCardFixture : public GraphicsPanelTest {
 protected:
  void SetUp() override {
    GraphicsPanelTest::SetUp();
    RangeCardClock = RangeCardTestDate;
    CustomColumns = DefaultCustomColumns;
    PanelState.ShowPage = 0;
  }
  void TearDown() override {
    RangeCardClock = CurrentDate;
    GraphicsPanelTest::TearDown();
  }
};
