// Start-up and shutdown: the first run on an empty home folder, the setup fallback,
// the splash wait that keeps the user's input, and a change that survives a restart
// only when the user says Yes.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/input_fields.h"
#include "app/startup.h"
#include "data/setup_checksum.h"
#include "data/setup_file.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "platform/base/clock.h"
#include "platform/base/files.h"
#include "shell_test_home.h"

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
