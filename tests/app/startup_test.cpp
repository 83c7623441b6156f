// Start-up and shutdown: the first run on an empty home folder, the setup fallback,
// the splash wait that keeps the user's input, and a change that survives a restart
// only when the user says Yes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "app/event_loop.h"
#include "app/input_fields.h"
#include "app/kept_changes.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "data/projectile_db.h"
#include "data/setup_file.h"
#include "engine/state.h"
#include "engine/static_tables.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "platform/base/clock.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "shell_test_home.h"
#include "tools/projectile_select/gui/select_projectile_window.h"
#include "tests/data/settle_at_once.h"
#include "tests/app/shell_fixture.h"

namespace {

using StartupTest = ProgramTest;

TEST_F(StartupTest, FirstStartOnAnEmptyHomeFolder) {
  // no preferences at all: the splash window shows, and an Escape typed meanwhile is kept
  PostMenuEvent(MainWindow, ShortcutQuit);
  const int64_t before = MillisecondsElapsed();
  ASSERT_TRUE(StartUp(0, nullptr));
  EXPECT_GT(MillisecondsElapsed() - before, 2000);
  EXPECT_TRUE(IsWindowHidden(SplashWindow));
  EXPECT_FALSE(IsWindowHidden(MainWindow));
  EXPECT_EQ(::Setup.setupFileName, "177 Airgun.dat");
  for (const char* name : BuiltInSetupNames) {
    EXPECT_TRUE(FileExists(AppPaths.DataFolder + name)) << name;
  }
  EXPECT_NE(Title().find("177 Airgun"), std::string::npos) << Title();
  EXPECT_EQ(Title().find(" *"), std::string::npos);
  EXPECT_FALSE(SetupChanged());
  EXPECT_GE(RecalculationCount, 1);
  EXPECT_GT(Traj.MaxValidRange, 0);
  EXPECT_EQ(AppPaths.UserPath.back(), '/');
  // the Escape is still queued (with what the window system raised while the window
  // was shown) and ends the program
  bool quit = false;
  for (int pass = 0; pass < 10 && QueuedEventCount() > 0 && !quit; ++pass) {
    RunEventLoopPass(100);
    quit = QuitRequested == 1;
  }
  EXPECT_TRUE(quit);
}

TEST_F(StartupTest, MissingSetupFallsBackWithoutReplacingTheUsersOwn) {
  WriteQuietPreferences();
  // the user's own edited "177 Airgun.dat" must be loaded as it is
  const std::string path = AppPaths.DataFolder + "177 Airgun.dat";
  std::string text;
  ASSERT_TRUE(ReadFileBytes(path, text));
  const size_t at = text.find("\nMV = ");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, text.find('\n', at + 1) - at, "\nMV = 812.5");
  ASSERT_TRUE(WriteFileBytes(path, text));
  ::Setup.setupFileName = "Gone Away.dat";
  ASSERT_TRUE(SavePreferences());

  ASSERT_TRUE(StartUp(0, nullptr));
  EXPECT_EQ(::Setup.setupFileName, "177 Airgun.dat");
  EXPECT_FLOAT_EQ(::Setup.MV, 812.5f);
  for (const RecordedMessage& m : Messages) ADD_FAILURE() << m.title << ": " << m.text;
}

TEST_F(StartupTest, MissingFallbackSetupIsWrittenFromTheBuiltInCopy) {
  WriteQuietPreferences();
  std::filesystem::remove(AppPaths.DataFolder + "177 Airgun.dat");
  EXPECT_EQ(ChooseStartupSetup("Nowhere.dat"), "177 Airgun.dat");
  EXPECT_TRUE(FileExists(AppPaths.DataFolder + "177 Airgun.dat"));
  // a name that could leave the Data folder is no setup name
  EXPECT_EQ(ChooseStartupSetup("../Prefs/TOLV.prefs"), "177 Airgun.dat");
  EXPECT_EQ(ChooseStartupSetup("22 LR HV.dat"), "22 LR HV.dat");
}

TEST_F(StartupTest, ShutdownCountsTheRunAndWritesThePreferences) {
  StartQuietly();
  const int64_t runs = AppSettings.NRUNS;
  SetGadgetState(SelMV, 1);  // the selector's entry is what the preferences keep
  ShutDown();
  EXPECT_TRUE(IsWindowHidden(MainWindow));
  AppSettings = DefaultAppSettings;
  Units = DefaultUnits;
  LoadPreferences();
  EXPECT_EQ(AppSettings.NRUNS, runs + 1);
  EXPECT_EQ(Units.StateMV, 1);
}

// A run counter at its largest value, with the Summary (which shows the runs) in front:
// the start and the quit count without wrapping, and the counter stays at its largest.
TEST_F(StartupTest, RunCounterAtItsLargestValueStaysThere) {
  WriteQuietPreferences();
  AppSettings.NRUNS = INT64_MAX;
  PanelState.PanelTab = 10;  // Summary
  ASSERT_TRUE(SavePreferences());
  ASSERT_TRUE(StartUp(0, nullptr));
  EXPECT_EQ(AppSettings.NRUNS, INT64_MAX);
  ShutDown();
  AppSettings = DefaultAppSettings;
  LoadPreferences();
  EXPECT_EQ(AppSettings.NRUNS, INT64_MAX);
}

// The many loads of the projectile database during a start (the setup's projectile, the
// database itself, the refreshes) read its file once; the rest look at its stamp only.
TEST_F(StartupTest, StartReadsTheProjectileDatabaseOnce) {
  WriteQuietPreferences();
  AppSettings.AutoUpdateDB = 1;  // the setup load takes the projectile from the database too
  ASSERT_TRUE(SavePreferences());
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, ProjectileDbPath().c_str(), old, 0), 0);
  LetTheWrittenFileSettle();
  const int64_t before = ProjectileDbReadCount();
  ASSERT_TRUE(StartUp(0, nullptr));
  EXPECT_EQ(ProjectileDbReadCount() - before, 1);
  for (const RecordedMessage& m : Messages) ADD_FAILURE() << m.title << ": " << m.text;
}

// A Close held while another program's write settles is written by the main window's
// timer once the file has held still, with no action of the user's: the event loop's pass
// that takes the timer's event looks again. The timer runs only while the save is held:
// an idle program, before and after, has nothing that wakes it.
TEST_F(StartupTest, TheMainWindowsTimerWritesAHeldClose) {
  StartQuietly();
  EXPECT_FALSE(WindowTimerRunning(MainWindow, ProjectileDbTimer)) << "an idle program woken for nothing";
  // TOLV's clock from the real moment, moved on only by the test: however long the window
  // takes to open and close, the file settles when the test says
  const int64_t start = projectile_file::SteadyClockNs() - SettleClockAheadNs();
  ProjectileSettleClock.now = [start] { return start + SettleClockAheadNs(); };
  // and the window's own waits for the file pass none: it is still settling when the list goes
  ProjectileSettleClock.wait = [](int64_t) {};
  std::string theirs;
  ASSERT_TRUE(ReadFileBytes(ProjectileDbPath(), theirs));
  theirs += "1\tTheirs\t0.177\t9.00\t0.0200\tGA2\n";
  ASSERT_TRUE(WriteFileBytes(ProjectileDbPath(), theirs));  // another program's write, a moment ago
  // Select Projectile from the menu; a record changed in it, then its close box
  FlushEvents();  // what the start's window raised
  PostMenuEvent(MainWindow, ItemAllProjectiles);
  WhenIdle([] {
    const int64_t i = FindProjectile("JSB Exact", 0.177);
    if (i >= 0) ProjectileDb.DbWeight[i] = 8.55f;
    PostCloseWindowEvent(SelectProjectileWindow);
  });
  RunEventLoopPass(100);
  ASSERT_TRUE(IsWindowHidden(SelectProjectileWindow));
  ASSERT_TRUE(ProjectileDbOwed());  // the Close: held
  EXPECT_TRUE(WindowTimerRunning(MainWindow, ProjectileDbTimer));
  LetTheWrittenFileSettle();
  // the timer's events, whenever they come; a timer that never ticks fails here, late
  const int64_t bound = MillisecondsElapsed() + 20000;
  while (ProjectileDbOwed() && MillisecondsElapsed() < bound) RunEventLoopPass(100);
  EXPECT_FALSE(ProjectileDbOwed());
  EXPECT_FALSE(WindowTimerRunning(MainWindow, ProjectileDbTimer)) << "still woken once the save is written";
  std::string written;
  ASSERT_TRUE(ReadFileBytes(ProjectileDbPath(), written));
  EXPECT_NE(written.find("1\tJSB Exact\t0.177\t8.55\t"), std::string::npos);
  EXPECT_NE(written.find("1\tTheirs\t0.177\t9.00\t"), std::string::npos);
  for (const RecordedMessage& m : Messages) ADD_FAILURE() << m.title << ": " << m.text;
}

// Types a muzzle velocity, quits answering `answer`, starts again: the velocity found.
float VelocityAfterRestart(ProgramTest& t, int answer) {
  t.StartQuietly();
  const std::string energyBefore = GetGadgetText(GadKE);
  t.TypeAndCommit(GadMV, "900");
  EXPECT_FLOAT_EQ(::Setup.MV, 900.0f);
  EXPECT_NE(GetGadgetText(GadKE), energyBefore);  // the window shows new numbers
  MessageAnswers.push_back(answer);
  PostCloseWindowEvent(MainWindow);
  RunEventLoopPass(100);
  EXPECT_EQ(QuitRequested, 1);
  ShutDown();
  EndPlatform();
  EXPECT_TRUE(StartUp(0, nullptr));
  return ::Setup.MV;
}

// A start writes a built-in reticle file only when it is missing or its bytes are not
// what the program would write: a second start leaves the files and their times alone,
// and brings back a deleted or edited one. A text that differs only in the date of its
// last line (written on another day) counts as unchanged.
TEST_F(StartupTest, ASecondStartWritesOnlyTheBuiltInReticleFilesThatChanged) {
  const auto withoutDate = [](const std::string& text) { return text.substr(0, text.rfind("; Last written ")); };
  const auto modified = [](const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim.tv_sec;
  };
  StartQuietly();
  ShutDown();
  EndPlatform();
  std::map<std::string, std::string> first;  // path -> bytes the first start left
  const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
  for (const char* name : BuiltInReticleNames)
    for (const char* ext : {".txt", ".png"}) {
      const std::string path = AppPaths.ConfigFolder + name + ext;
      ASSERT_TRUE(ReadFileBytes(path, first[path])) << path;
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), longAgo, 0), 0) << path;
    }
  ASSERT_EQ(first.size(), 46u);
  const std::string edited = AppPaths.ConfigFolder + "Generic MOA.txt";
  const std::string goneText = AppPaths.ConfigFolder + "TOLV SR6.txt";
  const std::string gonePicture = AppPaths.ConfigFolder + "Nikon BDC.png";
  const std::string otherDay = AppPaths.ConfigFolder + "Sightron MOA-2.txt";
  // the same values with other line ends; a text last written on another day
  ASSERT_TRUE(WriteFileBytes(edited, ReplaceText(first[edited], "\r", "\r\n")));
  const std::string otherDayText = withoutDate(first[otherDay]) + "; Last written 01/01/2001\r";
  ASSERT_TRUE(WriteFileBytes(otherDay, otherDayText));
  ASSERT_EQ(::utimensat(AT_FDCWD, otherDay.c_str(), longAgo, 0), 0);
  ASSERT_TRUE(RemoveFile(goneText));
  ASSERT_TRUE(RemoveFile(gonePicture));

  ASSERT_TRUE(StartUp(0, nullptr));
  const std::set<std::string> rewritten = {edited, goneText, gonePicture};
  for (const auto& [path, bytes] : first) {
    std::string now;
    ASSERT_TRUE(ReadFileBytes(path, now)) << path;
    if (path == otherDay) {
      EXPECT_EQ(now, otherDayText) << path;
    } else {
      EXPECT_EQ(withoutDate(now), withoutDate(bytes)) << path;
    }
    EXPECT_EQ(modified(path) != longAgo[1].tv_sec, rewritten.count(path) == 1) << path;
  }
  for (const RecordedMessage& m : Messages) ADD_FAILURE() << m.title << ": " << m.text;
}

// A start at a remembered size above the minimum: once the events are read, the window's
// outer size has taken in the complete menu bar, so the whole remembered size lies below
// the bar, the input frame and the panel area down to their lower edges (where the plot
// says "Range (Yard)").
TEST_F(StartupTest, ARememberedSizeAboveTheMinimumShowsTheWholeWindowBelowTheMenuBar) {
  WriteQuietPreferences();
  WindowPlaces.appWidth = 1000;
  WindowPlaces.appHeight = 760;
  ASSERT_TRUE(SavePreferences());
  ASSERT_TRUE(StartUp(0, nullptr));
  RunEventLoopPass(0);
  RunQueuedPasses();
  const QWidget* content = WidgetOf(ConContent);
  ASSERT_NE(content, nullptr);
  const QWidget* inner = content->parentWidget();
  EXPECT_EQ(inner->width(), 1000);
  EXPECT_EQ(inner->height(), 760);
  for (int frame : {ConInputFrame, ConPanelArea}) {
    const QWidget* w = WidgetOf(frame);
    ASSERT_NE(w, nullptr);
    EXPECT_LE(w->mapTo(inner, QPoint(0, w->height())).y(), inner->height()) << "frame " << frame;
  }
}

// The program quits and starts again, what the start says recorded.
bool StartAgain() {
  ShutDown();
  EndPlatform();
  Messages.clear();
  return StartUp(0, nullptr);
}

// The lock another running copy holds on the projectile database's folder while it writes
// there, taken as "Changes Kept" opens; -1 none.
int OtherCopysLock = -1;
int LockAsChangesKeptOpens(const std::string& title, const std::string& text, int flags) {
  if (title == "Changes Kept" && OtherCopysLock < 0) OtherCopysLock = LockFolder(AppPaths.ProjectilesFolder);
  return RecordAnsweredMessage(title, text, flags);
}

// "Changes Kept" names the files a signal's end or a kill left marked, in words true of
// both. Once it is answered, the files it named lose their mark; those of the
// projectile database's folder by a step of that folder like every other, under its lock:
// while another running copy writes there, they keep it and the next start says them
// again, and never after.
TEST_F(StartupTest, KeptRecordsLoseTheirMarkOnlyWhileNoOtherCopyWritesTheirFolder) {
  StartQuietly();
  ShutDown();
  EndPlatform();
  const std::string records = AppPaths.ProjectilesFolder + "projectiles (unsaved 1).tsv";
  const std::string undeleted = AppPaths.ProjectilesFolder + "projectiles (undeleted 1).tsv";
  const std::string readings = AppPaths.DataFolder + "Readings (unsaved 1).txt";
  ASSERT_TRUE(WriteFileBytes(records + KeptMark, std::string("1\tOwn Pellet\t0.177\t8.50\t0.0200\tGA2\n")));
  ASSERT_TRUE(WriteFileBytes(undeleted + KeptMark, std::string("1\tJSB Exact\t0.177\t8.60\t0.0200\tGA2\n")));
  ASSERT_TRUE(WriteFileBytes(readings + KeptMark, std::string("800\n801\n")));
  OtherCopysLock = -1;
  SetMessageBoxHook(LockAsChangesKeptOpens);
  Messages.clear();
  ASSERT_TRUE(StartUp(0, nullptr));
  ASSERT_GE(OtherCopysLock, 0);
  UnlockFolder(OtherCopysLock);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].text.find("\rprojectiles (unsaved 1).tsv\r"), std::string::npos) << Messages[0].text;
  // a start cannot tell whether a signal's end or a kill left them: its words hold for both
  EXPECT_EQ(Messages[0].text.find("asked to end"), std::string::npos) << Messages[0].text;
  EXPECT_NE(Messages[0].text.find("TOLV was ended (by a logout, a closed terminal, Ctrl+C or a kill)"), std::string::npos);
  // records a deletion undone took back, with how to delete them again
  EXPECT_NE(Messages[0].text.find("holds the other side's version of those records: the deletion is undone. They are "
                                  "listed in\r" + AppPaths.ProjectilesFolder + "\ras\rprojectiles (undeleted 1).tsv\r"),
            std::string::npos)
      << Messages[0].text;
  EXPECT_TRUE(PathTaken(records + KeptMark));
  EXPECT_FALSE(PathTaken(records));
  EXPECT_TRUE(PathTaken(readings));  // no file of that folder
  SetMessageBoxHook(RecordAnsweredMessage);
  for (const size_t said : {1u, 0u}) {
    ASSERT_TRUE(StartAgain());
    ASSERT_EQ(Messages.size(), said);
    EXPECT_FALSE(PathTaken(records + KeptMark));
    EXPECT_FALSE(PathTaken(undeleted + KeptMark));
    EXPECT_EQ(FileBytes(records), "1\tOwn Pellet\t0.177\t8.50\t0.0200\tGA2\n");
  }
}

// The files kept beside others, of every kind, as "<stem> (<kind> n)<extension>": the
// projectile database's records, the file another program left, a link, a database
// replaced; the Data folder's readings and setup.
struct KeptKind {
  std::string folder, stem, kind, extension;
  std::string Named(int n) const { return stem + " (" + kind + " " + std::to_string(n) + ")" + extension; }
  bool Readings() const { return kind == "unsaved" && extension == ".txt"; }
};
std::vector<KeptKind> KeptKinds() {
  return {{AppPaths.ProjectilesFolder, "projectiles", "unsaved", ".tsv"},
          {AppPaths.ProjectilesFolder, "projectiles", "changed", ".tsv"},
          {AppPaths.ProjectilesFolder, "projectiles", "link", ".tsv"},
          {AppPaths.ProjectilesFolder, "projectiles", "replaced", ".tsv"},
          {AppPaths.DataFolder, "Readings", "unsaved", ".txt"},
          {AppPaths.DataFolder, "177 Airgun", "unsaved", ".dat"}};
}
// What an end leaves at path, a file of kind k kept as its first: a link to elsewhere.tsv,
// readings, or the text "kept" and its name.
void LeaveKept(const KeptKind& k, const std::string& path) {
  if (k.kind == "link") {
    std::filesystem::create_symlink(k.folder + "elsewhere.tsv", path);
  } else {
    ASSERT_TRUE(WriteFileBytes(path, k.Readings() ? std::string("800\n801\n") : "kept " + k.Named(1)));
  }
}
void ExpectKeptAsLeft(const KeptKind& k, const std::string& path) {
  if (k.kind == "link") {
    EXPECT_EQ(LinkTarget(path), k.folder + "elsewhere.tsv");
  } else {
    EXPECT_EQ(FileBytes(path), k.Readings() ? "800\n801\n" : "kept " + k.Named(1));
  }
}

// A file kept with the mark whose plain name another program took since (an earlier
// version's restore or reset keeps "projectiles (replaced 1).tsv" under that name): once
// "Changes Kept" is answered it takes the next free name of its kind, the one the box
// named, for every kind alike; the file that took the plain name stays as it is, and the
// next start says nothing.
TEST_F(StartupTest, AKeptFileWhosePlainNameIsTakenTakesTheNextFreeNameOfItsKind) {
  StartQuietly();
  ShutDown();
  EndPlatform();
  const std::string theirs = "an earlier version's file\n";
  for (const KeptKind& k : KeptKinds()) {
    ASSERT_NO_FATAL_FAILURE(LeaveKept(k, k.folder + k.Named(1) + KeptMark));
    ASSERT_TRUE(WriteFileBytes(k.folder + k.Named(1), theirs));
  }
  Messages.clear();
  ASSERT_TRUE(StartUp(0, nullptr));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].title, "Changes Kept");
  for (const KeptKind& k : KeptKinds()) {
    SCOPED_TRACE(k.Named(1));
    EXPECT_NE(Messages[0].text.find("\r" + k.Named(2) + "\r"), std::string::npos) << Messages[0].text;
    EXPECT_EQ(Messages[0].text.find(k.Named(1) + KeptMark), std::string::npos) << Messages[0].text;
    EXPECT_FALSE(PathTaken(k.folder + k.Named(1) + KeptMark));
    EXPECT_EQ(FileBytes(k.folder + k.Named(1)), theirs);
    ExpectKeptAsLeft(k, k.folder + k.Named(2));
  }
  ShutDown();
  EndPlatform();
  Messages.clear();
  ASSERT_TRUE(StartUp(0, nullptr));
  EXPECT_TRUE(Messages.empty()) << Messages[0].text;
}

// Another program takes the first name of every kind as "Changes Kept" opens (a link that
// leads nowhere).
int TakeTheFirstNamesAsChangesKeptOpens(const std::string& title, const std::string& text, int flags) {
  if (title == "Changes Kept")
    for (const KeptKind& k : KeptKinds()) (void)!::symlink("nowhere", (k.folder + k.Named(1)).c_str());
  return RecordAnsweredMessage(title, text, flags);
}

// A kept file whose every name of its kind ("(unsaved 1)" to "(unsaved 9999)") is taken by
// the time "Changes Kept" is answered, the last free one while the box is open, for every
// kind alike: the file stays as it was, marked, and every file of those names as it is;
// the next start names it by the name it bears, and once that is answered it stays still.
TEST_F(StartupTest, AKeptFileWithEveryNameOfItsKindTakenStaysAsItWas) {
  StartQuietly();
  ShutDown();
  EndPlatform();
  for (const KeptKind& k : KeptKinds()) {
    ASSERT_NO_FATAL_FAILURE(LeaveKept(k, k.folder + k.Named(1) + KeptMark));
    for (int n = 2; n <= 9999; ++n) ASSERT_EQ(::symlink("nowhere", (k.folder + k.Named(n)).c_str()), 0);
  }
  SetMessageBoxHook(TakeTheFirstNamesAsChangesKeptOpens);
  Messages.clear();
  ASSERT_TRUE(StartUp(0, nullptr));
  SetMessageBoxHook(RecordAnsweredMessage);
  for (const std::string& name : {std::string(), std::string(KeptMark)}) {
    if (!name.empty()) ASSERT_TRUE(StartAgain());
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].title, "Changes Kept");
    for (const KeptKind& k : KeptKinds()) {
      SCOPED_TRACE(k.Named(1) + name);
      EXPECT_NE(Messages[0].text.find("\r" + k.Named(1) + name + "\r"), std::string::npos) << Messages[0].text;
      ExpectKeptAsLeft(k, k.folder + k.Named(1) + KeptMark);
      for (const int n : {1, 2, 9999}) EXPECT_EQ(LinkTarget(k.folder + k.Named(n)), "nowhere") << n;
    }
  }
}

// A weight typed here could not be written (the disk was full); another program then
// changed the same record. A redraw's look finds it, or the quit's own look does, and the
// end a signal asked closes its box: the quit writes TOLV's version into the database,
// leaving no copy of the records beside it, or, where the database is read-only, keeps
// them beside it once, as "projectiles (unsaved 1).tsv", and its box says so; no box
// reaches anybody. The next start's "Changes Kept" names the file as that program left it
// and says where TOLV's version is: in the database, or among the records kept beside it,
// which it names too.
bool ClashEndAsked = false;
TEST_F(StartupTest, ChangesKeptSaysWhereTOLVsVersionOfARecordChangedOnBothSidesIs) {
  const std::string changedToo = "\rthat TOLV had changed too (or deleted records TOLV had changed). ";
  const std::string written = changedToo + "The database holds TOLV's version of those records; the other";
  const std::string readOnly = changedToo +
                               "TOLV's version of those records is in the database or, where TOLV could not write it, "
                               "among the records kept above; the other";
  const struct {
    const char* what;
    bool readOnly;
    bool atTheQuit;  // no redraw looks first: the quit's own look finds the change
    std::string where;
  } rows[] = {
      {"the database written", false, false, written},
      {"the database read-only", true, false, readOnly},
      {"the database written, the change found at the quit", false, true, written},
      {"the database read-only, the change found at the quit", true, true, readOnly},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TearDown();
    SetUp();
    StartQuietly();
    const std::string db = ProjectileDbPath();
    const int64_t typed = FindProjectile("JSB Exact", 0.177);
    ASSERT_GE(typed, 0);
    ProjectileDb.DbWeight[typed] = 8.55f;  // typed in Select Projectile
    SimulateDiskSpace(0);
    ASSERT_FALSE(SaveProjectileDb());  // its Close
    SimulateDiskSpace(-1);
    std::string theirs = FileBytes(db);
    const std::string ours = "1\tJSB Exact\t0.177\t8.44\t";
    ASSERT_NE(theirs.find(ours), std::string::npos);
    theirs.replace(theirs.find(ours), ours.size(), "1\tJSB Exact\t0.177\t8.60\t");
    ASSERT_TRUE(WriteFileBytes(db, theirs));
    if (row.readOnly) ASSERT_EQ(::chmod(db.c_str(), 0444), 0);
    LetTheWrittenFileSettle();
    SetMessageReachedNobodyHook([] { return ClashEndAsked; });
    ClashEndAsked = true;
    Messages.clear();
    if (!row.atTheQuit) LoadProjectileDb();  // the redraw's look, its box closed by the end
    QuitAskingNothing();                     // the quit an end by a signal runs
    ClashEndAsked = false;
    SetMessageReachedNobodyHook(nullptr);
    EXPECT_EQ(FileBytes(db).find("1\tJSB Exact\t0.177\t8.55\t") != std::string::npos, !row.readOnly);
    // the records owed kept beside once, and then only where the database could not take them
    const std::string unsaved = AppPaths.ProjectilesFolder + "projectiles (unsaved 1).tsv";
    EXPECT_EQ(ListFolder(AppPaths.ProjectilesFolder, "projectiles (unsaved *").size(), row.readOnly ? 1u : 0u);
    EXPECT_EQ(FileBytes(unsaved + KeptMark).find("1\tJSB Exact\t0.177\t8.55\t") != std::string::npos, row.readOnly);
    int keptSaid = 0;
    for (const RecordedMessage& m : Messages)
      keptSaid += m.title == "projectiles.tsv Maintenence" && m.text.find("to\r" + unsaved + "\r") != std::string::npos;
    EXPECT_EQ(keptSaid, row.readOnly ? 1 : 0);
    EndPlatform();
    Messages.clear();
    ASSERT_TRUE(StartUp(0, nullptr));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].title, "Changes Kept");
    const std::string& text = Messages[0].text;
    EXPECT_NE(text.find("\rprojectiles (changed 1).tsv\r"), std::string::npos) << text;
    EXPECT_EQ(text.find("\rprojectiles (unsaved 1).tsv\r") != std::string::npos, row.readOnly) << text;
    EXPECT_NE(text.find(row.where), std::string::npos) << text;
    ShutDown();
  }
}

// A setup changed when a signal asks the program to end, with every "(unsaved n)" name of
// it taken, cannot be kept: the box saying so reaches nobody, and the next start says it;
// once answered, never again.
bool SetupEndAsked = false;
TEST_F(StartupTest, ASetupNotKeptAtAnEndIsSaidByTheNextStart) {
  StartQuietly();
  TypeAndCommit(GadMV, "900");
  const std::string stem = AppPaths.DataFolder + FileNamePart(::Setup.setupFileName, NameWithoutExtension);
  // (taken by links that lead nowhere: a start reads none of them as a setup)
  for (int n = 1; n <= 9999; ++n) {
    ASSERT_EQ(::symlink("nowhere", (stem + " (unsaved " + std::to_string(n) + ").dat").c_str()), 0);
  }
  SetMessageReachedNobodyHook([] { return SetupEndAsked; });
  SetupEndAsked = true;
  Messages.clear();
  KeepUnsavedChanges();  // the quit an end by a signal runs
  SetupEndAsked = false;
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].title, "Changes Not Kept");
  const std::string lost = Messages[0].text;
  EXPECT_NE(lost.find("could not keep\rthe changes to the setup"), std::string::npos) << lost;
  for (const size_t said : {1u, 0u}) {
    ASSERT_TRUE(StartAgain());
    ASSERT_EQ(Messages.size(), said);
    if (said == 1) {
      EXPECT_EQ(Messages[0].title, "Changes Not Kept");
      EXPECT_EQ(Messages[0].text, "\rTOLV was ended before this message could be read:" + lost);
    }
  }
}

TEST_F(StartupTest, ChangeKeptAfterYes) { EXPECT_FLOAT_EQ(VelocityAfterRestart(*this, AnswerYes), 900.0f); }

TEST_F(StartupTest, ChangeDroppedAfterNo) { EXPECT_NE(VelocityAfterRestart(*this, AnswerNo), 900.0f); }

TEST(SetupNameCleaner, Cases) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {" .My: Rifle?.dat ", ".My Rifle.dat"}, {".hidden.dat", "hidden.dat"}, {"a/b\\c", "abc"},
      {",\\/?><*&'+:;\"", ""},               {"Plain Name.dat", "Plain Name.dat"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SanitiseSetupName(c.in), c.out) << c.in;
}

TEST(Premultiply, AlphaScalesTheColours) {
  InitPlatform();
  ASSERT_GE(NewImage(900, 3, 1, 32, ImageTransparent), 0);
  ASSERT_TRUE(BeginImageDrawing(900));
  SetDrawingMode(DrawingModeAllChannels);
  PlotPixel(0, 0, MakeRgba(200, 100, 50, 0));
  PlotPixel(1, 0, MakeRgba(200, 100, 50, 255));
  PlotPixel(2, 0, MakeRgba(200, 100, 51, 128));
  EndDrawing();
  PremultiplyAlpha(900);
  ASSERT_TRUE(BeginImageDrawing(900));
  SetDrawingMode(DrawingModeAllChannels);
  EXPECT_EQ(ReadPixel(0, 0), MakeRgba(0, 0, 0, 0));
  EXPECT_EQ(ReadPixel(1, 0), MakeRgba(200, 100, 50, 255));
  EXPECT_EQ(ReadPixel(2, 0), MakeRgba(100, 50, 25, 128));
  EndDrawing();
  DiscardImage(900);
}

}  // namespace
