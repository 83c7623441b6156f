// The menu-bar commands through the event queue: setup files against a fresh home
// folder (new, open, save as, rename, restore defaults), the projectile database's
// backup, restore, reset and merge, reticles, panels, units and the tool items.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "app/commands.h"
#include "app/menus.h"
#include "app/preferences_window.h"
#include "app/setup_names.h"
#include "app/version_check.h"
#include "data/projectile_db.h"
#include "data/reticle_library.h"
#include "data/setup_file.h"
#include "engine/accessors.h"
#include "engine/drag.h"
#include "tests/app/command_test_home.h"

namespace command_tests {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Setup names

TEST(SetupNameTest, TypedTextsBecomePlainFileNamesOrAreRefused) {
  // Each case pairs a typed text with the verdict MakeSetupFileName must return and, when name is
  // not null, the exact file name it must leave in its output argument.
  struct Case {
    std::string typed;
    SetupNameCheck check;
    const char* name;
  };
  // Outcomes traced from the table: a missing extension gains ".dat", and ".txt" is swapped for
  // it. Outer spaces are trimmed, and separator or wildcard characters are dropped. A text reduced
  // to nothing by that is Empty, not Rejected. Dots alone, control bytes, invalid UTF-8 and
  // overlong texts are Rejected. 196 a's plus ".dat" makes 200 bytes and is accepted.
  const Case cases[] = {
      {"My Setup", SetupNameCheck::Plain, "My Setup.dat"},
      {"My Setup.dat", SetupNameCheck::Plain, "My Setup.dat"},
      {"  Field Target.txt  ", SetupNameCheck::Plain, "Field Target.dat"},
      {"a/b\\c:d*e", SetupNameCheck::Plain, "abcde.dat"},
      {"../../escape", SetupNameCheck::Rejected, ""},  // no separator survives, nor a leading dot
      {".hidden", SetupNameCheck::Plain, "hidden.dat"},  // the cleaner drops a leading dot
      {"", SetupNameCheck::Empty, ""},
      {"   ", SetupNameCheck::Empty, ""},
      {"/\\:", SetupNameCheck::Empty, ""},
      {"...", SetupNameCheck::Rejected, ""},
      {". . .", SetupNameCheck::Rejected, ""},
      {"..dat", SetupNameCheck::Rejected, ""},
      {"bad\x01name", SetupNameCheck::Rejected, ""},
      {"\xff\xfe", SetupNameCheck::Rejected, ""},
      {std::string(300, 'a'), SetupNameCheck::Rejected, ""},
      {std::string(196, 'a'), SetupNameCheck::Plain, nullptr},
  };
  // The output is seeded with "stale" so the expected "" in refused cases shows the function
  // clears it, rather than leaving whatever the caller held.
  for (const Case& c : cases) {
    std::string name = "stale";
    EXPECT_EQ(MakeSetupFileName(c.typed, name), c.check) << c.typed;
    // A null expected name means only the size and separator checks below apply, as for the
    // 196-byte case, whose full name is not spelled out.
    if (c.name != nullptr) {
      EXPECT_EQ(name, c.name) << c.typed;
    }
    // Every accepted name must fit MaxSetupFileNameBytes and hold no '/', so it cannot lead out of
    // the Data folder.
    if (c.check == SetupNameCheck::Plain) {
      EXPECT_LE(name.size(), MaxSetupFileNameBytes);
      EXPECT_EQ(name.find('/'), std::string::npos);
    }
  }
}

// ---------------------------------------------------------------------------
// Setup files

TEST_F(CommandTest, NewSetupSavesTheCurrentOneFirstAndClonesIt) {
  // Start prepares the fixture before anything is queued; the tests that follow all begin the same
  // way.
  Start();
  ::Setup.MV = 900.0f;
  // Answers are queued before Run, so the scripted dialogs return them in the order the command
  // raises its question and then its name prompt.
  QueueMessageBoxAnswer(AnswerYes);
  QueueTextInputAnswer("My Clone.dat");
  EXPECT_EQ(Run(ItemNewSetup), Redrawn);
  // Matched against the exact logged text, so a change to the wording of the save question fails
  // the test.
  EXPECT_TRUE(Logged("MessageBox|Data Changed|Save Changes to: 177 Airgun.dat ?|2")) << LogText();
  EXPECT_TRUE(Logged("AskForText|New Setup file|New Setup File Clone...\r(Edit name to suit)|New Setup.dat"))
      << LogText();
  EXPECT_EQ(::Setup.setupFileName, "My Clone.dat");
  // After the clone is written under the new name, the setup counts as saved.
  EXPECT_FALSE(SetupChanged());
  // both files hold the changed velocity
  for (const char* name : {"177 Airgun.dat", "My Clone.dat"}) {
    EXPECT_TRUE(LoadSetupFromPath(DataFolder() + name)) << name;
    EXPECT_FLOAT_EQ(::Setup.MV, 900.0f) << name;
  }
}

// New/Clone with unsaved changes asks first; only Yes touches the current file, and a
// cancelled question or name prompt writes nothing at all.
TEST_F(CommandTest, NewSetupWithUnsavedChangesAsksFirst) {
  // currentRewritten tells whether the open setup's file must differ afterwards, and cloned tells
  // whether exactly one new file must appear in the Data folder.
  struct Case {
    const char* what;
    int answer;
    const char* typed;
    bool currentRewritten;
    bool cloned;
  };
  // An empty typed text cancels the name prompt. "Yes, prompt cancelled" expects the current file
  // untouched, so the save that Yes agreed to waits until a name is accepted.
  const Case cases[] = {
      {"Yes, named", AnswerYes, "Clone A.dat", true, true},
      {"No, named", AnswerNo, "Clone B.dat", false, true},
      {"Cancel", AnswerCancel, "Clone C.dat", false, false},
      {"Yes, prompt cancelled", AnswerYes, "", false, false},
      {"No, prompt cancelled", AnswerNo, "", false, false},
  };
  Start();
  const std::string current = DataFolder() + "177 Airgun.dat";
  // Each case reloads the current file and marks it saved, because an earlier case may have
  // switched setupFileName to its clone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearScriptedDialogs();
    ::Setup.setupFileName = "177 Airgun.dat";
    ASSERT_TRUE(LoadSetupFromPath(current));
    MarkSetupSaved();
    const float savedMv = ::Setup.MV;
    const std::string before = ReadAll(current);
    // The Data folder's entry count is taken before the command so that a clone shows as exactly
    // one more entry.
    const auto files = std::distance(fs::directory_iterator(DataFolder()), fs::directory_iterator());
    ::Setup.MV = savedMv + 17.0f;
    // Forces the main window to pick up the changed velocity, so the setup counts as changed
    // before New Setup runs.
    RefreshMainWindow(1);  // as after a typed velocity
    QueueMessageBoxAnswer(c.answer);
    QueueTextInputAnswer(c.typed);
    Run(ItemNewSetup);
    EXPECT_TRUE(Logged("MessageBox|Data Changed|Save Changes to: 177 Airgun.dat ?|2")) << LogText();
    // Compared with the bytes read before the command, so any rewrite of the current file shows,
    // even one with the same values.
    EXPECT_EQ(ReadAll(current) != before, c.currentRewritten);
    const auto now = std::distance(fs::directory_iterator(DataFolder()), fs::directory_iterator());
    EXPECT_EQ(now, files + (c.cloned ? 1 : 0));
    EXPECT_FLOAT_EQ(::Setup.MV, savedMv + 17.0f);  // the values on screen stay
    EXPECT_EQ(::Setup.setupFileName, c.cloned ? c.typed : "177 Airgun.dat");
    // The setup stays marked changed only when nothing was written, as for Cancel and both
    // cancelled prompts; a clone holds the screen values, so "No, named" also ends saved.
    EXPECT_EQ(SetupChanged(), !c.cloned && !c.currentRewritten);
    if (c.cloned) {
      EXPECT_TRUE(LoadSetupFromPath(DataFolder() + c.typed));
      EXPECT_FLOAT_EQ(::Setup.MV, savedMv + 17.0f);
    }
  }
  // an unchanged setup is not asked about and its file is not rewritten
  ClearScriptedDialogs();
  ::Setup.setupFileName = "177 Airgun.dat";
  ASSERT_TRUE(LoadSetupFromPath(current));
  MarkSetupSaved();
  QueueTextInputAnswer("");
  Run(ItemNewSetup);
  EXPECT_FALSE(Logged("MessageBox|")) << LogText();
}

// Refused and cancelled names must leave both the setup name and the Data folder's contents as
// they were.
TEST_F(CommandTest, NamingAPromptCancelledOrRefused) {
  Start();
  const auto before = fs::directory_iterator(DataFolder());
  // The folder entries are counted through a copy of the iterator taken before any command runs.
  const size_t files = static_cast<size_t>(std::distance(fs::begin(before), fs::end(before)));
  struct Case {
    int item;
    const char* typed;
    // Only a name the cleaner rejects raises the "Not a good choice" message; an empty answer is a
    // silent cancel.
    bool refused;  // a message says why
  };
  const Case cases[] = {
      {ItemSaveSetupAs, "", false}, {ItemSaveSetupAs, "...", true}, {ItemNewSetup, "", false},
      {ItemRenameSetup, "", false}, {ItemRenameSetup, ". .", true}, {ItemSaveSetupAs, "bad\x02", true},
  };
  // Each case clears the dialog log first, so Logged sees only that case's dialogs.
  for (const Case& c : cases) {
    ClearScriptedDialogs();
    QueueTextInputAnswer(c.typed);
    Run(c.item);
    EXPECT_EQ(::Setup.setupFileName, "177 Airgun.dat") << c.typed;
    EXPECT_EQ(Logged("MessageBox|Not a good choice ..."), c.refused) << c.typed << "\n" << LogText();
  }
  const auto after = fs::directory_iterator(DataFolder());
  EXPECT_EQ(static_cast<size_t>(std::distance(fs::begin(after), fs::end(after))), files);
  // nothing was written beside the Data folder
  EXPECT_FALSE(Exists(home + "ProgramData/TOLV/escape.dat"));
}

// Typing "17 HMR" gains ".dat" and meets the existing file, so the overwrite question comes before
// anything is written.
TEST_F(CommandTest, SaveAsOntoAnExistingFileAsksFirst) {
  Start();
  const std::string hmr = DataFolder() + "17 HMR.dat";
  const std::string original = ReadAll(hmr);
  ::Setup.MV = 950.0f;
  QueueTextInputAnswer("17 HMR");
  QueueMessageBoxAnswer(AnswerNo);
  Run(ItemSaveSetupAs);
  EXPECT_TRUE(Logged("MessageBox|17 HMR.dat Exists|Overwrite ?|1")) << LogText();
  EXPECT_EQ(::Setup.setupFileName, "177 Airgun.dat");
  // Declining leaves the other setup's bytes intact and the current setup still unsaved.
  EXPECT_EQ(ReadAll(hmr), original);
  EXPECT_TRUE(SetupChanged());

  // the default text unchanged: the current file, after the same question
  ClearScriptedDialogs();
  // Accepting the prompt's default, the current file's own name, still raises the overwrite
  // question; Yes saves there and clears the changed mark.
  QueueTextInputAnswer("177 Airgun.dat");
  QueueMessageBoxAnswer(AnswerYes);
  EXPECT_EQ(Run(ItemSaveSetupAs), Redrawn);
  EXPECT_TRUE(Logged("AskForText|Save file as ...|Name of new Setup file ...\r(Edit name to suit)|177 Airgun.dat"));
  EXPECT_TRUE(Logged("MessageBox|177 Airgun.dat Exists|Overwrite ?"));
  EXPECT_FALSE(SetupChanged());
  EXPECT_TRUE(LoadSetupFromPath(DataFolder() + "177 Airgun.dat"));
  EXPECT_FLOAT_EQ(::Setup.MV, 950.0f);
}

// A folder named like the target file makes the write fail; the setup keeps its old name and stays
// changed.
TEST_F(CommandTest, SaveAsThatCannotWriteKeepsTheOldName) {
  Start();
  // The folder path includes ".dat", so it sits exactly where "Blocked" would be written after the
  // extension is added.
  fs::create_directories(DataFolder() + "Blocked.dat");  // a folder where the file would go
  ::Setup.MV = 960.0f;
  QueueTextInputAnswer("Blocked");
  Run(ItemSaveSetupAs);
  EXPECT_EQ(::Setup.setupFileName, "177 Airgun.dat");
  EXPECT_TRUE(SetupChanged());
  // The failed save must not remove or replace the folder that stood in its way.
  EXPECT_TRUE(fs::is_directory(DataFolder() + "Blocked.dat"));
}

// After a rename only the new name exists, and the open setup follows it.
TEST_F(CommandTest, RenameMovesTheFileAndNeverLosesIt) {
  Start();
  const std::string old = DataFolder() + "177 Airgun.dat";
  QueueTextInputAnswer("Garden Range");
  EXPECT_EQ(Run(ItemRenameSetup), Redrawn);
  EXPECT_TRUE(Logged("AskForText|Rename file as ...|Rename: \"177 Airgun.dat\" as ...\r(Edit name to suit)|"
                     "177 Airgun.dat"))
      << LogText();
  EXPECT_EQ(::Setup.setupFileName, "Garden Range.dat");
  EXPECT_TRUE(Exists(DataFolder() + "Garden Range.dat"));
  EXPECT_FALSE(Exists(old));

  // to its own name: the file stays
  ClearScriptedDialogs();
  QueueTextInputAnswer("Garden Range.dat");
  QueueMessageBoxAnswer(AnswerYes);
  Run(ItemRenameSetup);
  EXPECT_TRUE(Logged("MessageBox|Garden Range.dat Exists|Overwrite ?"));
  EXPECT_EQ(::Setup.setupFileName, "Garden Range.dat");
  EXPECT_TRUE(Exists(DataFolder() + "Garden Range.dat"));

  // onto another setup, declined: both files stay as they were
  ClearScriptedDialogs();
  const std::string hmr = ReadAll(DataFolder() + "17 HMR.dat");
  QueueTextInputAnswer("17 HMR");
  QueueMessageBoxAnswer(AnswerNo);
  Run(ItemRenameSetup);
  EXPECT_EQ(::Setup.setupFileName, "Garden Range.dat");
  EXPECT_TRUE(Exists(DataFolder() + "Garden Range.dat"));
  EXPECT_EQ(ReadAll(DataFolder() + "17 HMR.dat"), hmr);
}

// A changed setup must be saved before a rename; No stops the command before the name prompt and
// redraws nothing.
TEST_F(CommandTest, RenameOfAChangedSetupAsksToSaveFirst) {
  Start();
  ::Setup.MV = 870.0f;
  QueueMessageBoxAnswer(AnswerNo);
  EXPECT_EQ(Run(ItemRenameSetup), NothingRedrawn);
  EXPECT_TRUE(Logged("MessageBox|177 Airgun.dat must be saved...|...before rename! Save now ?|1")) << LogText();
  EXPECT_FALSE(Logged("AskForText"));
  EXPECT_TRUE(SetupChanged());

  // Yes saves first, then renames, so the renamed file holds the changed velocity 870 and the old
  // name is gone.
  ClearScriptedDialogs();
  QueueMessageBoxAnswer(AnswerYes);
  QueueTextInputAnswer("Saved Then Renamed");
  Run(ItemRenameSetup);
  EXPECT_EQ(::Setup.setupFileName, "Saved Then Renamed.dat");
  EXPECT_FALSE(Exists(DataFolder() + "177 Airgun.dat"));
  EXPECT_TRUE(LoadSetupFromPath(DataFolder() + "Saved Then Renamed.dat"));
  EXPECT_FLOAT_EQ(::Setup.MV, 870.0f);
}

// The chooser starts in the Data folder with an "*.*" filter, and a successful open returns
// Recalculated with the setup unchanged.
TEST_F(CommandTest, OpenLoadsTheFileChosen) {
  Start();
  QueueFileDialogAnswer(DataFolder() + "17 HMR.dat");
  EXPECT_EQ(Run(ItemOpenSetup), Recalculated);
  EXPECT_TRUE(Logged("OpenFile|Please choose a .dat file to load|" + DataFolder() + "|*.*")) << LogText();
  EXPECT_EQ(::Setup.setupFileName, "17 HMR.dat");
  EXPECT_FALSE(SetupChanged());
  const float hmrVelocity = ::Setup.MV;

  // a setup kept elsewhere is brought into the Data folder and loaded from there
  fs::create_directories(home + "elsewhere");
  std::string text = ReadAll(DataFolder() + "17 HMR.dat");
  WriteAll(home + "elsewhere/Club Rifle.dat", text);
  QueueFileDialogAnswer(home + "elsewhere/Club Rifle.dat");
  Run(ItemOpenSetup);
  EXPECT_EQ(::Setup.setupFileName, "Club Rifle.dat");
  EXPECT_EQ(ReadAll(DataFolder() + "Club Rifle.dat"), text);
  EXPECT_FLOAT_EQ(::Setup.MV, hmrVelocity);

  // ... but never over a setup of the same name without the question
  ClearScriptedDialogs();
  WriteAll(home + "elsewhere/177 Airgun.dat", text);
  const std::string airgun = ReadAll(DataFolder() + "177 Airgun.dat");
  QueueFileDialogAnswer(home + "elsewhere/177 Airgun.dat");
  QueueMessageBoxAnswer(AnswerNo);
  EXPECT_EQ(Run(ItemOpenSetup), NothingRedrawn);
  EXPECT_TRUE(Logged("MessageBox|177 Airgun.dat Exists|Overwrite ?"));
  EXPECT_EQ(ReadAll(DataFolder() + "177 Airgun.dat"), airgun);
  EXPECT_EQ(::Setup.setupFileName, "Club Rifle.dat");
}

// A setup saved on KCd opens on G1 while KCd is off, as it starts, and is solved on G1;
// with KCd on it stays on KCd.
TEST_F(CommandTest, ASetupSavedOnKCdOpensOnG1WhileKCdIsOff) {
  // A copy of a built-in setup is edited so that its CURVE line holds a new value, then saved as a
  // new setup.
  Start();
  std::string text = ReadAll(DataFolder() + "22 LR HV.dat");
  const size_t law = text.find("\nCURVE = ");
  ASSERT_NE(law, std::string::npos);
  // The replaced span runs from the newline before "CURVE = " up to the next newline, so the whole
  // old value is dropped and the line's end stays.
  text.replace(law, text.find('\n', law + 1) - law, "\nCURVE = 10");
  WriteAll(DataFolder() + "On KCd.dat", text);
  // The first pass runs with the preference off and the second with it on. The preference is
  // toggled by simulated clicks only when it differs, so the loop does not depend on its starting
  // value.
  for (const uint8_t enabled : {0, 1}) {
    SCOPED_TRACE(enabled);
    if (enabled != AppSettings.EnableKCd) {  // switched on as the user does
      OpenPreferencesWindow();
      SimulateClick(PrefKCd, LeftClick);
      SimulateClick(PrefAccept, LeftClick);
      RunPreferencesLoop();
    }
    QueueFileDialogAnswer(DataFolder() + "On KCd.dat");
    EXPECT_EQ(Run(ItemOpenSetup), Recalculated);
    // While the preference is off, the opened setup must fall back to LawG1; the drag-law selector
    // must show the list position of that same law.
    const int64_t expected = enabled ? LawKCd : LawG1;
    EXPECT_EQ(::Setup.CURVE, expected);
    EXPECT_EQ(GetGadgetState(SelDragLaw), DragLawToListPos(expected));
    EXPECT_FALSE(SetupChanged());
    // the trajectory shown is the one a solve on that law gives
    const float shown = VelocityAt(50.0f);
    RefreshMainWindow(1);
    EXPECT_EQ(shown, VelocityAt(50.0f));
  }
}

// A file without a .dat extension is refused with a message, and the open setup stays.
TEST_F(CommandTest, OpenRefusesOtherFilesAndAsksAboutChanges) {
  Start();
  WriteAll(home + "x.txt", "MV = 900\n");
  WriteAll(DataFolder() + "x.dat", ReadAll(DataFolder() + "17 HMR.dat"));
  QueueFileDialogAnswer(home + "x.txt");
  Run(ItemOpenSetup);
  EXPECT_TRUE(Logged("MessageBox|Not a good choice ...|Datafile must have a .dat extension!|0")) << LogText();
  EXPECT_EQ(::Setup.setupFileName, "177 Airgun.dat");

  // a changed setup: the question, then a cancelled chooser changes nothing more
  ClearScriptedDialogs();
  ::Setup.MV = 880.0f;
  QueueMessageBoxAnswer(AnswerYes);
  Run(ItemOpenSetup);
  EXPECT_TRUE(Logged("MessageBox|Data Changed|Save Changes to: 177 Airgun.dat?|1")) << LogText();
  EXPECT_FALSE(SetupChanged());
  EXPECT_EQ(::Setup.setupFileName, "177 Airgun.dat");
}

// A first reset with every default present reports nothing to do and writes nothing.
TEST_F(CommandTest, ResetDefaultSetupsWritesOnlyTheMissingOnes) {
  Start();
  QueueMessageBoxAnswer(AnswerYes);
  EXPECT_EQ(Run(ItemResetSetups), NothingRedrawn);
  EXPECT_TRUE(Logged("MessageBox|Nothing to do..|\rNo Default Data setups needed to be restored|0")) << LogText();

  // No declines the restore, so the removed default stays missing; a user file with a default-like
  // name is planted for the next step.
  fs::remove(DataFolder() + "22 LR HV.dat");
  WriteAll(DataFolder() + "375 Xbow.dat", "; the user's own\n");
  ClearScriptedDialogs();
  QueueMessageBoxAnswer(AnswerNo);
  Run(ItemResetSetups);
  EXPECT_FALSE(Exists(DataFolder() + "22 LR HV.dat"));

  // Two defaults are removed and both are counted as restored, while the user's own file keeps its
  // text.
  for (const char* name : {"22 LR HV.dat", "25 Airgun.dat"}) fs::remove(DataFolder() + name);
  ClearScriptedDialogs();
  QueueMessageBoxAnswer(AnswerYes);
  Run(ItemResetSetups);
  EXPECT_TRUE(Logged("MessageBox|Complete|\r2 Default Data setups Restored|0")) << LogText();
  EXPECT_TRUE(Exists(DataFolder() + "22 LR HV.dat"));
  EXPECT_EQ(ReadAll(DataFolder() + "375 Xbow.dat"), "; the user's own\n");

  // one that cannot be written is said to be missing still, not restored
  fs::remove(DataFolder() + "20 Airgun.dat");
  fs::create_directories(DataFolder() + "20 Airgun.dat");
  fs::remove(DataFolder() + "17 HMR.dat");
  ClearScriptedDialogs();
  QueueMessageBoxAnswer(AnswerYes);
  Run(ItemResetSetups);
  EXPECT_TRUE(Logged("MessageBox|Restore Default Setups|\r1 Default Data setup could not be written to:\r" +
                     DataFolder() + "|8"))
      << LogText();
  EXPECT_TRUE(Logged("MessageBox|Complete|\r1 Default Data setup Restored|0")) << LogText();
}

// ---------------------------------------------------------------------------
// Projectile database

TEST_F(CommandTest, BackupAndRestoreOfTheDatabaseSayWhatHappened) {
  // The first backup copies the database byte for byte; the message gives the record count, 243
  // for the built-in set.
  Start();
  const std::string db = ProjectileDbPath();
  const std::string backup = ProjectileDbBackupPath();
  const std::string builtIn = ReadAll(db);
  fs::remove(backup);
  EXPECT_EQ(Run(ItemBackupDatabase), Redrawn);
  EXPECT_TRUE(Logged("MessageBox|Database management|Current database copied as: \r\n" + backup +
                     "\r\n\r\n(243 records)|0"))
      << LogText();
  EXPECT_EQ(ReadAll(backup), builtIn);

  // an existing backup is asked about; No keeps it
  WriteAll(backup, builtIn + "1\tOld Pellet\t0.177\t8.00\t0.0200\tGA\n");
  const std::string oldBackup = ReadAll(backup);
  ClearScriptedDialogs();
  QueueMessageBoxAnswer(AnswerNo);
  Run(ItemBackupDatabase);
  EXPECT_TRUE(Logged("MessageBox|Database management|Backup Exists! Overwrite it?|1"));
  EXPECT_EQ(ReadAll(backup), oldBackup);

  // restore takes the backup back and reloads it; the database it replaced is kept
  const std::string replaced = AppPaths.ProjectilesFolder + "projectiles (replaced 1).tsv";
  ClearScriptedDialogs();
  Run(ItemRestoreDatabase);
  EXPECT_TRUE(Logged("MessageBox|Database management|Database restored from: \r\n" + backup +
                     "\r\n\r\nThe database it replaced is kept as: \r\n" + replaced + "|0"))
      << LogText();
  // FindProjectile returns an index of zero or more when the record is present and -1 when absent;
  // the restored backup brings "Old Pellet" back.
  EXPECT_GE(FindProjectile("Old Pellet", 0.177), 0);
  EXPECT_EQ(ReadAll(replaced), builtIn);

  // without a backup, Yes restores the default database and backs it up
  fs::remove(backup);
  ClearScriptedDialogs();
  QueueMessageBoxAnswer(AnswerYes);
  Run(ItemRestoreDatabase);
  EXPECT_TRUE(Logged("MessageBox|Database management|No backup to restore!\r\nRestore from Default database "
                     "instead?|1"));
  EXPECT_TRUE(Logged("MessageBox|Database management|Database restored from default database\r\n\r\nThe database "
                     "it replaced is kept as: \r\n" + AppPaths.ProjectilesFolder + "projectiles (replaced 2).tsv|0"))
      << LogText();
  EXPECT_EQ(ReadAll(db), ReadAll(backup));
  EXPECT_EQ(FindProjectile("Old Pellet", 0.177), -1);
}

// A folder at the backup's path makes the copy fail. The message names the cause and says no
// backup was made, never that one was.
TEST_F(CommandTest, ABackupThatCannotBeWrittenIsNotReportedAsMade) {
  Start();
  fs::remove(ProjectileDbBackupPath());
  fs::create_directories(ProjectileDbBackupPath());  // a folder in the way
  QueueMessageBoxAnswer(AnswerYes);
  Run(ItemBackupDatabase);
  EXPECT_FALSE(Logged("MessageBox|Database management|Current database copied as")) << LogText();
  EXPECT_TRUE(Logged("MessageBox|Database management|The database could not be copied as: \r\n" +
                     ProjectileDbBackupPath() + " (a folder has that name)\r\n\r\nNo backup was made.|8"))
      << LogText();
  // a restore from it fails as plainly, says why, and leaves the database alone
  const std::string db = ReadAll(ProjectileDbPath());
  // Restoring from the same folder fails with the same cause and leaves the database byte for
  // byte.
  ClearScriptedDialogs();
  Run(ItemRestoreDatabase);
  EXPECT_FALSE(Logged("MessageBox|Database management|Database restored")) << LogText();
  EXPECT_TRUE(Logged("MessageBox|Database management|The database could not be restored from: \r\n" +
                     ProjectileDbBackupPath() + " (a folder has that name)\r\n\r\nIt was left as it was."))
      << LogText();
  EXPECT_EQ(ReadAll(ProjectileDbPath()), db);
}

// A backup the reader refuses is not restored, and the message says why, in the words
// the start-up's message uses for the database.
TEST_F(CommandTest, ARefusedBackupIsNamedWithItsReason) {
  // Each backup starts with one valid record, so the faulty content falls from the second line on.
  Start();
  const std::string db = ReadAll(ProjectileDbPath());
  const std::string line = "1\tOld Pellet\t0.177\t8.00\t0.0200\tGA\n";
  // The 5000-byte second line exceeds the 4096-byte line limit. 3 << 20 newlines make 3 MiB, over
  // the 2 MiB file limit.
  const struct {
    std::string backup;
    const char* reason;
  } cases[] = {
      {line + "1\t" + std::string(5000, 'x') + "\n", "line 2 is longer than 4096 bytes"},
      {line + std::string(3 << 20, '\n'), "it is larger than 2 MiB"},
  };
  // Each case rewrites the backup and checks the exact reason in the refusal message and the
  // database left as it was.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    WriteAll(ProjectileDbBackupPath(), c.backup);
    ClearScriptedDialogs();
    Run(ItemRestoreDatabase);
    EXPECT_TRUE(Logged("MessageBox|Database management|The database could not be restored from: \r\n" +
                       ProjectileDbBackupPath() + " (" + c.reason + ")\r\n\r\nIt was left as it was."))
        << LogText();
    EXPECT_EQ(ReadAll(ProjectileDbPath()), db);
  }
}

// A backup that a load would not take whole is not restored: the message gives the
// reason, and the database stays as it was, with no question and no record put back.
TEST_F(CommandTest, ABackupThatHoldsNoWholeDatabaseIsNotRestored) {
  // Every shape of backup here must be refused before anything is written, with its reason in the
  // message.
  Start();
  const std::string db = ReadAll(ProjectileDbPath());
  const std::string text = home + "notes.txt";
  WriteAll(text, "shopping list\nmilk\n");
  std::string random;
  // A fixed seed gives the same 5000 pseudo-random bytes on every run; each byte is taken from the
  // upper bits of the updated state.
  uint32_t x = 7;
  for (int i = 0; i < 5000; ++i) random += static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  // For link cases the reason text ends with the link's target, which the loop cuts out to make
  // the link.
  const struct {
    const char* what;
    std::string backup;  // "" and link: a link to the text file
    bool link;
    std::string reason;
  } cases[] = {
      {"emptied", "", false, "it is empty"},
      {"random bytes", random, false, "it holds "},
      {"a line that is no record", db + "not a record\n", false,
       "it holds a line that is no record (line 244)"},
      {"cut inside a line", db.substr(0, 4000), false, "it ends inside a line that is no whole record"},
      {"a link to a text file", "", true, "it is a link to " + text},
      {"a link to a whole database", "", true, "it is a link to " + home + "whole.tsv"},
  };
  // Written before the loop so the link to a whole database points at a real, valid file; even
  // that link is refused.
  WriteAll(home + "whole.tsv", db);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(ProjectileDbBackupPath());
    if (c.link) {
      // The target is the reason's tail from the home path on, so the expected message and the
      // link share one path.
      std::filesystem::create_symlink(c.reason.substr(c.reason.find(home)), ProjectileDbBackupPath());
    } else {
      WriteAll(ProjectileDbBackupPath(), c.backup);
    }
    ClearScriptedDialogs();
    Run(ItemRestoreDatabase);
    const std::string start = "MessageBox|Database management|The database could not be restored from: \r\n" +
                              ProjectileDbBackupPath() + " (" + c.reason;
    const std::string end = ")\r\n\r\nIt was left as it was.|8";
    const std::vector<std::string>& log = ScriptedDialogLog();
    // Looks for a logged line that starts with the expected opening and ends with the expected
    // close. The size check keeps the two from overlapping and keeps compare within the line.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
      return line.rfind(start, 0) == 0 && line.size() >= end.size() + start.size() &&
             line.compare(line.size() - end.size(), end.size(), end) == 0;
    })) << LogText();
    // A refused backup must leave no record put back, no restore message and no "(replaced 1)"
    // copy.
    EXPECT_FALSE(Logged("Replaced Deleted Record")) << LogText();
    EXPECT_FALSE(Logged("Database restored")) << LogText();
    EXPECT_EQ(ReadAll(ProjectileDbPath()), db);
    EXPECT_FALSE(std::filesystem::exists(AppPaths.ProjectilesFolder + "projectiles (replaced 1).tsv"));
  }
  // Reading through the link must leave the linked text file as it was.
  EXPECT_EQ(ReadAll(text), "shopping list\nmilk\n");
}

// Backup writes what a load of the database holds: a database another program emptied
// is handled as a load handles it before anything is written over the good backup, and
// a link at the backup's place is never written through nor replaced.
TEST_F(CommandTest, BackupWritesTheRecordsALoadHoldsAndNeverThroughALink) {
  // The backup is first made good, with an extra record, and the database is then emptied behind
  // the program's back.
  Start();
  const std::string db = ReadAll(ProjectileDbPath());
  const std::string backup = ProjectileDbBackupPath();
  const std::string good = db + "1\tOld Pellet\t0.177\t8.00\t0.0200\tGA\n";
  WriteAll(backup, good);
  WriteAll(ProjectileDbPath(), "");  // emptied by another program
  QueueMessageBoxAnswer(AnswerYes);
  Run(ItemBackupDatabase);
  // The backup runs a load first, which reports the damaged database; the backup then holds the
  // 243 records that load gives, not the empty file.
  EXPECT_TRUE(Logged("MessageBox|Damaged Projectile Database...|")) << LogText();
  EXPECT_TRUE(Logged("MessageBox|Database management|Current database copied as: \r\n" + backup +
                     "\r\n\r\n(243 records)|0"))
      << LogText();
  EXPECT_EQ(ReadAll(backup), db);  // the records TOLV held, never the empty file

  // A link at the backup's place is refused with its target named. The link stays a link, and the
  // file it points to keeps its bytes.
  const std::string elsewhere = home + "elsewhere.tsv";
  WriteAll(elsewhere, good);
  std::filesystem::remove(backup);
  std::filesystem::create_symlink(elsewhere, backup);
  ClearScriptedDialogs();
  QueueMessageBoxAnswer(AnswerYes);
  Run(ItemBackupDatabase);
  EXPECT_TRUE(Logged("MessageBox|Database management|The database could not be copied as: \r\n" + backup +
                     " (it is a link to " + elsewhere + ")\r\n\r\nNo backup was made.|8"))
      << LogText();
  EXPECT_TRUE(std::filesystem::is_symlink(backup));
  EXPECT_EQ(ReadAll(elsewhere), good);
}

// A reset keeps the database it replaces beside it and says where; a database the user
// made read-only is not replaced, and the message says why.
TEST_F(CommandTest, ResetKeepsTheDatabaseItReplaces) {
  // A reset keeps the user's database as "(replaced 1)" and writes the built-in set in its place.
  Start();
  const std::string builtIn = ReadAll(ProjectileDbPath());
  const std::string mine = builtIn + "1\tMine\t0.177\t8.00\t0.0200\tGA\n";
  WriteAll(ProjectileDbPath(), mine);
  QueueMessageBoxAnswer(AnswerYes);
  Run(ItemResetDatabase);
  const std::string kept = AppPaths.ProjectilesFolder + "projectiles (replaced 1).tsv";
  EXPECT_TRUE(Logged("MessageBox|Database management|Database reset from default.\r\n\r\nThe database it "
                     "replaced is kept as: \r\n" + kept + "|0"))
      << LogText();
  EXPECT_EQ(ReadAll(kept), mine);
  EXPECT_EQ(ReadAll(ProjectileDbPath()), builtIn);

  WriteAll(ProjectileDbPath(), mine);
  // With only the owner's read permission the reset cannot write. The message gives the system's
  // reason, the file keeps the user's records, and no "(replaced 2)" copy is left.
  std::filesystem::permissions(ProjectileDbPath(), std::filesystem::perms::owner_read);
  ClearScriptedDialogs();
  QueueMessageBoxAnswer(AnswerYes);
  Run(ItemResetDatabase);
  EXPECT_TRUE(Logged("MessageBox|Database management|The default database could not be written to: \r\n" +
                     ProjectileDbPath() + " (the database: Permission denied)\r\n\r\nThe database was left as it "
                     "was.|8"))
      << LogText();
  EXPECT_EQ(ReadAll(ProjectileDbPath()), mine);
  EXPECT_FALSE(std::filesystem::exists(AppPaths.ProjectilesFolder + "projectiles (replaced 2).tsv"));
}

// A database file that could not be read is not called an empty group, whose advice (a
// reset) would write the built-in set over it: the message names the file and why.
TEST_F(CommandTest, AnUnreadDatabaseIsNamedNotCalledAnEmptyGroup) {
  // The second line exceeds the 4096-byte line limit, so the database cannot be read.
  Start();
  const std::string unread = "1\tJSB Exact\t0.177\t8.44\t0.0195\tGA2\n1\t" + std::string(5000, 'x') + "\n";
  WriteAll(ProjectileDbPath(), unread);
  // Each projectile item must report the unread file with its cause instead of an empty group,
  // open no window and leave the file as it is.
  for (int item : {ItemGroup177, ItemAllProjectiles, ItemCurrentProjectile}) {
    SCOPED_TRACE(item);
    ClearScriptedDialogs();
    Run(item);
    EXPECT_TRUE(Logged("MessageBox|Projectile Database Not Read...|\rThe projectile database could not be read "
                       "from\r" + ProjectileDbPath() + "\r(line 2 is longer than 4096 bytes)\r\rTOLV leaves the file "
                       "as it is and writes nothing over it.|8"))
        << LogText();
    EXPECT_FALSE(Logged("MessageBox|No Projectiles in this group")) << LogText();
    EXPECT_TRUE(IsWindowHidden(160));
  }
  EXPECT_EQ(ReadAll(ProjectileDbPath()), unread);
}

// No leaves the user's database. Yes, after the confirmation, resets it from the built-in set
// while the backup file keeps its own record.
TEST_F(CommandTest, ResetDatabaseLeavesTheBackupAlone) {
  Start();
  const std::string builtIn = ReadAll(ProjectileDbPath());
  WriteAll(ProjectileDbBackupPath(), "1\tKept\t0.177\t8.00\t0.0200\tGA\n");
  WriteAll(ProjectileDbPath(), builtIn + "1\tMine\t0.177\t8.00\t0.0200\tGA\n");
  QueueMessageBoxAnswer(AnswerNo);
  Run(ItemResetDatabase);
  EXPECT_NE(ReadAll(ProjectileDbPath()), builtIn);
  ClearScriptedDialogs();
  QueueMessageBoxAnswer(AnswerYes);
  Run(ItemResetDatabase);
  EXPECT_TRUE(Logged("MessageBox|Reset Projectile Database?|This will destroy all of your changes.\r\n\r\nContinue?"));
  EXPECT_TRUE(Logged("MessageBox|Database management|Database reset from default.\r\n\r\nThe database it "
                     "replaced is kept as: \r\n" + AppPaths.ProjectilesFolder + "projectiles (replaced 1).tsv|0"))
      << LogText();
  EXPECT_EQ(ReadAll(ProjectileDbPath()), builtIn);
  EXPECT_EQ(ReadAll(ProjectileDbBackupPath()), "1\tKept\t0.177\t8.00\t0.0200\tGA\n");
}

// The chooser starts at UserPath with a "*.tsv" filter, and the chosen file's folder, with a
// trailing slash, becomes the new UserPath even when the file is refused.
TEST_F(CommandTest, MergeTakesOnlyATabSeparatedFile) {
  Start();
  AppPaths.UserPath = home;
  fs::create_directories(home + "updates");
  WriteAll(home + "updates/new.tsv", "1\tBrand New Pellet\t0.177\t9.00\t0.0210\tGA\n");
  WriteAll(home + "updates/new.txt", "1\tText Pellet\t0.177\t9.00\t0.0210\tGA\n");
  QueueFileDialogAnswer(home + "updates/new.txt");
  Run(ItemMergeDatabase);
  EXPECT_TRUE(Logged("OpenFile|Please choose a .tsv file to merge|" + home + "|*.tsv")) << LogText();
  EXPECT_TRUE(Logged("MessageBox|Database management|Not a good choice ...")) << LogText();
  EXPECT_EQ(AppPaths.UserPath, home + "updates/");
  EXPECT_EQ(FindProjectile("Text Pellet", 0.177), -1);

  // A tab-separated file with a .tsv extension is merged, so its record can be found afterwards.
  QueueFileDialogAnswer(home + "updates/new.tsv");
  Run(ItemMergeDatabase);
  EXPECT_GE(FindProjectile("Brand New Pellet", 0.177), 0);

  // a .tsv that is not there (or no file) is named with the cause by the merge
  QueueFileDialogAnswer(home + "updates/gone.tsv");
  Run(ItemMergeDatabase);
  EXPECT_TRUE(Logged("MessageBox|Database management|Merge problem ...\r\n\r\nNothing was merged from\r\n" + home +
                     "updates/gone.tsv\r\n\r\nThere is no file of that name.|0"))
      << LogText();
}

TEST_F(CommandTest, ProjectileGroupsOpenTheWindowOrSayTheGroupIsEmpty) {
  Start();
  // The database is rewritten to one .177 record and reloaded, so only groups holding that record
  // have something to show.
  WriteAll(ProjectileDbPath(), "1\tJSB Exact\t0.177\t8.44\t0.0195\tGA2\n");
  LoadProjectileDb();
  struct Case {
    int item;
    bool opens;
  };
  // Items that open a window pass window 160 to Run and expect it hidden afterwards; items with an
  // empty group pass -1 and expect the "No Projectiles" message.
  const Case cases[] = {{ItemGroup177, true},         {ItemGroup20, false},  {ItemGroupBigger, false},
                        {ItemAllProjectiles, true},   {284, true},           {ItemCurrentProjectile, true}};
  for (const Case& c : cases) {
    ClearScriptedDialogs();
    // the window runs until its close box
    Run(c.item, c.opens ? 160 : -1);
    EXPECT_EQ(Logged("MessageBox|No Projectiles in this group|Select Tools > 'Reset Projectile Database' to "
                     "restore"),
              !c.opens)
        << c.item << "\n" << LogText();
    EXPECT_TRUE(IsWindowHidden(160)) << c.item;
  }
}

// A group that another program has filled since the database was read opens the window.
TEST_F(CommandTest, AGroupFilledByAnotherProgramOpensTheWindow) {
  // The database is loaded with one .177 record, then a .200 record is added on disk behind the
  // program's back.
  Start();
  const std::string own = "1\tJSB Exact\t0.177\t8.44\t0.0195\tGA2\n";
  WriteAll(ProjectileDbPath(), own);
  LoadProjectileDb();
  WriteAll(ProjectileDbPath(), own + "2\tFilled Elsewhere\t0.200\t12.00\t0.0300\tGA2\n");
  // The group command must see the added record, open window 160 and leave the file holding it.
  Run(ItemGroup20, 160);
  EXPECT_FALSE(Logged("MessageBox|No Projectiles in this group|Select Tools > 'Reset Projectile Database' to "
                      "restore"))
      << LogText();
  EXPECT_TRUE(IsWindowHidden(160));
  EXPECT_NE(ReadAll(ProjectileDbPath()).find("Filled Elsewhere"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Reticles, panels, units, tools

TEST_F(CommandTest, ChoosingAReticleSetsInclinedUnitAndDotsPlot) {
  // Each case presets the panel tab, the incline mode and the plot type, runs a reticle item, and
  // checks all three against the table.
  Start();
  struct Case {
    int item;
    int64_t panel;
    int64_t inclineBefore, inclineAfter;
    int64_t plotBefore, plotAfter;
  };
  const Case cases[] = {
      {559, 0, 2, 1, 3, 3}, {560, 0, 1, 2, 3, 3}, {579, 0, 1, 2, 3, 3}, {580, 0, 2, 1, 3, 3},
      {564, 0, 1, 1, 3, 3}, {559, 1, 2, 2, 3, 3}, {560, 1, 1, 1, 3, 0}, {579, 1, 1, 1, 3, 3},
      {580, 1, 2, 2, 3, 0}, {568, 1, 0, 0, 5, 5}, {581, 0, 1, 2, 0, 0},
  };
  // The outcome depends on both the item and the panel, as the table shows. The item's menu mark
  // must be set, and RetID must equal the index ReticleIndexOfMenuItem gives for it.
  for (const Case& c : cases) {
    PanelState.PanelTab = c.panel;
    PanelState.InclineMD = c.inclineBefore;
    PanelState.PlotType = c.plotBefore;
    EXPECT_EQ(Run(c.item), MarkedChanged) << c.item;
    const int index = ReticleIndexOfMenuItem(c.item);
    EXPECT_EQ(::Setup.RetID, index) << c.item;
    EXPECT_EQ(PanelState.InclineMD, c.inclineAfter) << c.item;
    EXPECT_EQ(PanelState.PlotType, c.plotAfter) << c.item;
    EXPECT_TRUE(GetMenuItemChecked(MenuMain, c.item)) << c.item;
  }
  // a custom entry that holds no reticle is passed over
  ASSERT_LT(ReticleLibrary.ReticleTable[40].id, 0);
  EXPECT_EQ(Run(40), NothingRedrawn);
  EXPECT_EQ(::Setup.RetID, 19);
}

// Each panel item sets PanelTab to its offset from ItemFirstPanel and leaves only its own menu
// mark checked.
TEST_F(CommandTest, DisplayItemsSwitchThePanelAndItsMark) {
  Start();
  for (int item = ItemFirstPanel; item <= ItemLastPanel; ++item) {
    EXPECT_EQ(Run(item), Redrawn) << item;
    EXPECT_EQ(PanelState.PanelTab, item - ItemFirstPanel);
    for (int other = ItemFirstPanel; other <= ItemLastPanel; ++other) {
      EXPECT_EQ(GetMenuItemChecked(MenuMain, other), other == item) << item << " " << other;
    }
  }
}

// Each case pairs a unit selector with the state it must show under imperial and under metric.
TEST_F(CommandTest, AllImperialAndAllMetricUnits) {
  Start();
  struct Case {
    int selector;
    int64_t imperial, metric;
  };
  const Case cases[] = {
      {187, 0, 1}, {189, 0, 1}, {209, 0, 1}, {218, 1, 2}, {220, 0, 1}, {252, 0, 1}, {228, 0, 1}, {226, 0, 2},
      {222, 1, 2}, {250, 0, 1}, {288, 0, 1}, {251, 0, 1}, {260, 3, 4}, {319, 0, 1}, {266, 0, 1}, {111, 0, 1},
      {112, 0, 1},
  };
  const float mv = ::Setup.MV;
  // Item 277 counts as metric and 276 as imperial here. Each run sets every listed selector and
  // the matching Units fields.
  for (int item : std::initializer_list<int>{ItemAllMetric, 276, 277, ItemAllImperial}) {
    const bool metric = item == ItemAllMetric || item == 277;
    EXPECT_EQ(Run(item), Redrawn) << item;
    for (const Case& c : cases) {
      EXPECT_EQ(GetGadgetState(c.selector), metric ? c.metric : c.imperial) << item << " selector " << c.selector;
    }
    EXPECT_EQ(Units.StateTV, metric ? 1 : 0);
    EXPECT_EQ(Units.StatePOI, metric ? 1 : 0);
    EXPECT_EQ(Units.StateDROP, metric ? 1 : 0);
    // The StateTMP field stays 0 under both systems.
    EXPECT_EQ(Units.StateTMP, 0);
    EXPECT_EQ(Units.StatePRES, metric ? 2 : 0);
    EXPECT_EQ(Units.StateMSLP, metric ? 2 : 0);
    EXPECT_EQ(Units.StateALT, metric ? 1 : 0);
    EXPECT_EQ(AppSettings.UseMomentumUnit, metric ? 2 : 0);
    EXPECT_EQ(Units.StateMV, metric ? 1 : 0);  // the refresh reads the selectors back
    // Switching units changes only the display; the stored velocity keeps its value.
    EXPECT_FLOAT_EQ(::Setup.MV, mv);           // only the display changes
  }
}

// Item 274 toggles the tool-tip setting from 1 to 0 and back, and item 275 flips the target
// display between 0 and 1.
TEST_F(CommandTest, ToolPopupSwitchesAndTheToolWindows) {
  Start();
  EXPECT_EQ(Run(274), Redrawn);
  EXPECT_EQ(AppSettings.EnableToolTips, 0);
  EXPECT_EQ(Run(274), Redrawn);
  EXPECT_EQ(AppSettings.EnableToolTips, 1);
  const int64_t target = DisplayOptions.ShowTarget;
  EXPECT_EQ(Run(275), Redrawn);
  EXPECT_EQ(DisplayOptions.ShowTarget, 1 - target);
  // the column windows are followed by a redraw whatever they did
  for (int item : std::initializer_list<int>{ItemCustomColumns, 280}) EXPECT_EQ(Run(item, 487), Redrawn) << item;
  for (int item : std::initializer_list<int>{ItemReverseColumns, 281}) EXPECT_EQ(Run(item, 522), Redrawn) << item;
  // every other tool and help item reaches its window or says plainly that it cannot;
  // the web addresses lead nowhere but this machine
  WebAddresses.ProductSite = "https://127.0.0.1:9/";
  WebAddresses.VersionFile = "https://127.0.0.1:9/TOLV_Version.txt";
  WebAddresses.ProbeTarget = "https://127.0.0.1:9/";
  struct Case {
    int item;
    const char* logged;  // what the script saw first
  };
  const Case cases[] = {
      {ItemHelpTopics, "OpenDocument|"}, {ItemHowTo, "OpenDocument|"},  {ItemWebsite, "MessageBox|"},
      {ItemKeyBindings, "MessageBox|Key Bindings|"}, {ItemCheckUpdates, "MessageBox|"},
      {ItemAbout, "MessageBox|About TOLV|"}, {612, "MessageBox|About TOLV|"},
  };
  // Each item must raise the dialog or document the table gives as its first logged entry, and
  // none may ask to quit.
  for (const Case& c : cases) {
    ClearScriptedDialogs();
    Run(c.item);
    EXPECT_FALSE(QuitRequested) << c.item;
    EXPECT_TRUE(Logged(c.logged)) << c.item << "\n" << LogText();
  }
  // the BC Calculator runs until its close box, which keeps the BC and redraws nothing
  for (int item : std::initializer_list<int>{ItemBcCalculator, 279}) {
    const float bc = ::Setup.BC;
    EXPECT_EQ(Run(item, 55), NothingRedrawn) << item;
    EXPECT_TRUE(IsWindowHidden(55)) << item;
    EXPECT_EQ(::Setup.BC, bc) << item;
  }
  // the Environment and Custom Reticle Management windows run until their Escape
  for (const auto& [item, window] : {std::pair<int, int>{ItemEnvironment, 54}, std::pair<int, int>{278, 54},
                                     std::pair<int, int>{ItemReticleManagement, 898}}) {
    Drain();
    PostMenuEvent(MainWindow, item);
    PostMenuEvent(window, 2);
    RunEventLoopPass(100);
    EXPECT_FALSE(QuitRequested) << item;
    EXPECT_TRUE(WindowExists(window) && IsWindowHidden(window)) << item;
  }
  // the Preferences window runs until its Escape
  for (int item : std::initializer_list<int>{ItemPreferences, 551, 282}) {
    Drain();
    PostMenuEvent(MainWindow, item);
    PostMenuEvent(PreferencesWindow, PrefShortcutEscape);
    RunEventLoopPass(100);
    EXPECT_FALSE(QuitRequested) << item;
    EXPECT_TRUE(IsWindowHidden(PreferencesWindow)) << item;
  }
}

}  // namespace
}  // namespace command_tests
