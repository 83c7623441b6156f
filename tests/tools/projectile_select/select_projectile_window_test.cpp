// The Select Projectile window driven as the user would: keys, clicks and typing go
// through the real controls into the queue, the window handles them, and every way
// out writes the database file.
#include "tools/projectile_select/gui/select_projectile_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPageLayout>
#include <QPrinter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "data/paths.h"
#include "data/projectile_db.h"
#include "engine/state.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_internal.h"
#include "platform/qt/gui_testing.h"
#include "tests/app/shell_test_home.h"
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

  // A database of the setup's projectile and `count` other group-1 pellets.
  void WriteDb(int count, const std::string& extra = "") {
    std::string text = "1\tJSB Exact\t0.177\t8.44\t0.0195\tGA2\n" + extra;
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Pellet %03d", i);
      text += std::string("1\t") + name + "\t0.177\t" + std::to_string(7 + i % 5) + ".50\t0.0200\tGA2\n";
    }
    ASSERT_TRUE(WriteFileBytes(ProjectileDbPath(), text));
    LoadProjectileDb();
  }
};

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
  ActivateGadget(SpWeight);
  SetGadgetText(SpWeight, "9.555");
  SetGadgetText(SpBC, "0.0300");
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
  ActivateGadget(SpWeight);
  QApplication::processEvents();
  SetGadgetText(SpWeight, "14.25");
  ActivateGadget(SpName);  // the weight field loses the focus
  QApplication::processEvents();
  EXPECT_FLOAT_EQ(ProjectileDb.DbWeight[rec], 14.25f);
  const float calibre = ProjectileDb.DbCalibre[rec];
  SetGadgetText(SpCalibre, "0.177");
  ActivateGadget(SpCalibre);
  QApplication::processEvents();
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
  SetGadgetText(SpWeight, "2000");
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
  ActivateGadget(SpBC);
  SetGadgetText(SpBC, "0.0555");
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
  ActivateGadget(SpBC);
  SetGadgetText(SpBC, "0.0444");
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
  // a name typed with another extension writes the .csv beside it, after asking when
  // that file is there already
  ASSERT_TRUE(WriteFileBytes(folder + "list.csv", std::string("old")));
  QueueFileDialogAnswer(folder + "list.txt");
  MessageAnswers.push_back(AnswerYes);
  Click(SpSaveCsv);
  ASSERT_GE(Messages.size(), 2u);
  EXPECT_EQ(Messages[Messages.size() - 2].text, folder + "list.csv already exists.\rDo you want to replace it?");
  EXPECT_EQ(Messages.back().text, "Saved as:\r" + folder + "list.csv");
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
  EXPECT_EQ(Messages[0].text, "Could not write:\r" + home + "missing/folder/list.csv");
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

}  // namespace
