// The main window as built: captions, places, selector entries and states,
// check boxes, the KCd switch, the window itself and the icon canvases.
#include <cstdint>
#include <string>
#include <vector>

#include "app/preferences_window.h"
#include "tests/app/shell_fixture.h"

namespace {

// Reads a selector's entry texts in index order, from 0 up to CountGadgetItems minus one, so a
// test can compare the whole list in one EXPECT_EQ; a gadget with no items yields an empty vector.
std::vector<std::string> ItemsOf(int gadget) {
  std::vector<std::string> items;
  for (int i = 0; i < CountGadgetItems(gadget); ++i) items.push_back(GetGadgetItemText(gadget, i));
  return items;
}

// Checks each listed gadget's caption right after the build; the texts are compared byte for byte,
// so the UTF-8 escapes must match the exact bytes the window sets.
TEST_F(ShellTest, CaptionsOfTheInputPanelAndThePanelBoxes) {
  BuildMainWindow();
  struct Caption {
    int gadget;
    const char* text;
  };
  // Some texts sit on two gadgets (the velocity delta on 208 and 188, "Cant Angle" on 254 and 255,
  // "Inclination" on 257, 256 and 320), so rows are keyed by gadget number, not by text.
  const Caption captions[] = {
      {186, "Muzzle Velocity"}, {213, "BC"},          {217, "Far Zero"},       {219, "Sight Height"},
      {221, "Target Range"},    {287, "Muzzle Energy"}, {233, "Dots @ Target"}, {234, "Select"},
      {294, "Scope Type"},      {247, "Cal Mag"},     {246, "Set Mag"},        {248, "Weight"},
      {249, "Calibre"},         {231, "Click size"},  {253, "C-C Impact Zone"}, {225, "Wind Speed"},
      {229, "Wind Angle"},      {227, "Sight Base"},  {272, "Tools Popup"},    {208, "\xE2\x88\x86 Velocity"},
      {211, "\xE2\x88\x86 BC"}, {254, "Cant Angle"},  {257, "Inclination"},    {302, "Start Range"},
      {303, "Affected Range"},  {301, "--- Metre ---"}, {188, "\xE2\x88\x86 Velocity"}, {255, "Cant Angle"},
      {256, "Inclination"},     {259, "Target Size"}, {261, "Gyro Coefficient"}, {264, "\xF0\x9D\x9B\x82 Slope"},
      {263, "Pitch"},           {819, "Front Panel"}, {820, "Reverse Panel"},  {821, "Both Panels"},
      {842, "Panel Print Width"}, {843, "2 x 3 Inch"}, {265, "Print Diameter"}, {634, "Label Colour"},
      {636, "Gradient"},        {105, "Turret Dia"},  {106, "Turret Height"},  {113, "Dia/Height Unit"},
      {107, "Clicks/rev"},      {108, "Step Size"},   {109, "Range Unit"},     {116, "Reverse"},
      {114, "2 Turns"},         {117, "Bold"},        {118, "Lines"},          {115, "Zeros"},
      {120, "Mono"},            {119, "Tint"},        {127, "Stats Menu"},     {128, "Analyse"},
      {147, "First Item #"},    {148, "Last Item #"}, {138, "Sd Colours"},     {139, "Lines"},
      {140, "Frequency"},       {141, "Normal"},      {142, "1/2 Sd Bins"},    {143, "Details"},
      {320, "Inclination"},     {158, "Target Image"}, {307, "G1"},          {310, "GS"},
      {322, "20\xC2\xB0" "C"},  {323, "95.60 InHg"},  {324, "50%"},
      {313, "SLG0"},            {316, "GL"},          {317, "KCd"},            {44, "0"},
  };
  // Every row shares this one EXPECT, so the streamed gadget number is what tells which row
  // failed.
  for (const Caption& c : captions) EXPECT_EQ(GetGadgetText(c.gadget), c.text) << "gadget " << c.gadget;
}

// Rows are {gadget, x, y, width, height}, the same order the framed-input test below relies on;
// negative x values such as -3 and -5 place a caption slightly left of its container's edge.
TEST_F(ShellTest, PlacesAndSizesOfTheInputPanel) {
  BuildMainWindow();
  const GadgetBox expected[] = {
      {186, -3, 0, 100, 20},  {0, 5, 20, 80, 25},    {187, 5, 46, 80, 25},  {215, 204, 20, 12, 12},
      {216, 204, 34, 12, 12}, {373, 5, 72, 80, 20},  {545, 89, 92, 12, 27}, {544, 204, 92, 12, 27},
      {221, 0, 144, 90, 20},  {234, 0, 236, 90, 25}, {295, 120, 236, 80, 25}, {253, 105, 382, 120, 20},
      {14, 120, 474, 80, 25}, {546, 204, 474, 12, 27}, {376, -5, 526, 100, 20}, {228, 5, 572, 80, 25},
      {322, 1, 2, 98, 21},    {374, 0, 0, 100, 70},  {375, 110, 577, 125, 25}, {104, 0, 0, 320, 176},
  };
  // BoxOf returns the gadget's number with its box, so a mismatch prints the whole row.
  for (const GadgetBox& b : expected) EXPECT_EQ(BoxOf(b.gadget), b);
  // The input container's height and the frame container's width are checked apart from the table,
  // as only one dimension of each is fixed.
  EXPECT_EQ(GadgetHeight(ConInput), 602);
  EXPECT_EQ(GadgetWidth(ConInputFrame), 232);
}

// The saved unit states and setup choices are set before the build, so the state table at the end
// shows whether the build copies them into the selectors; for example selector 226 must come up at
// state 4, its fifth entry "Knot", and 260 at 5, "mm".
TEST_F(ShellTest, SelectorsListTheirEntriesAndTakeTheSavedSelection) {
  Units.StateMV = 2;
  Units.StateZR = 2;
  Units.StateWS = 4;
  Units.StateTS = 5;
  ::Setup.ScopeMode = 1;
  ::Setup.StateCPMOA = 3;
  ::Setup.StateST_STEP = 4;
  ::Setup.CURVE = LawGS;
  DisplayOptions.AnimalTarget = 8;
  BuildMainWindow();
  EXPECT_EQ(ItemsOf(187), (std::vector<std::string>{"Ft/s", "m/s", "Mach"}));
  EXPECT_EQ(ItemsOf(226), (std::vector<std::string>{"MPH", "Ft/s", "Km/h", "m/s", "Knot"}));
  EXPECT_EQ(ItemsOf(232), (std::vector<std::string>{"c/MoA", "MoA/c", "c/Mil", "Mil/c"}));
  EXPECT_EQ(ItemsOf(260), (std::vector<std::string>{"Metre", "Yard", "Foot", "Inch", "cm", "mm"}));
  EXPECT_EQ(ItemsOf(288), (std::vector<std::string>{"Ft.Lbf", "Joule"}));
  EXPECT_EQ(ItemsOf(110), (std::vector<std::string>{"2", "5", "10", "20", "25"}));
  // The colour list is checked only by its count of 9 and the target list only by its last entry.
  EXPECT_EQ(ItemsOf(635).size(), 9u);
  EXPECT_EQ(ItemsOf(159).back(), "FT Magpie");
  const struct {
    int selector;
    int64_t state;
  } states[] = {{187, 2}, {189, 0}, {209, 0}, {218, 2}, {226, 4}, {260, 5}, {295, 1}, {232, 3}, {110, 4},
                {159, 8}, {214, DragLawToListPos(LawGS)}};
  for (const auto& s : states) EXPECT_EQ(GetGadgetState(s.selector), s.state) << "selector " << s.selector;
}

// Two builds: with the switch off the drag-law list has 10 entries, the KCd box is hidden and a
// saved LawKCd is replaced by LawG1; with it on an 11th entry "KCd" at index 10 is added and
// selected.
TEST_F(ShellTest, KcdLawOnlyWhileSwitchedOn) {
  ::Setup.CURVE = LawKCd;
  AppSettings.EnableKCd = 0;
  BuildMainWindow();
  EXPECT_EQ(CountGadgetItems(SelDragLaw), 10);
  EXPECT_TRUE(IsGadgetHidden(ChkDragLawKCd));
  // The build rewrites the setup's curve itself, not only what the selector shows.
  EXPECT_EQ(::Setup.CURVE, LawG1);
  CloseWindow(MainWindow);

  ::Setup.CURVE = LawKCd;
  // The curve is set back to LawKCd first, because the first build left it at LawG1.
  AppSettings.EnableKCd = 1;
  BuildMainWindow();
  EXPECT_EQ(CountGadgetItems(SelDragLaw), 11);
  EXPECT_EQ(GetGadgetItemText(SelDragLaw, 10), "KCd");
  EXPECT_FALSE(IsGadgetHidden(ChkDragLawKCd));
  EXPECT_EQ(::Setup.CURVE, LawKCd);
  EXPECT_EQ(GetGadgetState(SelDragLaw), 10);
}

// Both check boxes share one expected value per case: 16 bins with 2 turns expects both ticked
// (1), 8 bins with 1 turn expects both clear (0).
TEST_F(ShellTest, CheckBoxesTakeTheirSavedStates) {
  const struct {
    int nbins;
    int64_t turns;
    int64_t expected;
  } cases[] = {{16, 2, 1}, {8, 1, 0}};
  for (const auto& c : cases) {
    // Resetting at the top of each pass keeps the first case's settings and window out of the
    // second.
    ResetShellState();
    StatsOptions.STATS_NBINS = static_cast<uint8_t>(c.nbins);
    ::Setup.ST_TURNS = c.turns;
    ::Setup.StateMonoST = 1;
    Reticle.SCGradient = 1;
    Drag.displayDragLaw[0] = 1;
    Drag.displayDragLaw[3] = 0;
    BuildMainWindow();
    EXPECT_EQ(GetGadgetState(ChkStatsHalfBins), c.expected) << "bins " << c.nbins;
    EXPECT_EQ(GetGadgetState(ChkTapeTurns), c.expected) << "turns " << c.turns;
    EXPECT_EQ(GetGadgetState(ChkTapeMono), 1);
    EXPECT_EQ(GetGadgetState(ChkGradient), 1);
    EXPECT_EQ(GetGadgetState(ChkDragLawFirst), 1);
    // Adding 3 to ChkDragLawFirst relies on the drag-law boxes having consecutive numbers, so
    // displayDragLaw[3] is shown by the fourth box.
    EXPECT_EQ(GetGadgetState(ChkDragLawFirst + 3), 0);
    // None of the three panel options starts selected in either case.
    for (int option : {OptFrontPanel, OptReversePanel, OptBothPanels}) EXPECT_EQ(GetGadgetState(option), 0);
    CloseWindow(MainWindow);
  }
}

// The first build has a saved size but no saved place, and must come up hidden with that size and
// the main menu; the second sets slot 0 of WindowPlaces and the window opens exactly there.
TEST_F(ShellTest, WindowIsBuiltHiddenCentredOrAtItsPlace) {
  WindowPlaces.appWidth = 900;
  WindowPlaces.appHeight = 700;
  BuildMainWindow();
  EXPECT_TRUE(IsWindowHidden(MainWindow));
  EXPECT_EQ(GetWindowTitle(MainWindow), "2.4.1");
  EXPECT_EQ(GetWindowWidth(MainWindow), 900);
  EXPECT_EQ(GetWindowHeight(MainWindow), 700);
  EXPECT_TRUE(MenuExists(MenuMain));
  CloseWindow(MainWindow);

  WindowPlaces.winX[0] = 40;
  WindowPlaces.winY[0] = 30;
  BuildMainWindow();
  EXPECT_EQ(GetWindowX(MainWindow), 40);
  EXPECT_EQ(GetWindowY(MainWindow), 30);
}

// A saved place that shows no title bar on any screen (a second monitor no longer there,
// a number that wrapped) opens the window centred, as a first start does; a place that
// shows enough of the title bar to drag it is kept, also when the window hangs over
// the screen's edge.
TEST_F(ShellTest, SavedPlaceOffEveryScreenFallsBackToCentred) {
  constexpr int PreferencesPlace = 3;  // the Preferences window's slot in WindowPlaces
  // Screen 0's size is read at run time, so the off-screen places below are computed for whatever
  // display runs the test; the asserts stop on a screen too small for offsets such as width minus
  // 150 to land on it.
  const int screenWidth = ScreenWidth(0);
  const int screenHeight = ScreenHeight(0);
  ASSERT_GT(screenWidth, 300);
  ASSERT_GT(screenHeight, 300);
  // The centred places are measured first, one build of each window with the fixture's starting
  // places, and become the expected fallbacks.
  BuildMainWindow();
  const int centredX = GetWindowX(MainWindow);
  const int centredY = GetWindowY(MainWindow);
  CloseWindow(MainWindow);
  BuildPreferencesDialog();
  const int toolCentredX = GetWindowX(PreferencesWindow);
  const int toolCentredY = GetWindowY(PreferencesWindow);
  CloseWindow(PreferencesWindow);

  struct Place {
    const char* what;
    int64_t x, y;
    bool kept;
  };
  // Coordinates are int64_t so values past the int range (2147483648, INT64_MAX) can be tried;
  // e.g. on a 1920-wide screen, x = 1900 leaves only 20 pixels visible and is rejected, while x =
  // 1770 leaves 150 and is kept.
  const Place places[] = {
      {"right of the screen", int64_t{screenWidth} + 1400, 100, false},
      {"below the screen", 100, int64_t{screenHeight} + 50, false},
      {"title bar below the bottom edge", 100, int64_t{screenHeight} - 10, false},
      {"past the 32-bit range", int64_t{2147483648}, 100, false},
      {"far beyond", INT64_MAX, INT64_MAX, false},
      {"only a sliver left on the screen", int64_t{screenWidth} - 20, 100, false},
      {"on the screen", 40, 30, true},
      {"over the right edge, the bar's start on the screen", int64_t{screenWidth} - 150, 100, true},
  };
  // Each place is tried on the main window (slot 0) and the Preferences window (slot 3), each
  // against its own centred fallback, and each window is closed before the next build.
  for (const Place& p : places) {
    SCOPED_TRACE(p.what);
    WindowPlaces.winX[0] = p.x;
    WindowPlaces.winY[0] = p.y;
    BuildMainWindow();
    // The cast to int happens only where the place is expected to be kept, which is where the
    // value fits.
    EXPECT_EQ(GetWindowX(MainWindow), p.kept ? static_cast<int>(p.x) : centredX);
    EXPECT_EQ(GetWindowY(MainWindow), p.kept ? static_cast<int>(p.y) : centredY);
    CloseWindow(MainWindow);
    WindowPlaces.winX[PreferencesPlace] = p.x;
    WindowPlaces.winY[PreferencesPlace] = p.y;
    BuildPreferencesDialog();
    EXPECT_EQ(GetWindowX(PreferencesWindow), p.kept ? static_cast<int>(p.x) : toolCentredX);
    EXPECT_EQ(GetWindowY(PreferencesWindow), p.kept ? static_cast<int>(p.y) : toolCentredY);
    CloseWindow(PreferencesWindow);
  }
}

// The build formats field values: a muzzle velocity of 800 shows one decimal as "800.0", and the
// wind angle of 270 is followed by a two-byte UTF-8 sign.
TEST_F(ShellTest, FieldsStartWithTheirValues) {
  ::Setup.MV = 800;
  Cond.WA = 270;
  BuildMainWindow();
  EXPECT_EQ(GetGadgetText(GadMV), "800.0");
  EXPECT_EQ(GetGadgetText(GadWA), "270\xC2\xB0");
}

// Window 60 exists only to test the builders: an explicit number comes back unchanged (5, 6),
// while -1 lets the platform choose one, which must be non-negative and carry the given text.
TEST_F(ShellTest, AddLabelAndAddFramedInputReturnTheirNumbers) {
  ASSERT_EQ(NewWindow(60, 0, 0, 300, 200, "builders", WindowStartsHidden), 60);
  EXPECT_EQ(AddLabel(5, 10, 10, 80, 20, "Left", 0), 5);
  // Called without the last argument, so it takes the builder's default for it.
  int platformNumber = AddLabel(-1, 10, 70, 80, 20, "Any");
  EXPECT_GE(platformNumber, 0);
  EXPECT_EQ(GetGadgetText(platformNumber), "Any");
  EXPECT_EQ(AddFramedInput(6, 10, 40, 80, 25, "1.5"), 6);
  EXPECT_EQ(GetGadgetText(6), "1.5");
  // the frame: a black picture one pixel larger all round, under the field
  int frame = platformNumber + 1;
  while (frame < platformNumber + 4 && !GadgetExists(frame)) ++frame;
  // For the field at (10, 40) sized 80 x 25, one pixel larger all round gives (9, 39) and 82 x 27.
  EXPECT_EQ(BoxOf(frame), (GadgetBox{frame, 9, 39, 82, 27}));
  CloseWindow(60);
}

// A label colour decides the icon canvases' background and the icon colour.
TEST_F(ShellTest, PanelIconColours) {
  // The background is the label colour passed through, except -1, which gives 4473924; the icon
  // colour is black for three of these labels and not for 255 or -1.
  const struct {
    int64_t label;
    int64_t background;
    bool black;
  } cases[] = {{16711935, 16711935, true}, {255, 255, false}, {-1, 4473924, false},
               {33023, 33023, true},       {49152, 49152, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(PanelIconBackground(c.label), c.background);
    EXPECT_EQ(PanelIconsBlack(c.label), c.black);
  }
  // painted: a white icon on a red canvas, a black one on magenta
  for (int black = 0; black < 2; ++black) {
    // Two 12 x 12 32-bit transparent pictures, each with one opaque pixel at (6, 6): white at
    // ImagePlusWhite and black at the next number, which the loop relies on being the black
    // variant.
    NewImage(ImagePlusWhite + black, 12, 12, 32, ImageTransparent);
    BeginImageDrawing(ImagePlusWhite + black);
    SetDrawingMode(DrawingModeAllChannels);
    PlotPixel(6, 6, black ? MakeRgba(0, 0, 0, 255) : MakeRgba(255, 255, 255, 255));
    EndDrawing();
  }
  // For each label, CanBCUp's pixel (0, 0) must equal the label and the icon pixel (6, 6) must be
  // 16777215 for label 255 and 0 for the other, matching PanelIconsBlack false and true above.
  for (int64_t label : {int64_t{255}, int64_t{16711935}}) {
    DisplayOptions.LABFGC = label;
    BuildMainWindow();
    ASSERT_TRUE(BeginCanvasDrawing(CanBCUp));
    EXPECT_EQ(ReadPixel(0, 0), label);
    EXPECT_EQ(ReadPixel(6, 6), label == 255 ? 16777215 : 0);
    EndDrawing();
    CloseWindow(MainWindow);
  }
}

// A program that carries no icon pictures still shows its icon buttons: the
// menu lines, the plus and the minus sign in the icon colour.
TEST_F(ShellTest, PanelIconsWithoutCarriedPictures) {
  // Discards every picture from ImageMenuIconWhite through ImageMinusBlack, relying on their
  // numbers being consecutive, so the build must draw the icons itself.
  for (int image = ImageMenuIconWhite; image <= ImageMinusBlack; ++image) DiscardImage(image);
  const struct {
    int64_t label;
    int64_t icon;
  } cases[] = {{255, 16777215}, {16711935, 0}};
  for (const auto& c : cases) {
    DisplayOptions.LABFGC = c.label;
    BuildMainWindow();
    const struct {
      int canvas;
      int x, y;
      bool icon;
    } pixels[] = {{CanBCUp, 5, 3, true},  {CanBCUp, 2, 5, true},   {CanBCUp, 2, 2, false},
                  {CanBCDown, 2, 5, true}, {CanBCDown, 5, 3, false}, {CanZeroMenu, 5, 2, true},
                  {CanZeroMenu, 5, 4, false}, {CanDisplayMenu, 5, 22, true}};
    for (const auto& p : pixels) {
      ASSERT_TRUE(BeginCanvasDrawing(p.canvas));
      EXPECT_EQ(ReadPixel(p.x, p.y), p.icon ? c.icon : c.label)
          << "canvas " << p.canvas << " at " << p.x << ", " << p.y << " label " << c.label;
      EndDrawing();
    }
    CloseWindow(MainWindow);
  }
  for (int image = ImageMenuIconWhite; image <= ImageMinusBlack; ++image) DiscardImage(image);
}

}  // namespace
