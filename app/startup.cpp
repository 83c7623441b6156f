#include "app/startup.h"

#include <algorithm>
#include <cstdio>

#include "app/version_check.h"

#include "app/event_loop.h"
#include "app/input_fields.h"
#include "app/kept_changes.h"
#include "app/later_services.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "app/menus.h"
#include "app/refresh.h"
#include "app/services.h"
#include "app/title.h"
#include "data/options.h"
#include "data/paths.h"
#include "data/preferences.h"
#include "data/projectile_db.h"
#include "data/reticle_files.h"
#include "data/reticle_library.h"
#include "data/setup_file.h"
#include "engine/derived_tables.h"
#include "engine/drag.h"
#include "engine/reticle_config.h"
#include "engine/scope.h"
#include "engine/state.h"
#include "engine/static_tables.h"
#include "engine/timing.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "platform/base/clock.h"
#include "platform/base/files.h"
#include "platform/base/http.h"
#include "platform/base/message.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "resources/embedded.h"
#include "tools/statistics/statistics.h"

int64_t StartTime = 0;
int64_t DesktopWidth = 0;
int64_t DesktopHeight = 0;

namespace {

constexpr int SplashWaitMs = 2000;
constexpr int LogoImage = 0;

struct FontSpec {
  int number;
  const char* family;
  int size;
  int flags;
};

// In the order they are loaded.
constexpr FontSpec Fonts[] = {
    {10, "Courier New", 14, FontBold}, {23, "Courier New", 15, 0}, {11, "Courier New", 12, 0},
    {12, "Courier New", 12, FontBold}, {14, "Courier New", 14, 0}, {16, "Helvetica", 12, 0},
    {17, "Helvetica", 13, 0},          {18, "Helvetica", 13, 0},   {19, "Helvetica", 17, 0},
    {20, "Helvetica", 20, 0},          {21, "Helvetica", 30, 0},   {22, "Courier New", 13, 0},
    {13, "Helvetica", 13, 0},          {15, "Helvetica", 14, FontBold},
};

// Images the program carries, by number; a picture not carried is simply absent.
constexpr int BuiltInImages[] = {60, 61, 62, 63, 64, 65, 66, 67, 68, 71, 72, 73, 74, 75, 76, 77, 78};

bool DecodeCarriedImage(int image) {
  const EmbeddedFile* file = FindEmbeddedFile("images/" + std::to_string(image) + ".png");
  if (file == nullptr) return false;
  return DecodeImageFromMemory(image, file->data, file->size) >= 0;
}

// The logo: the carried picture, or one drawn here (a white ball with the name on a
// transparent ground) while the program carries none.
void DecodeLogo() {
  if (DecodeCarriedImage(LogoImage)) return;
  // drawn once: the closing splash comes after the fonts are freed
  if (ImageExists(LogoImage)) return;
  constexpr int Size = 192;
  if (NewImage(LogoImage, Size, Size, 32, ImageTransparent) < 0) return;
  if (!BeginImageDrawing(LogoImage)) return;
  SetDrawingMode(DrawingModeAllChannels);
  DrawCircle(Size / 2, Size / 2, Size / 2 - 2, MakeRgba(255, 255, 255, 255));
  SetDrawingMode(DrawingModeTransparent);
  if (FontExists(21)) SetDrawingFont(FontHandle(21));
  const std::string name = "TOLV";
  DrawTextAt((Size - TextWidth(name)) / 2, (Size - TextHeight(name)) / 2, name, MakeRgb(0, 0, 0));
  EndDrawing();
}

void LoadFonts() {
  for (const FontSpec& f : Fonts) OpenFont(f.number, f.family, f.size, f.flags);
}

void FreeFonts() {
  for (const FontSpec& f : Fonts) DiscardFont(f.number);
}

// Every global back to the value a new process gives it.
void ResetGlobals() {
  Setup = DefaultSetup;
  Cond = DefaultConditions;
  Units = DefaultUnits;
  UnitFactors = DefaultUnitFactors;
  PlotOptions = DefaultPlotOptions;
  PanelState = DefaultPanelState;
  DisplayOptions = DefaultDisplayOptions;
  CustomColumns = DefaultCustomColumns;
  StatsOptions = DefaultStatsOptions;
  Stats = DefaultStatisticsData;
  StatsResults = DefaultStatsResults;
  AppSettings = DefaultAppSettings;
  WindowPlaces = DefaultWindowPlaces;
  Traj = DefaultTrajectoryResults;
  Derived = DefaultDerivedTables;
  Reticle = DefaultReticleConfig;
  for (int64_t& t : TimingRecord) t = 0;
  LastCAL = 0.0f;
  LastCURVE = -1;
  RecalculationCount = 0;
  TargetPoI = 0.0f;
  MuzzleEnergy = 0.0f;
  DriftPanelDirty = 0;
  StepLength = kStepLength;
}

void StoreColumnNames(const char* const* names, int count) {
  for (int i = 0; i < count && i < ColumnNameCount; ++i) CustomColumns.ColumnNames[i] = names[i];
}

float PreferredKCd() { return AppSettings.RefKCd; }

// The data files hand the engine their name lists and the reticle rebuild.
void ConnectStaticTables() {
  StaticHooks.storeReticleNames = StoreReticleNames;
  StaticHooks.rebuildReticleTable = RebuildReticleTable;
  StaticHooks.storeColumnNames = StoreColumnNames;
  StaticHooks.refKCd = PreferredKCd;
}

void BuildToolWindows() {
  BuildEnvironmentDialog();
  BuildSelectProjectileDialog();
  BuildCustomTableColumnsDialog();
  BuildRangeCardColumnsDialog();
  BuildPreferencesDialog();
  BuildBcCalculatorDialog();
  BuildCustomReticleManagerDialog();
}

// A user folder that is gone becomes the desktop folder.
void CheckUserPath() {
  if (!AppPaths.UserPath.empty() && QueryFileSize(AppPaths.UserPath) == -2) return;  // -2: a folder
  AppPaths.UserPath = UserFolder(UserDesktop);
}

void OnWindowSized() { LayoutPanels(); }

// Names the preferences, the projectile database and the built-in reticle texts when
// they are there but could not be read: the program runs on defaults and leaves those
// files as they are.
void ReportUnreadFiles() {
  std::string names;
  if (PreferencesReadFailed())
    names += "\r" + AppPaths.PrefsFolder + PreferencesFileName + " (" + PreferencesRefusal() + ")";
  if (ProjectileDbReadFailed()) {
    names += "\r" + ProjectileDbPath();
    if (!ProjectileDbRefusal().empty()) names += " (" + ProjectileDbRefusal() + ")";
  }
  for (const std::string& text : BuiltInReticleTextsNotRead()) names += "\r" + text;
  if (names.empty()) return;
  ShowMessageBox("Files not read", "These files could not be read:" + names +
                                       "\r\rTOLV uses its defaults instead and leaves the files as they are.", 8);
}

}  // namespace

std::string ChooseStartupSetup(const std::string& named) {
  const std::string name = SafeSetupFileName(named);
  if (FileExists(AppPaths.DataFolder + name)) return name;
  WriteBuiltInSetupIfMissing(DefaultSetupFileName);
  return DefaultSetupFileName;
}

bool StartUp(int argc, char** argv) {
  InitPlatform(argc, argv);
  ResetGlobals();
  FillNameTables();
  LoadFonts();
  // the first start box (a write cut short, a version kept aside) comes with the files
  SetMessageReachedNobodyHook(EndRequested);
  if (ProvisionBuiltInFiles() < 0) return false;  // no home folder: nothing could be kept
  SetUnsaidNotePath(AppPaths.PrefsFolder + ".unsaid-messages");  // what an end could not say nor keep
  SetLayoutMetrics();
  EnablePngCodec();
  StartTime = MillisecondsElapsed();
  LoadPreferences();
  RemoveStaleTemporaries();
  FinishInterruptedReticleWork();
  if (AppSettings.AutoLogoCheck) {
    ShowSplashWindow();
  } else {
    ReadDesktopSize();
  }
  SetHttpTimeout(2500);
  for (int image : BuiltInImages) DecodeCarriedImage(image);
  const std::string chosen = ChooseStartupSetup(Setup.setupFileName);
  ConnectStaticTables();
  InitStaticTables();
  // the reticle rebuild has loaded configurations over preference values; read again
  LoadPreferences();
  Setup.setupFileName = chosen;
  LoadSetupFile();
  SelectEffectiveMag();
  CheckUserPath();
  LoadProjectileDb();
  ReportUnreadFiles();
  ReportKeptChanges();
  SayUnsaidMessages();
  EnablePngCodec();
  Setup.setupFileName = FileNamePart(chosen);
  BuildMainWindow();
  SelectReticle(Setup.RetID);
  BuildToolWindows();
  InstallMainShortcuts();
  BindEventCallback(SizeWindowEvent, OnWindowSized);
  LayoutPanels();
  ActivateWindow(MainWindow);
  EnsureUserPathSlash();
  UpdateMenuChecks();
  MarkSetupSaved();
  TimingRecord[0] = MillisecondsElapsed() - StartTime;
  RefreshMainWindow(1);
  MarkSetupSaved();  // whatever the first refresh adjusted, the setup starts unchanged
  if (AppSettings.AutoUpdateCheck) {
    AutoVersionCheck(WebAddresses.VersionFile);
    TimingRecord[10] = MillisecondsElapsed() - StartTime;
  }
  if (AppSettings.AutoLogoCheck) {
    WaitKeepingEvents(StartTime + SplashWaitMs);
    HideSplashWindow();
  }
  SetWindowHidden(MainWindow, false);
  RefreshMainWindow(0);
  BindGadgetCallback(EdStats, LostFocus, StatsEditorFocusCallback);
  BindGadgetCallback(EdStats, GotFocus, StatsEditorFocusCallback);
  QuitRequested = 0;
  RecalcPending = 0;
  return true;
}

void StoreWindowPlacesAndSelections() {
  if (WindowExists(MainWindow)) {
    KeepWindowPlace(0, GetWindowX(MainWindow), GetWindowY(MainWindow));
    WindowPlaces.appWidth = GetWindowWidth(MainWindow);
    WindowPlaces.appHeight = GetWindowHeight(MainWindow);
  }
  CopySelectorsToRecords();
}

void ShutDown(bool splash) {
  // a reachability probe still out is not waited for: it ends during the splash, and
  // the process ends at once after it whatever is still running (EndProcess)
  DropHttpTransfers();
  AppSettings.NRUNS = NextRunCount();
  StoreWindowPlacesAndSelections();
  SavePreferences();
  SetWindowHidden(MainWindow, true);  // gone from the screen while the quit waits on the database
  CheckProjectileDbAtQuit();
  FreeFonts();
  // asked to end meanwhile: the closing splash is not shown
  if (AppSettings.AutoLogoCheck && splash && !EndRequested()) {
    StartTime = MillisecondsElapsed();
    ShowSplashWindow();
    WaitKeepingEvents(StartTime + SplashWaitMs);
    HideSplashWindow();
  }
}

void EndProgram() { EndProcess(0); }

void QuitAskingNothing() {
  CommitLeftField(FocusedGadget(MainWindow));  // a field being typed in counts as typed
  KeepUnsavedChanges();
  ShutDown(false);
}

void RunToTheEnd() {
  RunEventLoop();
  if (EndRequested()) {
    QuitAskingNothing();
  } else {
    ShutDown();
  }
  EndProgram();
}

void Main(int argc, char** argv) {
  InitPlatform(argc, argv);
  InstallMessageBoxDialog();  // every message from here on is a real dialog
  AskToEndOnSignals();
  if (!StartUp(argc, argv)) EndProcess(1);
  RunToTheEnd();
}

void ReadDesktopSize() {
  CountScreens();
  DesktopWidth = ScreenWidth(0);
  DesktopHeight = ScreenHeight(0);
}

void PremultiplyAlpha(int image) {
  if (!BeginImageDrawing(image)) return;
  SetDrawingMode(DrawingModeAllChannels);
  const int width = DrawingWidth();
  const int height = DrawingHeight();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int64_t c = ReadPixel(x, y);
      const int a = AlphaPart(c);
      PlotPixel(x, y, MakeRgba(RedPart(c) * a / 255, GreenPart(c) * a / 255, BluePart(c) * a / 255, a));
    }
  }
  EndDrawing();
}

void ShowSplashWindow() {
  ReadDesktopSize();
  DecodeLogo();
  const int w = GetImageWidth(LogoImage);
  const int h = GetImageHeight(LogoImage);
  PremultiplyAlpha(LogoImage);
  const int x = static_cast<int>((DesktopWidth - w) / 2);
  const int y = static_cast<int>((DesktopHeight - h) / 2);
  if (NewWindow(SplashWindow, x, y, w, h, "", WindowBorderless | WindowStartsHidden) < 0) return;
  DuplicateImage(LogoImage, 1);
  SetWindowBackgroundImage(SplashWindow, ImageHandle(1));
  SetWindowHidden(SplashWindow, false);
}

void HideSplashWindow() { SetWindowHidden(SplashWindow, true); }

void EnsureUserPathSlash() {
  if (AppPaths.UserPath.empty() || AppPaths.UserPath.back() != '/') AppPaths.UserPath += "/";
}

std::string SanitiseSetupName(const std::string& text) {
  std::string t = TrimSpaces(text);
  if (!text.empty() && text[0] == '.' && !t.empty()) t.erase(0, 1);
  static const std::string Removed = ",\\/?><*&'+:;\"";
  std::string out;
  for (char c : t) {
    if (Removed.find(c) == std::string::npos) out += c;
  }
  return out;
}
