// From a typed muzzle velocity to the painted panel, the whole way a user waits for:
// the program started offscreen on a built-in setup in a 1400 x 900 window, the
// velocity's characters and Return posted to the field through the window system's
// event queue, the passes of the event loop that take them (the commit, the
// recalculation, the refresh), and the queue worked until the current panel has been
// painted. Two velocities take turns, so every entry integrates anew.
//
// recalc_ms is the recalculation's share of an entry, as it times itself (whole ms).
// Recalc/<setup> times the recalculation alone (RecalculateAll from scratch) on the
// records the started program holds, so that both read side by side:
//   build/bench/tolv-bench --benchmark_filter='Typed/|Recalc/[0-9]'
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/event_loop.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "app/refresh.h"
#include "app/startup.h"
#include "data/options.h"
#include "data/paths.h"
#include "data/preferences.h"
#include "engine/recalc.h"
#include "engine/state.h"
#include "engine/timing.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "platform/base/files.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"

namespace {

struct TypedSetup {
  const char* name;  // in the benchmark's name
  const char* file;  // the built-in setup
};

constexpr TypedSetup kTypedSetups[] = {{"177Airgun", "177 Airgun.dat"}, {"22LRHV", "22 LR HV.dat"}};

struct TypedPanel {
  const char* name;
  int64_t tab;    // PanelTab
  int container;  // the gadget that holds everything the panel shows
};

constexpr TypedPanel kTypedPanels[] = {
    {"Tables", 0, ConTables}, {"Plots", 1, ConPlots}, {"ReticleDetails", 2, ConReticle}, {"RangeCard", 5, ConRangeCard}};

QWidget* WidgetOfGadget(int gadget) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QWidget* w : QApplication::allWidgets()) {
    const QVariant number = w->property("tolvGadget");
    if (number.isValid() && number.toInt() == gadget) return w;
  }
  return nullptr;
}

// Notes a paint of the watched widget or of any widget inside it.
class PaintWatch : public QObject {
 public:
  QWidget* watched = nullptr;
  bool painted = false;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched != nullptr) {
      auto* widget = qobject_cast<QWidget*>(receiver);
      if (widget != nullptr && (widget == watched || watched->isAncestorOf(widget))) painted = true;
    }
    return false;
  }
};

// Every queued event handled, the way the loop would between two entries.
void WorkQueue() {
  for (int round = 0; round < 5; ++round) {
    QCoreApplication::processEvents();
    while (RunEventLoopPass(0) != NoEvent) {
    }
  }
}

std::string& StartedSetup() {
  static std::string file;
  return file;
}

// A private home folder with the built-in files and a preferences file that names the
// setup and asks for a quiet start (no splash window, no version check) in a 1400 x 900
// window on Tables; every other preference keeps its default.
bool WritePreferencesFor(const TypedSetup& s) {
  static std::string home;
  if (home.empty()) {
    char pattern[] = "/tmp/tolv-bench-typed-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    home = std::string(pattern) + "/";
    std::atexit([] { std::filesystem::remove_all(home); });
  }
  setenv("HOME", home.c_str(), 1);
  if (ProvisionBuiltInFilesAt(home) < 0 || !MakeFolderPath(AppPaths.PrefsFolder)) return false;
  const std::string text = std::string("\xEF\xBB\xBF\nsetupFileName$ = ") + s.file +
                           "\nAutoLogoCheck = 0\nAutoUpdateCheck = 0\nappWidth = 1400\nappHeight = 900\nPanelTab = 0\n";
  return WriteFileBytes(AppPaths.PrefsFolder + PreferencesFileName, text);
}

// The program started on the setup, once per setup in a row.
bool StartProgramOn(const TypedSetup& s) {
  if (StartedSetup() == s.file && WindowExists(MainWindow)) return true;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (!InitPlatform()) return false;
  // a drawing bench's hidden window, or the program on the other setup
  EndPlatform();
  StartedSetup().clear();
  UseScriptedDialogs(true);
  if (!WritePreferencesFor(s) || !StartUp(0, nullptr)) return false;
  ResizeWindow(MainWindow, Keep, Keep, 1400, 900);
  WorkQueue();
  StartedSetup() = s.file;
  return true;
}

void ShowPanel(const TypedPanel& p) {
  PanelState.PanelTab = p.tab;
  LayoutPanels();
  RefreshMainWindow(0);
  ActivateGadget(GadMV);
  WorkQueue();
}

// The velocity as the user types it in the field's unit.
std::string VelocityText(float mv) {
  std::string text;
  FormatInUnit(VelocityUnits, UnitCount(VelocityUnits), GetGadgetState(SelMV), mv, text);
  return text;
}

void PostKey(QWidget* target, int key, const QString& text) {
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

void Typed(benchmark::State& state, const TypedSetup& s, const TypedPanel& p) {
  if (!StartProgramOn(s)) {
    state.SkipWithError("the offscreen desktop or the built-in files are not available");
    return;
  }
  ShowPanel(p);
  QWidget* field = WidgetOfGadget(GadMV);
  PaintWatch watch;
  watch.watched = WidgetOfGadget(p.container);
  if (field == nullptr || watch.watched == nullptr) {
    state.SkipWithError("the velocity field or the panel is missing");
    return;
  }
  qApp->installEventFilter(&watch);
  const float first = Setup.MV;
  const std::string texts[] = {VelocityText(first + 20.0f), VelocityText(first)};
  int64_t entry = 0;
  double recalculating = 0.0;  // ms, the recalculation's own share as it times itself
  for (auto _ : state) {
    state.PauseTiming();
    SetGadgetText(GadMV, "");
    WorkQueue();
    watch.painted = false;
    state.ResumeTiming();
    for (char c : texts[entry++ % 2]) PostKey(field, c, QString(QChar(c)));
    PostKey(field, Qt::Key_Return, "\r");
    while (RunEventLoopPass(-1) != MenuEvent) {
    }
    // painted, and painted for good: a round that paints the panel again (a view that
    // lays itself out as it paints and asks for another paint) counts as well
    QElapsedTimer waited;
    waited.start();
    do {
      QCoreApplication::processEvents();
    } while (!watch.painted && waited.elapsed() < 2000);
    while (watch.painted) {
      watch.painted = false;
      QCoreApplication::processEvents();
    }
    if (waited.elapsed() >= 2000) {
      state.SkipWithError("the panel was not painted");
      break;
    }
    recalculating += static_cast<double>(TimingRecord[8]);
  }
  state.counters["recalc_ms"] = benchmark::Counter(recalculating, benchmark::Counter::kAvgIterations);
  qApp->removeEventFilter(&watch);
  // the program keeps the velocity it started with for the next case
  Setup.MV = first;
  RecalcPending = 1;
  EndOfPass();
  WorkQueue();
}

// The recalculation alone, everything integrated anew, on the started program's records.
void RecalcOf(benchmark::State& state, const TypedSetup& s) {
  if (!StartProgramOn(s)) {
    state.SkipWithError("the offscreen desktop or the built-in files are not available");
    return;
  }
  const SetupState setup = Setup;
  const Conditions conditions = Cond;
  for (auto _ : state) {
    Setup = setup;
    Cond = conditions;
    ForgetLaunchResults();
    RecalculateAll();
    benchmark::DoNotOptimize(Traj.MaxValidRange);
  }
  RefreshMainWindow(1);
}

const bool kTypedRegistered = [] {
  for (const TypedSetup& s : kTypedSetups) {
    benchmark::RegisterBenchmark((std::string("Recalc/") + s.name).c_str(), RecalcOf, s)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (const TypedPanel& p : kTypedPanels) {
      benchmark::RegisterBenchmark((std::string("Typed/") + s.name + "/" + p.name).c_str(), Typed, s, p)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  return true;
}();

}  // namespace
