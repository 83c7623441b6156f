// A decimal comma reads as a point in every field of the main window's input panel, by
// the same field procedure as the tool windows' fields: each text typed with commas and
// taken by Return reaches what the same text with points reaches ("29,71" as "29.71"; a
// text with two commas, or a comma and a point, as "1.2.3", which reads 1.2).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/refresh.h"
#include "data/options.h"
#include "data/preferences.h"
#include "engine/state.h"
#include "engine/units.h"
#include "tests/app/program_outcome.h"

namespace {

class MainWindowCommaTest : public ProgramTest {
 protected:
  // The input panel's fields first to last (0 is the muzzle velocity, 15 the sight base),
  // each text typed twice.
  void ExpectCommasReadAsPoints(int first, int last) {
    StartQuietly();
    if (HasFatalFailure()) return;
    const SetupState setup = ::Setup;
    const Conditions cond = Cond;
    const UnitSelections units = Units;
    std::vector<int> fields;
    for (int g = GadMV; g <= GadSB; ++g) fields.push_back(g);  // every field's text is compared
    const char* const texts[] = {"29,71", "-0,701", "3,4928", "590,4", "12,7", "1,2,3", "1,2.3"};
    int typed = 0;
    for (int field = first; field <= last; ++field) {
      for (const char* comma : texts) {
        std::string point = comma;
        std::replace(point.begin(), point.end(), ',', '.');
        SCOPED_TRACE("field " + std::to_string(field) + ", typed " + comma);
        Outcome outcomes[2];
        for (int run = 0; run < 2; ++run) {
          ::Setup = setup, Cond = cond, Units = units;
          ShowSetupSelections();
          RefreshMainWindow(1);
          RunQueuedPasses();
          Messages.clear();
          TypeAndCommit(field, run == 0 ? comma : point);
          outcomes[run] = TakeOutcome(MainWindow, fields);
        }
        ++typed;
        ExpectSameOutcome(outcomes[1], outcomes[0], "typed with points", "typed with commas");
      }
    }
    EXPECT_EQ(typed, (last - first + 1) * 7);
  }
};

// Four suites of four fields each, to keep each run short.
class MainWindowCommaInFields0To3 : public MainWindowCommaTest {};
class MainWindowCommaInFields4To7 : public MainWindowCommaTest {};
class MainWindowCommaInFields8To11 : public MainWindowCommaTest {};
class MainWindowCommaInFields12To15 : public MainWindowCommaTest {};

TEST_F(MainWindowCommaInFields0To3, EveryFieldReadsACommaAsAPoint) { ExpectCommasReadAsPoints(0, 3); }
TEST_F(MainWindowCommaInFields4To7, EveryFieldReadsACommaAsAPoint) { ExpectCommasReadAsPoints(4, 7); }
TEST_F(MainWindowCommaInFields8To11, EveryFieldReadsACommaAsAPoint) { ExpectCommasReadAsPoints(8, 11); }
TEST_F(MainWindowCommaInFields12To15, EveryFieldReadsACommaAsAPoint) { ExpectCommasReadAsPoints(12, GadSB); }

}  // namespace
