// The Select Projectile window driven as the user would: keys, clicks and typing go
// through the real controls into the queue, the window handles them, and every way
// out writes the database file.
#include "tools/projectile_select/gui/select_projectile_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPageLayout>
#include <QPrinter>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/menus.h"
#include "app/refresh.h"
#include "data/paths.h"
#include "data/preferences.h"
#include "engine/accessors.h"
#include "data/projectile_db.h"
#include "engine/state.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_internal.h"
#include "platform/qt/gui_testing.h"
#include "tests/data/settle_at_once.h"
#include "tests/app/shell_test_home.h"
#include "tools/bc_calculator/gui/bc_calculator_window.h"
#include "tools/projectile_select/projectile_list.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a shell command prints; "" when it cannot run.
std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

class SelectProjectileTest : public ProgramTest {
 protected:
  bool quit = false;

  void Pass() {
    while (!quit && QueuedEventCount() > 0) quit = HandleSelectProjectileEvent(WaitForEvent(0));
  }
  void Open(int64_t group) {
    quit = false;
    OpenSelectProjectileWindow(group);
    ASSERT_FALSE(IsWindowHidden(SelectProjectileWindow));
  }
  void Key(int key) {
    SimulateKey(SelectProjectileWindow, key);
    Pass();
  }
  void Click(int gadget) {
    SimulateClick(gadget, LeftClick);
    Pass();
  }
  void Finish(const std::function<void()>& how) {
    how();
    Pass();
    ASSERT_TRUE(quit);
    CloseSelectProjectileWindow();
    EXPECT_TRUE(IsWindowHidden(SelectProjectileWindow));
  }
  void Escape() { Finish([] { SimulateKey(SelectProjectileWindow, KeyEscape); }); }
  int64_t Row() { return GetGadgetState(GadProjectileList); }
  int64_t RecordShown() { return ProjectileDb.DbRowToRecord[Row()]; }
  std::string DbFile() { return ReadAll(ProjectileDbPath()); }

  // AA Field typed 9.99 in the open window (mine), then written as 8.40 by another program
  // (there), whose file, returned, settles or stays as written a moment ago.
  const std::string there = "1\tAA Field\t0.177\t8.40\t0.0200\tGA2\n";
  const std::string mine = "1\tAA Field\t0.177\t9.99\t0.0195\tGA2\n";
  std::string TypeAndLetAnotherProgramChangeIt(bool settle) {
    Key(KeyUp | KeyShift);  // AA Field
    TypeIntoField(SpWeight, "9.99");
    Key(KeyReturn);
    std::string file = DbFile();
    file.replace(file.find("1\tAA Field\t"), there.size(), there);
    EXPECT_TRUE(WriteFileBytes(ProjectileDbPath(), file));
    if (settle) LetTheWrittenFileSettle();
    return file;
  }

  // A database of the setup's projectile and `count` other group-1 pellets.
  void WriteDb(int count, const std::string& extra = "") {
    std::string text = "1\tJSB Exact\t0.177\t8.44\t0.0195\tGA2\n" + extra;
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Pellet %03d", i);
      text += std::string("1\t") + name + "\t0.177\t" + std::to_string(7 + i % 5) + ".50\t0.0200\tGA2\n";
    }
    ASSERT_TRUE(WriteFileBytes(ProjectileDbPath(), text));
    LetTheWrittenFileSettle();
    LoadProjectileDb();
  }
};

// Another program appends to the database file while TOLV runs: the window lists the
// record when it opens, and what it appends while the window is open is kept by the
// save at closing, together with the window's own change.
TEST_F(SelectProjectileTest, RecordsAppendedByAnotherProgramAreListedAndKept) {
  StartQuietly();
  auto append = [](const std::string& line) {
    std::ofstream(ProjectileDbPath(), std::ios::app) << line;
    LetTheWrittenFileSettle();
  };
  const std::string before = "1\tZZ Before Opening\t0.177\t9.00\t0.0300\tGA2\n";
  const std::string during = "5\tZZ While Open\t0.300\t40.00\t0.0400\tGA2\n";
  append(before);
  Open(0);
  EXPECT_EQ(GetWindowTitle(SelectProjectileWindow), "Select Projectile (0.100\" to 1.000\", 244 Projectiles total)");
  const int64_t rec = FindProjectile("ZZ Before Opening", 0.177);
  ASSERT_GE(rec, 0);
  EXPECT_NE(std::find(ProjectileDb.DbRowToRecord, ProjectileDb.DbRowToRecord + 244, rec),
            ProjectileDb.DbRowToRecord + 244);
  Click(SpClone);  // a copy of the setup's projectile, "JSB Exact."
  append(during);
  Finish([] { SimulateClick(SpClose, LeftClick); });
  const std::string file = DbFile();
  EXPECT_NE(file.find(before), std::string::npos);
  EXPECT_NE(file.find(during), std::string::npos);
  EXPECT_NE(file.find("1\tJSB Exact.\t0.177\t8.44\t"), std::string::npos);
}

TEST_F(SelectProjectileTest, OpensOnTheSetupsProjectile) {
  StartQuietly();
  Open(0);
  EXPECT_EQ(GetWindowTitle(SelectProjectileWindow), "Select Projectile (0.100\" to 1.000\", 243 Projectiles total)");
  EXPECT_EQ(ProjectileDb.DbName[RecordShown()], "JSB Exact");
  EXPECT_FLOAT_EQ(ProjectileDb.DbCalibre[RecordShown()], 0.177f);
  EXPECT_EQ(GetGadgetText(SpName), "JSB Exact");
  EXPECT_EQ(GetGadgetText(SpWeight), "8.44");
  EXPECT_EQ(GetGadgetText(SpDragLaw), "GA2");
  Escape();
  // a group that does not hold it opens on its first row; Shift+Right finds nothing there
  Open(3);
  EXPECT_EQ(Row(), 0);
  Key(KeyDown);
  Key(KeyRight | KeyShift);
  EXPECT_EQ(Row(), 0);
  Escape();
  Open(1);
  const int64_t setupRow = Row();
  Key(KeyUp | KeyShift);
  EXPECT_EQ(Row(), 0);
  Key(KeyRight | KeyShift);
  EXPECT_EQ(Row(), setupRow);
  Escape();
}

// After a BC found with the BC Calculator (the database not updated from the setup),
// Current Projectile shows the setup's record with its older BC. What the setup keeps
// depends on what the user does there: only a value edited here or another record
// chosen replaces the setup's own.
TEST_F(SelectProjectileTest, TheSetupsOwnBcSurvivesCurrentProjectile) {
  StartQuietly();
  ASSERT_EQ(AppSettings.AutoUpdateDB, 0);
  OpenBcCalculator();
  TypeIntoField(BcVelocityField, FormatReal(VelocityAt(::Setup.TR) - 20.0f, 1));
  SimulateKey(BcWindow, KeyReturn);
  SimulateClick(BcAcceptButton, LeftClick);
  RunBcCalculatorLoop();
  const SetupState afterCalculator = ::Setup;
  const float ownBc = ::Setup.BC;
  const int64_t rec = FindProjectile(::Setup.projectileName, ::Setup.CAL);
  ASSERT_GE(rec, 0);
  const float recordBc = ProjectileDb.DbBC[rec];
  const float recordWeight = ProjectileDb.DbWeight[rec];
  ASSERT_NE(FormatReal(ownBc, 4), FormatReal(recordBc, 4));
  const std::string file = DbFile();
  struct Case {
    const char* way;
    std::function<void()> act;
    float bc;      // the setup's BC afterwards (0: the record below the setup's)
    float weight;  // the setup's weight afterwards
  };
  const Case cases[] = {
      {"Accept", [] { SimulateClick(SpAccept, LeftClick); }, ownBc, recordWeight},
      {"Return on the list", [] { SimulateKey(SelectProjectileWindow, KeyReturn); }, ownBc, recordWeight},
      {"Close", [] { SimulateClick(SpClose, LeftClick); }, ownBc, recordWeight},
      {"Escape", [] { SimulateKey(SelectProjectileWindow, KeyEscape); }, ownBc, recordWeight},
      {"down, up again and Accept",
       [] {
         SimulateKey(SelectProjectileWindow, KeyDown);
         SimulateKey(SelectProjectileWindow, KeyUp);
         SimulateClick(SpAccept, LeftClick);
       },
       ownBc, recordWeight},
      {"the weight edited and Accept",
       [] {
         TypeIntoField(SpWeight, "9.25");
         SimulateClick(SpAccept, LeftClick);
       },
       ownBc, 9.25f},
      {"the BC edited, Return and Accept",
       [] {
         TypeIntoField(SpBC, "0.0250");
         SimulateKey(SelectProjectileWindow, KeyReturn);
         SimulateClick(SpAccept, LeftClick);
       },
       0.025f, recordWeight},
      {"the next record chosen", [] {
         SimulateKey(SelectProjectileWindow, KeyDown);
         SimulateClick(SpAccept, LeftClick);
       }, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    ASSERT_TRUE(WriteFileBytes(ProjectileDbPath(), file));
    LetTheWrittenFileSettle();
    LoadProjectileDb();
    ::Setup = afterCalculator;
    Open(ProjectileDb.DbGroup[rec]);
    EXPECT_EQ(ProjectileDb.DbName[RecordShown()], ::Setup.projectileName);
    EXPECT_EQ(GetGadgetText(SpBC), FormatReal(recordBc, 4));  // the record as the database holds it
    EXPECT_EQ(GetGadgetText(SpSetupNote),
              "The setup uses BC " + FormatReal(ownBc, 4) + ": Accept keeps it unless you edit it here.");
    const int64_t next = ProjectileDb.DbRowToRecord[Row() + 1];
    const float nextBc = ProjectileDb.DbBC[next];
    const float nextWeight = ProjectileDb.DbWeight[next];
    Finish(c.act);
    EXPECT_FLOAT_EQ(::Setup.BC, c.bc > 0.0f ? c.bc : nextBc);
    EXPECT_FLOAT_EQ(::Setup.WT, c.weight > 0.0f ? c.weight : nextWeight);
  }
  // the note names only what differs, and goes with the setup's record
  ::Setup = afterCalculator;
  ::Setup.BC = recordBc;
  ::Setup.WT = recordWeight + 1.0f;
  Open(0);
  EXPECT_EQ(GetGadgetText(SpSetupNote), "The setup uses " + FormatReal(recordWeight + 1.0f, 2) +
                                            " gr: Accept keeps it unless you edit it here.");
  Key(KeyDown);
  EXPECT_EQ(GetGadgetText(SpSetupNote), "");
  Key(KeyUp);
  EXPECT_NE(GetGadgetText(SpSetupNote), "");
  Escape();
}

// A value typed into the editor is committed by Tab, by the mouse and by Accept.
TEST_F(SelectProjectileTest, ATypedWeightIsTakenByTabTheMouseAndAccept) {
  StartQuietly();
  const std::string file = DbFile();
  for (const FieldLeaving& c : WaysOfLeavingAField(SelectProjectileWindow, SpName)) {
    SCOPED_TRACE(c.way);
    ASSERT_TRUE(WriteFileBytes(ProjectileDbPath(), file));
    LetTheWrittenFileSettle();
    LoadProjectileDb();
    Open(1);
    Key(KeyUp | KeyShift);
    const int64_t rec = RecordShown();
    ASSERT_NE(ProjectileDb.DbWeight[rec], 9.25f);
    TypeIntoField(SpWeight, "9.25");
    if (c.leave) {
      c.leave();
      Pass();
      EXPECT_FLOAT_EQ(ProjectileDb.DbWeight[rec], 9.25f);
    }
    Finish([] { SimulateClick(SpAccept, LeftClick); });
    EXPECT_FLOAT_EQ(::Setup.WT, 9.25f);
    EXPECT_EQ(::Setup.projectileName, ProjectileDb.DbName[FindProjectile(::Setup.projectileName, ::Setup.CAL)]);
  }
}

TEST_F(SelectProjectileTest, ArrowsWrapAround) {
  StartQuietly();
  Open(2);
  const int64_t rows = ProjectileDb.DbGroupCount[2];
  ASSERT_GT(rows, 2);
  Key(KeyUp | KeyShift);
  Key(KeyUp);
  EXPECT_EQ(Row(), rows - 1);
  Key(KeyDown);
  EXPECT_EQ(Row(), 0);
  Key(KeyDown | KeyShift);
  EXPECT_EQ(Row(), rows - 1);
  EXPECT_EQ(GetGadgetText(SpName), ProjectileDb.DbName[ProjectileDb.DbRowToRecord[rows - 1]]);
  Escape();
}

TEST_F(SelectProjectileTest, ClonesStopAfterFourHundredAndOne) {
  StartQuietly();
  WriteDb(399);
  ASSERT_EQ(ProjectileDb.DbCount, 400);
  Open(0);
  Key(KeyUp | KeyShift);
  Click(SpClone);
  EXPECT_EQ(ProjectileDb.DbCount, 401);
  EXPECT_EQ(Row(), 1);
  EXPECT_EQ(ProjectileDb.DbName[RecordShown()], "JSB Exact.");
  Click(SpClone);
  EXPECT_EQ(ProjectileDb.DbCount, 401);
  EXPECT_EQ(Row(), 1);
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.back().title, "projectiles.tsv Maintenence");
  EXPECT_EQ(Messages.back().text, "Too many projectiles ...\r\nPlease delete a projectile before adding a new one");
  Escape();
  // the clone reached the file
  EXPECT_NE(DbFile().find("JSB Exact."), std::string::npos);
}

TEST_F(SelectProjectileTest, ReturnInAFieldCommitsThenReturnAccepts) {
  StartQuietly();
  Open(1);
  Key(KeyUp | KeyShift);
  const int64_t rec = RecordShown();
  const std::string name = ProjectileDb.DbName[rec];
  TypeIntoField(SpWeight, "9.555");
  TypeIntoField(SpBC, "0.0300");
  Key(KeyReturn);
  EXPECT_FLOAT_EQ(ProjectileDb.DbWeight[rec], 9.56f);
  EXPECT_FLOAT_EQ(ProjectileDb.DbBC[rec], 0.03f);
  EXPECT_EQ(FocusedGadget(SelectProjectileWindow), GadProjectileList);
  EXPECT_NE(GetGadgetItemText(GadProjectileList, static_cast<int>(Row())).find("9.56"), std::string::npos);
  Finish([] { SimulateKey(SelectProjectileWindow, KeyReturn); });
  EXPECT_EQ(::Setup.projectileName, name);
  EXPECT_FLOAT_EQ(::Setup.WT, 9.56f);
  EXPECT_FLOAT_EQ(::Setup.BC, 0.03f);
}

TEST_F(SelectProjectileTest, LeavingAFieldCommitsItAndACalibreOutsideTheGroupIsSaidOnce) {
  StartQuietly();
  Open(2);
  const int64_t rec = RecordShown();
  QApplication::processEvents();  // the window becomes active, as on a desktop
  TypeIntoField(SpWeight, "14.25");
  ActivateGadget(SpName);  // the weight field loses the focus
  Pass();
  EXPECT_FLOAT_EQ(ProjectileDb.DbWeight[rec], 14.25f);
  EXPECT_EQ(GetGadgetText(SpWeight), "14.25");
  const float calibre = ProjectileDb.DbCalibre[rec];
  TypeIntoField(SpCalibre, "0.177");
  Messages.clear();
  // a real message box takes the focus from the field while it is shown
  SetMessageBoxHook([](const std::string& title, const std::string& text, int flags) {
    ActivateGadget(GadProjectileList);
    QApplication::processEvents();
    return RecordAnsweredMessage(title, text, flags);
  });
  Key(KeyReturn);
  SetMessageBoxHook(RecordAnsweredMessage);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].title, "Bad Calibre");
  EXPECT_EQ(Messages[0].text, "Wrong Group!\rCalibre for this group must be\rBetween 0.191\" and 0.210\"");
  EXPECT_FLOAT_EQ(ProjectileDb.DbCalibre[rec], calibre);
  EXPECT_EQ(GetGadgetText(SpCalibre), FormatReal(calibre, 3));
  Escape();
}

TEST_F(SelectProjectileTest, AcceptWithARefusedWeightKeepsTheOldOne) {
  StartQuietly();
  Open(1);
  const int64_t rec = RecordShown();
  TypeIntoField(SpWeight, "2000");
  Finish([] { SimulateClick(SpAccept, LeftClick); });
  EXPECT_FLOAT_EQ(ProjectileDb.DbWeight[rec], 8.44f);
  EXPECT_FLOAT_EQ(::Setup.WT, 8.44f);
  EXPECT_EQ(GetGadgetText(SpWeight), "8.44");
}

TEST_F(SelectProjectileTest, EscapeKeepsTheSetupAndWritesTheEditsAndDeletions) {
  StartQuietly();
  const std::string before = DbFile();
  ASSERT_NE(before.find("1\tAA Field\t0.177"), std::string::npos);
  Open(0);
  Key(KeyUp | KeyShift);  // row 0: AA Field
  ASSERT_EQ(ProjectileDb.DbName[RecordShown()], "AA Field");
  MessageAnswers.push_back(AnswerYes);
  Click(SpDelete);
  EXPECT_EQ(Row(), 0);
  EXPECT_EQ(ProjectileDb.DbCount, 242);
  // an edit of the record now shown, committed by Return
  const std::string edited = ProjectileDb.DbName[RecordShown()];
  TypeIntoField(SpBC, "0.0555");
  Key(KeyReturn);
  Escape();
  EXPECT_EQ(::Setup.projectileName, "JSB Exact");
  EXPECT_FLOAT_EQ(::Setup.CAL, 0.177f);
  const std::string after = DbFile();
  EXPECT_EQ(after.find("1\tAA Field\t0.177"), std::string::npos);
  EXPECT_NE(after.find("3\tAA Field\t0.220"), std::string::npos);
  const size_t line = after.find("1\t" + edited + "\t0.177\t");
  ASSERT_NE(line, std::string::npos);
  EXPECT_EQ(after.substr(line, after.find('\n', line) - line).substr(after.find('\n', line) - line - 10), "0.0555\tGA2")
      << after.substr(0, 300);
  // just that record and that edit
  EXPECT_EQ(std::count(before.begin(), before.end(), '\n') - 1, std::count(after.begin(), after.end(), '\n'));
}

// The editor edits the record it shows: a new name typed over the setup's own record
// renames it. The setup keeps its projectile by Close or Escape: the record comes back
// with the values it had, not the setup's own BC, and the message says it was renamed.
// Accepting the renamed record takes it, and nothing comes back.
TEST_F(SelectProjectileTest, TheSetupsRecordRenamedHereComesBackAsItWas) {
  StartQuietly();
  const std::string file = DbFile();
  ASSERT_NE(file.find("1\tJSB Exact\t0.177\t8.44\t0.0195\tGA2\n"), std::string::npos);
  struct Case {
    const char* way;
    std::function<void()> act;
    bool putBack;
  };
  const Case cases[] = {
      {"Close", [] { SimulateClick(SpClose, LeftClick); }, true},
      {"Escape", [] { SimulateKey(SelectProjectileWindow, KeyEscape); }, true},
      {"Accept", [] { SimulateClick(SpAccept, LeftClick); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    ASSERT_TRUE(WriteFileBytes(ProjectileDbPath(), file));
    LetTheWrittenFileSettle();
    LoadProjectileDb();
    ::Setup.projectileName = "JSB Exact";
    ::Setup.CAL = 0.177f;
    ::Setup.BC = 0.0300f;  // the setup's own BC, from the BC Calculator say
    Open(0);
    ASSERT_EQ(ProjectileDb.DbName[RecordShown()], "JSB Exact");
    TypeIntoField(SpName, "My Pellet");
    TypeIntoField(SpWeight, "9.99");
    Key(KeyReturn);
    Messages.clear();
    Finish(c.act);
    const std::string after = DbFile();
    EXPECT_NE(after.find("1\tMy Pellet\t0.177\t9.99\t0.0195\tGA2\n"), std::string::npos);
    EXPECT_EQ(after.find("1\tJSB Exact\t0.177\t8.44\t0.0195\tGA2\n") != std::string::npos, c.putBack);
    EXPECT_EQ(after.find("\tJSB Exact\t0.177\t8.44\t0.0300\t"), std::string::npos);
    std::vector<std::string> said;
    for (const RecordedMessage& m : Messages) said.push_back(m.title + "|" + m.text);
    if (c.putBack) {
      EXPECT_EQ(said, std::vector<std::string>{"Renamed Record...|\rThe record \"0.177, JSB Exact\"\rwas renamed "
                                               "\"0.177, My Pellet\" here,\rbut the current setup uses \"0.177, JSB "
                                               "Exact\":\rit is back in the database as it was."});
      EXPECT_EQ(::Setup.projectileName, "JSB Exact");
      EXPECT_FLOAT_EQ(::Setup.BC, 0.0300f);
    } else {
      EXPECT_TRUE(said.empty());
      EXPECT_EQ(::Setup.projectileName, "My Pellet");
    }
  }
}

TEST_F(SelectProjectileTest, ANameLongerThanTheFieldTakesSurvivesAnAccept) {
  StartQuietly();
  // names from the file may be longer than the 27 characters the field takes as typed
  const std::string name = "Long Range Match Diabolo \xC3\x9cltra Heavy 18.13gr";
  WriteDb(0, "1\t" + name + "\t0.177\t18.13\t0.0350\tGA2\n");
  Open(1);
  Key(KeyDown | KeyShift);
  ASSERT_EQ(ProjectileDb.DbName[RecordShown()], name);
  EXPECT_EQ(GetGadgetText(SpName), name);
  Finish([] { SimulateClick(SpAccept, LeftClick); });
  EXPECT_EQ(::Setup.projectileName, name);
  EXPECT_NE(DbFile().find("1\t" + name + "\t0.177\t18.13"), std::string::npos) << DbFile();
  // typing is still held to 27 characters
  Open(1);
  Key(KeyUp | KeyShift);
  SetGadgetText(SpName, "");
  SimulateTyping(SpName, std::string(40, 'x'));
  EXPECT_EQ(GetGadgetText(SpName), std::string(27, 'x'));
  Escape();
}

// The keys the list takes itself (Home, End, Page Up, Page Down) move the highlight
// from a clicked row: after each the editor shows the highlighted record, and Accept
// gives the setup the record the editor showed.
TEST_F(SelectProjectileTest, TheEditorShowsTheRecordTheListHighlights) {
  StartQuietly();
  for (int key : {KeyHome, KeyEnd, KeyPageUp, KeyPageDown}) {
    SCOPED_TRACE(key);
    ::Setup.projectileName = "JSB Exact";
    ::Setup.CAL = 0.177f;
    Open(0);
    Click(GadProjectileList);
    const int64_t clicked = Row();
    ASSERT_GT(clicked, 0);
    ASSERT_LT(clicked, ProjectileDb.DbGroupCount[0] - 1);
    SimulateKey(SelectProjectileWindow, key);
    Pass();
    ASSERT_NE(Row(), clicked);
    const int64_t rec = RecordShown();
    const std::string name = ProjectileDb.DbName[rec];
    const float calibre = ProjectileDb.DbCalibre[rec];
    EXPECT_EQ(GetGadgetText(SpName), name);
    EXPECT_EQ(GetGadgetText(SpCalibre), FormatReal(calibre, 3));
    EXPECT_EQ(GetGadgetText(SpWeight), FormatReal(ProjectileDb.DbWeight[rec], 2));
    EXPECT_EQ(GetGadgetText(SpBC), FormatReal(ProjectileDb.DbBC[rec], 4));
    Finish([] { SimulateClick(SpAccept, LeftClick); });
    EXPECT_EQ(::Setup.projectileName, name);
    EXPECT_EQ(::Setup.CAL, calibre);
  }
}

TEST_F(SelectProjectileTest, KeysTheListHandlesItselfNeverMixTwoRecords) {
  // Page Down moves the list's highlight itself; what follows must act on one record
  // with its own values
  struct Case {
    const char* name;
    std::function<void()> act;
    bool accepts;  // the highlighted record becomes the setup's
  };
  const Case cases[] = {
      {"Return in a field",
       [] {
         TypeIntoField(SpWeight, "9.00");
         SimulateKey(SelectProjectileWindow, KeyReturn);
       },
       false},
      {"Return on the list", [] { SimulateKey(SelectProjectileWindow, KeyReturn); }, true},
      {"Accept", [] { SimulateClick(SpAccept, LeftClick); }, true},
  };
  StartQuietly();
  const std::string before = DbFile();
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFileBytes(ProjectileDbPath(), before));
    LetTheWrittenFileSettle();
    LoadProjectileDb();
    ::Setup.projectileName = "JSB Exact";
    ::Setup.CAL = 0.177f;
    Open(1);
    const int64_t shown = RecordShown();
    const std::string shownName = ProjectileDb.DbName[shown];
    ActivateGadget(GadProjectileList);
    SimulateKey(SelectProjectileWindow, KeyPageDown);
    Pass();
    const int64_t highlighted = RecordShown();
    ASSERT_NE(highlighted, shown) << c.name;
    const std::string highlightedName = ProjectileDb.DbName[highlighted];
    Messages.clear();
    c.act();
    Pass();
    if (quit) {
      CloseSelectProjectileWindow();
    } else {
      Escape();
    }
    const std::string after = DbFile();
    // both records are still there under their own names
    EXPECT_NE(after.find("\t" + shownName + "\t"), std::string::npos) << c.name;
    EXPECT_NE(after.find("\t" + highlightedName + "\t"), std::string::npos) << c.name;
    EXPECT_EQ(std::count(before.begin(), before.end(), '\n'), std::count(after.begin(), after.end(), '\n')) << c.name;
    EXPECT_TRUE(Messages.empty() || Messages.back().text.find("Duplicate") == std::string::npos) << c.name;
    EXPECT_EQ(::Setup.projectileName, c.accepts ? highlightedName : shownName) << c.name;
  }
}

TEST_F(SelectProjectileTest, TheSetupsProjectileCannotBeDeleted) {
  StartQuietly();
  Open(1);
  Key(KeyDelete | KeyShift);
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.back().title, "Can't Delete Record...");
  EXPECT_EQ(ProjectileDb.DbCount, 243);
  Escape();
}

TEST_F(SelectProjectileTest, ADatabaseThatCannotBeWrittenIsReportedAndLeftIntact) {
  StartQuietly();
  const std::string folder = FolderPart(ProjectileDbPath());
  const std::string original = DbFile();
  Open(1);
  Key(KeyUp | KeyShift);
  TypeIntoField(SpBC, "0.0444");
  Key(KeyReturn);
  // the folder goes away and a file takes its name: nothing can be written there
  const std::string aside = home + "aside/";
  fs::rename(folder, aside);
  ASSERT_TRUE(WriteFileBytes(folder.substr(0, folder.size() - 1), std::string("not a folder")));
  Messages.clear();
  Escape();
  bool reported = false;
  for (const RecordedMessage& m : Messages) reported = reported || m.text.find("could not be written") != std::string::npos;
  EXPECT_TRUE(reported);
  fs::remove(folder.substr(0, folder.size() - 1));
  fs::rename(aside, folder);
  EXPECT_EQ(DbFile(), original);
}

// A file that another program made unreadable while the window was open (here: grown
// past the size limit) is not written over at closing; the message says why, and that
// the records, with the window's change, are kept for the next save.
TEST_F(SelectProjectileTest, AFileGrownPastTheLimitWhileOpenIsNotWrittenOver) {
  StartQuietly();
  Open(1);
  Key(KeyUp | KeyShift);  // AA Field
  TypeIntoField(SpWeight, "9.99");
  Key(KeyReturn);
  const std::uintmax_t size = static_cast<std::uintmax_t>(ProjectileDbByteLimit) + 1;
  fs::resize_file(ProjectileDbPath(), size);
  LetTheWrittenFileSettle();
  Messages.clear();
  Escape();
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages[0].title, "projectiles.tsv Maintenence");
  EXPECT_EQ(Messages[0].text, "\rThe projectile database could not be written to\r" + ProjectileDbPath() +
                                  "\r(it is larger than 2 MiB)\r\rTOLV leaves what is there as it is and keeps the "
                                  "243 records it holds, with the changes made since, for the next save.");
  EXPECT_EQ(fs::file_size(ProjectileDbPath()), size);
  // the next refresh keeps them; once the file is back within the limit, the next save writes the change
  RefreshMainWindow(0);
  fs::resize_file(ProjectileDbPath(), 100);
  LetTheWrittenFileSettle();
  ASSERT_TRUE(SaveProjectileDb());
  EXPECT_NE(DbFile().find("1\tAA Field\t0.177\t9.99\t0.0195\tGA2\n"), std::string::npos);
}

// Another program empties the file, or cuts it inside a line, while the window is
// open: Close keeps that file aside whole, writes the records the window holds, with its
// own change, in its place, and says what happened, blaming no deletion on the user. With no window open, the next
// refresh does the same.
TEST_F(SelectProjectileTest, AFileEmptiedOrCutKeepsTheRecordsHeld) {
  StartQuietly();
  const std::string full = DbFile();
  const std::string edited = "1\tAA Field\t0.177\t9.99\t0.0195\tGA2\n";
  std::string withEdit = full;
  withEdit.replace(withEdit.find("1\tAA Field\t"), edited.size(), edited);
  auto sayOnlyTheDamage = [] {
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].title, "Damaged Projectile Database...");
  };
  for (const std::string& damaged : {std::string(), full.substr(0, 4000)}) {
    SCOPED_TRACE(damaged.size());
    ASSERT_TRUE(WriteFileBytes(ProjectileDbPath(), full));
    LetTheWrittenFileSettle();
    Open(1);
    Key(KeyUp | KeyShift);  // AA Field
    TypeIntoField(SpWeight, "9.99");
    Key(KeyReturn);
    ASSERT_TRUE(WriteFileBytes(ProjectileDbPath(), damaged));
    LetTheWrittenFileSettle();
    Messages.clear();
    Finish([] { SimulateClick(SpClose, LeftClick); });
    EXPECT_EQ(DbFile(), withEdit);
    sayOnlyTheDamage();
    const std::string aside = AppPaths.ProjectilesFolder + "projectiles (damaged 1).tsv";
    EXPECT_EQ(ReadAll(aside), damaged);  // the other program's file, kept whole
    fs::remove(aside);
  }
  ASSERT_TRUE(WriteFileBytes(ProjectileDbPath(), std::string()));
    LetTheWrittenFileSettle();
  Messages.clear();
  RefreshMainWindow(0);
  EXPECT_EQ(DbFile(), withEdit);
  sayOnlyTheDamage();
}

// A record changed both in the window and by another program: Close writes the version
// typed here, keeps the file as the other program left it beside the database and says
// so, and the next opening finds no duplicate. A file another program left with two
// records of one calibre and name is taken with one, the later line, at the opening's
// load, which keeps that file aside whole and says so once.
TEST_F(SelectProjectileTest, OfTwoVersionsOfARecordTheOneTypedHereIsWritten) {
  StartQuietly();
  Open(1);
  const std::string file = TypeAndLetAnotherProgramChangeIt(true);
  Messages.clear();
  Finish([] { SimulateClick(SpClose, LeftClick); });
  EXPECT_NE(DbFile().find(mine), std::string::npos);
  EXPECT_EQ(DbFile().find(there), std::string::npos);
  std::string kept;
  EXPECT_TRUE(ReadFileBytes(AppPaths.ProjectilesFolder + "projectiles (changed 1).tsv", kept));
  EXPECT_EQ(kept, file);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].title, "Projectile Changed Elsewhere...");
  Messages.clear();
  Open(1);
  EXPECT_TRUE(Messages.empty());
  Escape();

  std::string twins = DbFile();
  twins.replace(twins.find(mine), mine.size(), mine + there);
  ASSERT_TRUE(WriteFileBytes(ProjectileDbPath(), twins));
    LetTheWrittenFileSettle();
  Messages.clear();
  Open(1);
  ASSERT_EQ(Messages.size(), 1u);
  const std::string aside = AppPaths.ProjectilesFolder + "projectiles (damaged 1).tsv";
  EXPECT_EQ(Messages[0].title, "Damaged Projectile Database...");
  EXPECT_EQ(Messages[0].text, "\rThe projectile database\r" + ProjectileDbPath() +
                                  "\rholds \"0.177, AA Field\" twice.\r\rTOLV has kept that file as it is, as\r" + aside +
                                  "\rand has written the 243 records it holds to\r" + ProjectileDbPath() + ".");
  Escape();
  EXPECT_EQ(ReadAll(aside), twins);
  twins.erase(twins.find(mine), mine.size());
  EXPECT_EQ(DbFile(), twins);
  Messages.clear();
  Open(1);
  EXPECT_TRUE(Messages.empty());
  Escape();
}

// Whether the window was hidden at each message box, in order.
std::vector<bool>& HiddenAtTheBox() {
  static std::vector<bool> hidden;
  return hidden;
}
int RecordMessageAndTheWindow(const std::string& title, const std::string& text, int flags) {
  HiddenAtTheBox().push_back(IsWindowHidden(SelectProjectileWindow));
  return RecordAnsweredMessage(title, text, flags);
}

// A record changed in the window, and by another program or copy that wrote the file a
// moment before the Close: the Close waits, the list up, for that file to hold still,
// writes the version typed here and says the clash before the list goes, so that what the
// user types next goes where they look.
TEST_F(SelectProjectileTest, TheClashBoxComesWithTheClose) {
  StartQuietly();
  Open(1);
  TypeAndLetAnotherProgramChangeIt(false);
  Messages.clear();
  HiddenAtTheBox().clear();
  SetMessageBoxHook(RecordMessageAndTheWindow);
  Finish([] { SimulateClick(SpClose, LeftClick); });
  SetMessageBoxHook(RecordAnsweredMessage);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].title, "Projectile Changed Elsewhere...");
  EXPECT_FALSE(HiddenAtTheBox()[0]) << "said after the list went";
  EXPECT_NE(DbFile().find(mine), std::string::npos);
  EXPECT_FALSE(ProjectileDbSaveHeld());
}

// Another copy saves AA Field's weight, its write finished ageS seconds before now by
// this machine's clock (the folder's here), after this copy last looked at the file.
void AnotherCopySaves(const std::string& weight, int ageS) {
  std::string file = ReadAll(ProjectileDbPath());
  const size_t at = file.find("1\tAA Field\t");
  file.replace(at, file.find('\n', at) + 1 - at, "1\tAA Field\t0.177\t" + weight + "\t0.0200\tGA2\n");
  ASSERT_TRUE(WriteFileBytes(ProjectileDbPath(), file));
  if (ageS == 0) return;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const timespec then[2] = {{now.tv_sec - ageS, now.tv_nsec}, {now.tv_sec - ageS, now.tv_nsec}};
  ASSERT_EQ(::utimensat(AT_FDCWD, ProjectileDbPath().c_str(), then, 0), 0);
}

// Another copy saved a moment ago (its file not settled yet): the list opened now waits
// for it and shows the values it wrote, not those this copy read before. One saved longer
// ago than the settle time, by the folder's clock, is shown at once, whenever this copy
// looked at the file before.
TEST_F(SelectProjectileTest, AListOpenedAfterAnotherCopysSaveShowsItsValues) {
  const struct {
    const char* what;
    int ageS;
    bool waits;
  } rows[] = {{"a moment ago", 0, true}, {"ten seconds before", 10, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TearDown();
    SetUp();
    StartQuietly();
    Open(1);
    Escape();
    AnotherCopySaves("15.00", row.ageS);
    const int64_t waited = SettleClockAheadNs();
    Open(1);
    EXPECT_EQ(SettleClockAheadNs() > waited, row.waits);
    const int64_t rec = FindProjectile("AA Field", 0.177);
    ASSERT_GE(rec, 0);
    EXPECT_EQ(ProjectileDb.DbWeight[rec], 15.0f);
    Key(KeyUp | KeyShift);  // AA Field
    EXPECT_EQ(GetGadgetText(SpWeight), "15.00");
    Escape();
  }
}

const std::string ReadingNote = "Reading the changes another program made to the projectile database...";

// The window's waits for the database take the real time, as the user's do.
struct RealSettleWait {
  std::function<void(int64_t)> kept = ProjectileSettleClock.wait;
  RealSettleWait() { ProjectileSettleClock.wait = nullptr; }
  ~RealSettleWait() { ProjectileSettleClock.wait = kept; }
};

// What the user sees while the list waits, and whether the wait came.
struct DuringTheWait {
  bool came = false;
  std::string note, weight;
};

// Another copy saved a moment ago: while the opening list waits for that file to hold
// still it says so and takes nothing typed or clicked into it, so nothing is shown and
// then lost; a choice meant for the main window meanwhile comes after the wait.
TEST_F(SelectProjectileTest, WhileItReadsAnotherCopysSaveTheListTakesNoInput) {
  StartQuietly();
  const std::string setupProjectile = ::Setup.projectileName;
  Open(1);
  Escape();
  AnotherCopySaves("15.00", 0);
  RealSettleWait real;
  DuringTheWait during;
  WhenIdle([&during] {
    during.came = true;
    during.note = GetGadgetText(SpSetupNote);
    SimulateClick(GadProjectileList, LeftClick, -1, 5);  // the first row
    SimulateClick(SpWeight, LeftClick);
    SimulateTyping(SpWeight, "8.55");
    during.weight = GetGadgetText(SpWeight);
    SimulateKey(SelectProjectileWindow, KeyReturn);
    SimulateClick(SpAccept, LeftClick);
    SimulateKey(SelectProjectileWindow, KeyEscape);
    PostMenuEvent(MainWindow, ItemAbout);
  });
  Open(1);
  ASSERT_TRUE(during.came) << "the list did not wait";
  EXPECT_EQ(during.note, ReadingNote);
  EXPECT_EQ(during.weight.find("8.55"), std::string::npos) << during.weight;
  // the list as the other copy left it, on the setup's projectile, and only the main
  // window's choice to come
  EXPECT_NE(GetGadgetText(SpSetupNote), ReadingNote);
  EXPECT_EQ(ProjectileDb.DbWeight[FindProjectile("AA Field", 0.177)], 15.0f);
  EXPECT_EQ(ProjectileDb.DbName[RecordShown()], setupProjectile);
  ASSERT_EQ(QueuedEventCount(), 1);
  EXPECT_EQ(WaitForEvent(0), MenuEvent);
  EXPECT_EQ(CurrentEventWindow(), MainWindow);
  EXPECT_EQ(CurrentEventMenuItem(), ItemAbout);
  Key(KeyUp | KeyShift);  // AA Field
  EXPECT_EQ(GetGadgetText(SpWeight), "15.00");
  Escape();
  EXPECT_EQ(::Setup.projectileName, setupProjectile);
  EXPECT_EQ(DbFile().find("\t8.55\t"), std::string::npos);
}

// A Close after another copy's save a moment ago waits with the list up, saying why: a
// click meant for the list meanwhile goes with it, a choice meant for the main window
// comes after.
TEST_F(SelectProjectileTest, InputDuringTheClosesWaitGoesWithTheListOrComesAfter) {
  StartQuietly();
  Open(1);
  TypeAndLetAnotherProgramChangeIt(false);
  RealSettleWait real;
  DuringTheWait during;
  WhenIdle([&during] {
    during.came = true;
    during.note = GetGadgetText(SpSetupNote);
    PostGadgetEvent(SelectProjectileWindow, SpAccept, LeftClick);
    PostMenuEvent(MainWindow, ItemAbout);
  });
  Messages.clear();
  Finish([] { SimulateClick(SpClose, LeftClick); });
  ASSERT_TRUE(during.came) << "the Close did not wait";
  EXPECT_EQ(during.note, ReadingNote);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].title, "Projectile Changed Elsewhere...");
  ASSERT_EQ(QueuedEventCount(), 1);
  EXPECT_EQ(WaitForEvent(0), MenuEvent);
  EXPECT_EQ(CurrentEventWindow(), MainWindow);
  EXPECT_EQ(CurrentEventMenuItem(), ItemAbout);
  EXPECT_NE(DbFile().find(mine), std::string::npos);
}

// Another program keeps rewriting the file: the opening list waits for it no longer than
// the settle time and one more, then shows the records this copy holds.
TEST_F(SelectProjectileTest, AFileThatKeepsChangingIsWaitedOnNoLongerThanTheBound) {
  StartQuietly();
  Open(1);
  Escape();
  const float held = ProjectileDb.DbWeight[FindProjectile("AA Field", 0.177)];
  const std::function<void(int64_t)> kept = ProjectileSettleClock.wait;
  int rewrites = 0;
  ProjectileSettleClock.wait = [&rewrites, &kept](int64_t ns) {
    kept(ns);
    if (++rewrites < 100) AnotherCopySaves(FormatReal(10.0f + static_cast<float>(rewrites) / 100.0f, 2), 0);
  };
  AnotherCopySaves("10.00", 0);
  Open(1);
  ProjectileSettleClock.wait = kept;
  EXPECT_LT(rewrites, 100) << "waited until the file stopped changing";
  EXPECT_EQ(ProjectileDb.DbWeight[FindProjectile("AA Field", 0.177)], held);
  Escape();
}

TEST_F(SelectProjectileTest, NoRecordMeansNothingIsTouched) {
  StartQuietly();
  WriteDb(0, "2\tLone Pellet\t0.200\t13.50\t0.0300\tGA2\n");
  Open(2);
  ASSERT_EQ(ProjectileDb.DbGroupCount[2], 1);
  MessageAnswers.push_back(AnswerYes);
  Click(SpDelete);
  ASSERT_EQ(ProjectileDb.DbGroupCount[2], 0);
  EXPECT_EQ(GetGadgetText(SpName), "");
  // every action on the empty group: nothing moves, nothing breaks
  const int keys[] = {KeyDown, KeyUp, KeyUp | KeyShift, KeyDown | KeyShift, KeyRight | KeyShift, KeyReturn};
  for (int key : keys) Key(key);
  for (int gadget : {SpClone, SpAccept}) Click(gadget);
  PostGadgetEvent(SelectProjectileWindow, GadProjectileList, LeftClick);
  PostGadgetEvent(SelectProjectileWindow, GadProjectileList, LeftDoubleClick);
  Pass();
  Messages.clear();
  Click(SpDelete);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].title, "No Projectiles in this group");
  EXPECT_FALSE(quit);
  EXPECT_EQ(ProjectileDb.DbCount, 1);
  Escape();
  // a list without a selection in a full group
  Open(1);
  SetGadgetState(GadProjectileList, -1);
  for (int gadget : {SpAccept, SpClone}) Click(gadget);
  Key(KeyReturn);
  EXPECT_FALSE(quit);
  EXPECT_EQ(ProjectileDb.DbCount, 1);
  Escape();
}

TEST_F(SelectProjectileTest, CsvReadsBackWithSevenColumnsOnEveryRow) {
  StartQuietly();
  WriteDb(0,
          "1\ta,b\t0.177\t8.00\t0.0200\tG1\n"
          "1\tsay \"hi\"\t0.177\t8.00\t0.0200\tG1\n"
          "1\t=1+1\t0.177\t8.00\t0.0200\tG1\n"
          "1\t-5 slug\t0.177\t8.00\t0.0200\tG1\n"
          "1\t\xC3\x9cn\xC3\xAF\t0.177\t8.00\t0.0200\tG1\n");
  Open(1);
  const std::string folder = home + "csv/";
  fs::create_directories(folder);
  // a name typed with another extension writes the .csv beside it: the requester's own
  // question is about that file, and the save asks nothing after it
  ASSERT_TRUE(WriteFileBytes(folder + "list.csv", std::string("old")));
  ASSERT_TRUE(WriteFileBytes(folder + "list.txt", std::string("the user's notes")));
  QueueFileDialogAnswer(folder + "list.txt");
  Click(SpSaveCsv);
  ASSERT_FALSE(Messages.empty());
  for (const RecordedMessage& m : Messages) EXPECT_EQ(m.text.find("already exists"), std::string::npos) << m.text;
  EXPECT_EQ(Messages.back().text, "Saved as:\r" + folder + "list.csv");
  EXPECT_EQ(ReadAll(folder + "list.txt"), "the user's notes");
  const std::string script =
      "import csv,sys\n"
      "rows=list(csv.reader(open(sys.argv[1],encoding='utf-8',newline='')))\n"
      "print(len(rows),set(len(r) for r in rows))\n"
      "for r in rows[2:]: print(r[1])\n";
  ASSERT_TRUE(WriteFileBytes(folder + "read.py", script));
  const std::string out = CommandOutput("python3 " + folder + "read.py '" + folder + "list.csv' 2>&1");
  ASSERT_FALSE(out.empty()) << "python3 is needed to read the CSV file back";
  EXPECT_EQ(out, "8 {7}\n'-5 slug\n'=1+1\nJSB Exact\na,b\nsay \"hi\"\n\xC3\x9cn\xC3\xAF\n") << out;
  // the same save refused: a file that cannot be written is reported, never "Saved as:"
  Messages.clear();
  QueueFileDialogAnswer(home + "missing/folder/list.csv");
  Click(SpSaveCsv);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].text, "Could not write:\r" + home +
                                  "missing/folder/list.csv\rIts folder: No such file or directory");
  Escape();
}

// The words of a PDF with their boxes, as pdftotext gives them.
struct PdfText {
  int pages = 0;
  std::vector<std::string> words;
  bool allInside = true;
};

PdfText ReadPdf(const std::string& pdf, const std::string& html) {
  PdfText t;
  CommandOutput("pdftotext -bbox '" + pdf + "' '" + html + "' 2>&1");
  const std::string text = ReadAll(html);
  double width = 0, height = 0;
  size_t at = 0;
  while ((at = text.find('<', at)) != std::string::npos) {
    const size_t end = text.find('>', at);
    const std::string tag = text.substr(at, end - at);
    auto attr = [&](const char* name) {
      const size_t p = tag.find(std::string(name) + "=\"");
      return p == std::string::npos ? 0.0 : std::atof(tag.c_str() + p + std::string(name).size() + 2);
    };
    if (tag.rfind("<page ", 0) == 0) {
      ++t.pages;
      width = attr("width");
      height = attr("height");
    } else if (tag.rfind("<word ", 0) == 0) {
      const size_t close = text.find("</word>", end);
      t.words.push_back(text.substr(end + 1, close - end - 1));
      if (attr("xMax") > width || attr("yMax") > height || attr("xMin") < 0 || attr("yMin") < 0) t.allInside = false;
    }
    at = end;
  }
  return t;
}

TEST_F(SelectProjectileTest, PrintedPagesHoldAllTheirTextUpright) {
  StartQuietly();
  WriteDb(47);
  ASSERT_EQ(ProjectileDb.DbGroupCount[1], 48);
  Open(1);
  for (bool landscape : {false, true}) {
    const std::string pdf = home + (landscape ? "landscape.pdf" : "portrait.pdf");
    SetPrinterPdfOutput(pdf, 0.25);
    if (landscape) ThePrinter()->setPageOrientation(QPageLayout::Landscape);
    QueuePrintDialogAnswer(true);
    Click(SpPrint);
    ASSERT_GT(QueryFileSize(pdf), 0) << pdf;
    const PdfText t = ReadPdf(pdf, pdf + ".html");
    ASSERT_GT(t.words.size(), 0u) << "pdftotext is needed to read the printout back";
    EXPECT_TRUE(t.allInside) << pdf;
    int pellets = 0, headers = 0;
    for (const std::string& w : t.words) {
      pellets += w == "Pellet";
      headers += w == "Calibre";
    }
    EXPECT_EQ(pellets, 47) << pdf;
    EXPECT_EQ(headers, t.pages) << pdf;
    if (!landscape) {
      EXPECT_EQ(t.pages, 2);  // 46 rows, then the 47th and 48th
    }
    if (const char* artifacts = std::getenv("TOLV_ARTIFACTS")) {
      fs::copy_file(pdf, std::string(artifacts) + "/projectile_list_" + FileNamePart(pdf), fs::copy_options::overwrite_existing);
    }
  }
  SetPrinterPdfOutput("");
  Escape();
}

// The record rows on each page of a printout, as pdftotext lays them out.
std::vector<int> RowsPerPage(const std::string& pdf) {
  const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' - 2>&1");
  std::vector<int> pages(1, 0);
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    for (size_t ff = line.find('\f'); ff != std::string::npos; ff = line.find('\f')) {
      pages.push_back(0);
      line.erase(0, ff + 1);
    }
    const size_t start = line.find_first_not_of(' ');
    // a record row begins with its calibre: "0.177   ..."
    if (start != std::string::npos && line.size() > start + 6 && line[start + 1] == '.' && line[start + 5] == ' ' &&
        std::isdigit(static_cast<unsigned char>(line[start + 4])))
      ++pages.back();
  }
  while (!pages.empty() && pages.back() == 0) pages.pop_back();
  return pages;
}

TEST_F(SelectProjectileTest, EveryPageButTheLastIsFilledInBothOrientations) {
  StartQuietly();
  Open(0);  // all five calibre groups: blank lines between them take room too
  const int64_t records = ProjectileDb.DbGroupCount[0];
  for (bool landscape : {false, true}) {
    const std::string pdf = home + (landscape ? "all_landscape.pdf" : "all_portrait.pdf");
    SetPrinterPdfOutput(pdf, 0.25);
    if (landscape) ThePrinter()->setPageOrientation(QPageLayout::Landscape);
    QueuePrintDialogAnswer(true);
    Click(SpPrint);
    const std::vector<int> pages = RowsPerPage(pdf);
    ASSERT_GT(pages.size(), 1u) << "pdftotext is needed to read the printout back";
    int total = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
      total += pages[i];
      if (i + 1 < pages.size()) {
        EXPECT_GT(pages[i], pages[0] / 2) << pdf << " page " << i + 1;
      }
    }
    EXPECT_EQ(total, records) << pdf;
  }
  SetPrinterPdfOutput("");
  Escape();
}

}  // namespace
