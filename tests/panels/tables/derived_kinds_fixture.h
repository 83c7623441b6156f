// The Tables panel fixture with the tables the refresh derives before every drawing:
// the stringing, the range envelope and the point-blank ranges of the default setup
// (or of "177 Airgun.dat").
#pragma once

#include <string>
#include <vector>

#include "engine/envelope.h"
#include "engine/pbr.h"
#include "engine/stringing.h"
#include "tests/panels/tables/tables_fixture.h"

class DerivedKindsTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    Derive();
  }

  // The refresh's recalculation and stringing.
  static void Derive() {
    SolveTrajectory(0.0f);
    ComputePbrTable();
    ComputeRangeEnvelope();
    ComputeStringing();
  }

  // The values "177 Airgun.dat" holds where they differ from the default setup: zeroed
  // at 31.8 yd, 1.6 in sight height, target at 50 yd, 6.92x kept for a fixed scope
  // (the second-focal-plane scope stays at 10x).
  static void Use177AirgunSetup() {
    ::Setup.ZR = 31.8f;
    ::Setup.SH = 1.6f;
    ::Setup.TR = 50.0f;
    ::Setup.FMAG = 6.92f;
    ::Setup.BL = 12.5f;
    Derive();
  }

  // The table of a kind in yards, inches and ft/s (metric: metres, mm and m/s, or Mach
  // with velocity 2), with ExtraDecimals as given.
  TableLines BuildKind(int64_t kind, bool metric = false, int64_t extra = 0, int64_t velocity = 1) {
    Units = DefaultUnits;
    if (metric) {
      Units.StateTR = 2;
      Units.StateSH = 2;
      Units.StateIZ = 2;
      Units.StateMV = velocity;
    }
    PanelState.TableType = kind;
    PanelState.ExtraDecimals = extra;
    return Build();
  }

  // Golden lines: the whole header and the first body lines after the blank first one.
  static void ExpectStart(const TableLines& lines, const std::vector<std::string>& header,
                          const std::vector<std::string>& firstBody) {
    EXPECT_EQ(lines.header, header);
    ASSERT_GT(lines.body.size(), firstBody.size());
    EXPECT_EQ(lines.body[0], "");
    for (size_t i = 0; i < firstBody.size(); ++i) EXPECT_EQ(lines.body[i + 1], firstBody[i]) << "body line " << i + 1;
  }
};
