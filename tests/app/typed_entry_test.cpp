// A value typed and committed with Return, through the queue, against the same entry
// worked step by step: the field's handler, the refresh without recalculation, then the
// end of the pass with the zero-range limit integrated on its own, the trajectory, the
// point-blank table and the envelope solved one after the other, the refresh and the
// layout. The program takes a shorter way (one refresh, the recalculation side by side);
// every result, every field text and the title must come out the same, bit for bit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/input_fields.h"
#include "app/layout.h"
#include "data/projectile_db.h"
#include "engine/derived.h"
#include "engine/derived_tables.h"
#include "engine/envelope.h"
#include "engine/pbr.h"
#include "engine/scope.h"
#include "engine/trajectory.h"
#include "shell_test_home.h"

namespace {

struct Snapshot {
  TrajectoryResults traj;
  DerivedTables derived;
  SetupState setup;
  Conditions cond;
  float targetPoI;
  std::vector<std::string> texts;  // the input panel's fields 0 to 19
  std::string title;
};

// On the heap: the per-yard arrays are large.
std::unique_ptr<Snapshot> Take() {
  auto s = std::make_unique<Snapshot>();
  s->traj = Traj;
  s->derived = Derived;
  s->setup = ::Setup;
  s->cond = Cond;
  s->targetPoI = TargetPoI;
  for (int g = 0; g <= 19; ++g) s->texts.push_back(GetGadgetText(g));
  s->title = GetWindowTitle(MainWindow);
  return s;
}

void Restore(const Snapshot& s) {
  Traj = s.traj;
  Derived = s.derived;
  ::Setup = s.setup;
  Cond = s.cond;
  TargetPoI = s.targetPoI;
  for (int g = 0; g <= 19; ++g) SetGadgetText(g, s.texts[static_cast<size_t>(g)]);
}

template <typename T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SameFloats(const float* a, const float* b, int64_t last) {
  return last < 0 || std::memcmp(a, b, static_cast<size_t>(last + 1) * sizeof(float)) == 0;
}

void ExpectSame(const Snapshot& quick, const Snapshot& steps) {
  const TrajectoryResults& q = quick.traj;
  const TrajectoryResults& s = steps.traj;
#define TOLV_SAME(f) EXPECT_TRUE(SameBits(q.f, s.f)) << #f
  TOLV_SAME(TrajHeight);
  TOLV_SAME(TrajVelocity);
  TOLV_SAME(TrajTime);
  TOLV_SAME(TrajDwellTime);
  TOLV_SAME(TrajWindDrift);
  TOLV_SAME(TrajPartialDrift);
  TOLV_SAME(TrajSpinDrift);
  TOLV_SAME(TrajPoI);
  TOLV_SAME(TrajImpactAngle);
  TOLV_SAME(TrajHorizAccel);
  TOLV_SAME(TrajVertAccel);
  TOLV_SAME(TrajHorizVelocity);
  TOLV_SAME(TrajVertVelocity);
  TOLV_SAME(TrajStepInches);
  TOLV_SAME(TrajTimeStepMs);
  TOLV_SAME(MaxValidRange);
  TOLV_SAME(ApogeeRange);
  TOLV_SAME(ApogeeHeight);
  TOLV_SAME(MoaPeakRange);
  TOLV_SAME(NearZeroRange);
  TOLV_SAME(FarZeroRange);
  TOLV_SAME(ZeroIsFar);
  TOLV_SAME(NearPbr);
  TOLV_SAME(FarPbr);
  TOLV_SAME(LaunchAngleMoA);
  TOLV_SAME(LosLodRange);
  TOLV_SAME(ReticleRange);
  TOLV_SAME(MaxZeroRange);
#undef TOLV_SAME
  // the varied loads up to their own last yards: beyond them the arrays hold whatever
  // an earlier integration left, which nothing reads
  const auto last = [&quick](int row) { return static_cast<int64_t>(quick.derived.StringingTable[row][4]); };
  EXPECT_TRUE(SameFloats(q.TrajStringLow, s.TrajStringLow, last(1))) << "TrajStringLow";
  EXPECT_TRUE(SameFloats(q.TrajStringHigh, s.TrajStringHigh, last(2))) << "TrajStringHigh";
  EXPECT_TRUE(SameFloats(q.TrajStringWork, s.TrajStringWork, std::max(last(1), last(2)))) << "TrajStringWork";
  EXPECT_TRUE(SameBits(quick.derived.ReticleMarkRanges, steps.derived.ReticleMarkRanges));
  EXPECT_TRUE(SameBits(quick.derived.RangeEnvelope, steps.derived.RangeEnvelope));
  EXPECT_TRUE(SameBits(quick.derived.PbrTable, steps.derived.PbrTable));
  EXPECT_TRUE(SameBits(quick.derived.StringingTable, steps.derived.StringingTable));
  for (float SetupState::*f : {&SetupState::MV, &SetupState::BC, &SetupState::ZR, &SetupState::TR, &SetupState::SH,
                               &SetupState::IZ, &SetupState::MAG, &SetupState::SMAG, &SetupState::DOTS,
                               &SetupState::MOAT}) {
    EXPECT_TRUE(SameBits(quick.setup.*f, steps.setup.*f)) << quick.setup.*f << " vs " << steps.setup.*f;
  }
  EXPECT_TRUE(SameBits(quick.cond.MVV, steps.cond.MVV));
  EXPECT_TRUE(SameBits(quick.cond.BCVAR, steps.cond.BCVAR));
  EXPECT_TRUE(SameBits(quick.cond.WS, steps.cond.WS));
  EXPECT_TRUE(SameBits(quick.targetPoI, steps.targetPoI));
  EXPECT_EQ(quick.texts, steps.texts);
  EXPECT_EQ(quick.title, steps.title);
}

struct Entry {
  const char* what;
  int field;
  const char* text;
  void (*read)();
  void (*before)();  // the state the entry starts from
};

void Nothing() {}

// A zero range close to the limit of the load, and a far target: a much slower load
// then has a lower limit and a shorter flight.
void FarZeroAndTarget() {
  ::Setup.ZR = 0.95f * ComputeMaxZeroRange();
  RefreshMainWindow(1);
  ::Setup.TR = static_cast<float>(Traj.MaxValidRange);
  RefreshMainWindow(1);
}

// A BC spread that a lower BC must cut down.
void WideBcSpread() {
  Cond.BCVAR = 0.25f * ::Setup.BC;
  RefreshMainWindow(0);
}

// The entry step by step, as the loop's parts were first written down.
void StepByStep(const Entry& e) {
  ActivateGadget(e.field);
  SetGadgetText(e.field, e.text);
  e.read();
  if (e.field == GadBC) UpdateProjectileDbFromSetup();
  RefreshMainWindow(0);
  Traj.MaxZeroRange = ComputeMaxZeroRange();
  if (::Setup.ZR > Traj.MaxZeroRange) ::Setup.ZR = Traj.MaxZeroRange;
  if (::Setup.TR > static_cast<float>(Traj.MaxValidRange)) ::Setup.TR = static_cast<float>(Traj.MaxValidRange);
  SelectEffectiveMag();
  SolveTrajectory(0.0f);
  ComputePbrTable();
  ComputeRangeEnvelope();
  RefreshMainWindow(0);
  LayoutPanels();
}

class TypedEntryTest : public ProgramTest {};

TEST_F(TypedEntryTest, ResultsAsTheStepByStepEntry) {
  const Entry entries[] = {
      {"a faster load", GadMV, "900", ReadMuzzleVelocity, Nothing},
      {"a lower BC", GadBC, "0.015", ReadBc, WideBcSpread},
      {"a higher sight", GadSH, "2.25", ReadSightHeight, Nothing},
      {"more wind", GadWS, "17.5", ReadWindSpeed, Nothing},
      {"another wind angle", GadWA, "45", ReadWindAngle, Nothing},
      {"a slow load past the zero-range limit and the target", GadMV, "300", ReadMuzzleVelocity, FarZeroAndTarget},
  };
  for (const int64_t panel : {0, 1, 5}) {
    for (const Entry& e : entries) {
      SCOPED_TRACE(std::string(e.what) + ", panel " + std::to_string(panel));
      StartQuietly();
      PanelState.PanelTab = panel;
      LayoutPanels();
      RefreshMainWindow(0);
      e.before();
      const auto start = Take();
      TypeAndCommit(e.field, e.text);
      EXPECT_EQ(FocusedGadget(MainWindow), e.field);
      const auto quick = Take();
      Restore(*start);
      StepByStep(e);
      const auto steps = Take();
      ExpectSame(*quick, *steps);
      if (e.before == FarZeroAndTarget) {
        EXPECT_LT(quick->setup.ZR, start->setup.ZR);  // the limit pulled the zero range back
        EXPECT_LT(quick->setup.TR, start->setup.TR);  // and the shorter flight the target
      }
      EndPlatform();
    }
  }
}

// Containers, option boxes, lists and labels (every QFrame) hidden while the filter is
// installed; the canvases are their drawers' business.
class HideWatch : public QObject {
 public:
  QSet<QWidget*> hidden;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::Hide) {
      if (auto* frame = qobject_cast<QFrame*>(receiver)) hidden.insert(frame);
    }
    return false;
  }
};

// A layout that hides what it shows again makes the window paint all of it twice: the
// panel on show, its option boxes, lists and side tables stay shown through the end of a
// pass that recalculates.
TEST_F(TypedEntryTest, ARefreshHidesNothingItShows) {
  StartQuietly();
  DisplayOptions.ShowAuxTable = 1;
  for (int64_t panel = 0; panel <= 10; ++panel) {
    SCOPED_TRACE("panel " + std::to_string(panel));
    PanelState.PanelTab = panel;
    PanelState.TableType = 9;  // the stringing table with its box
    PanelState.PlotType = 10;  // the stringing plot with its box
    LayoutPanels();
    RefreshMainWindow(0);
    HideWatch watch;
    qApp->installEventFilter(&watch);
    ::Setup.MV += 10.0f;
    RecalcPending = 1;
    EndOfPass();
    qApp->removeEventFilter(&watch);
    for (QWidget* w : watch.hidden) {
      EXPECT_FALSE(w->isVisible()) << w->metaObject()->className() << " gadget "
                                   << w->property("tolvGadget").toInt() << " was hidden and shown again";
    }
  }
}

}  // namespace
