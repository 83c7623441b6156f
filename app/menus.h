// The menu bar 550 of the main window, the input panel's popup menus and the
// check marks of every option item.
//
// Menu items are small integers with one effect wherever they are offered;
// several popups reuse an item number for the same effect. An item numbered
// -1 is a title line; text after a tab is the item's key equivalent.
#pragma once

constexpr int MenuMain = 550;

// Popup menus: the input panel's (built once with the window) and the panels'
// context menus (rebuilt by their drawers; the window builds first versions).
enum PopupMenuNumber {
  MenuZeroOptions = 627, MenuDisplayOptions = 630, MenuSightHeight = 618,
  MenuClickSize = 637, MenuWindSpeed = 661, MenuWindFrom = 648, MenuBcIncrement = 613,
  MenuBcVariation = 193, MenuMvVariation = 201, MenuIntercepts = 235, MenuToolsPopup = 273,
  MenuTables = 673, MenuSummary = 851, MenuPlots = 722, MenuAuxTable = 394,
  MenuPlotUnitsRange = 883, MenuPlotUnitsValue = 887, MenuReticleView = 791,
  MenuRangefinder = 872, MenuVerticalDrift = 845, MenuRangeCard = 817,
  MenuRangeCardReverse = 818, MenuScopeCap = 805, MenuScopeTape = 121,
  MenuVisualise = 153, MenuStats = 131, MenuStatsImage = 137,
};

// Items of the menu bar.
enum MainMenuItem {
  // the platform's standard commands
  ItemPreferences = -2, ItemAbout = -3, ItemQuit = -4,
  // Setup
  ItemNewSetup = 553, ItemOpenSetup = 554, ItemSaveSetup = 555, ItemSaveSetupAs = 556,
  ItemRenameSetup = 557, ItemResetSetups = 558,
  // Reticles: built-in items 559..581 (see ReticleMenuItem), custom 23..47
  ItemFirstCustomReticle = 23, ItemLastCustomReticle = 47, ItemReticleManagement = 583,
  // Projectiles
  ItemAllProjectiles = 347, ItemGroup177 = 348, ItemGroup20 = 349, ItemGroup22 = 350,
  ItemGroup25 = 351, ItemGroupBigger = 352, ItemCurrentProjectile = 353,
  ItemMergeDatabase = 354, ItemBackupDatabase = 355, ItemRestoreDatabase = 356,
  ItemResetDatabase = 357,
  // Display: ItemFirstPanel + panel number
  ItemFirstPanel = 362, ItemLastPanel = 372,
  // Tools
  ItemAllImperial = 606, ItemAllMetric = 607, ItemEnvironment = 608, ItemBcCalculator = 609,
  ItemCustomColumns = 610, ItemReverseColumns = 611,
  // Help
  ItemHelpTopics = 601, ItemHowTo = 602, ItemWebsite = 603, ItemKeyBindings = 604,
  ItemCheckUpdates = 605,
};

// The menu item of built-in reticle index 0..22 (559 + index, but index 19 is
// 581 and 20..22 are 578..580); a custom index 23..47 is its own item; -1 for
// any other index.
int ReticleMenuItem(int index);
// The reticle index of a reticle item, -1 when the item is no reticle item.
int ReticleIndexOfMenuItem(int item);

// Builds the menu bar 550 of window 53 (discarding the old one); reads the
// reticle library and PanelNames. Returns 0.
int BuildMainMenu();

// How many of the custom entries 23..47 of the reticle table are in use.
int CountCustomReticles();

// Creates the input panel's popup menus and the first versions of the panels'
// context menus and of the intercept popup.
void BuildInputPanelPopups();

// Sets the check mark of every option item from the current option values:
// the current panel's context menu, then the menu bar and the BC-increment
// popup.
void UpdateMenuChecks();
