// Every export the user asks for (CSV files, the summary, the statistics data file, a
// panel's image, a print into a PDF file) says so when the file was not written, and
// why, in the system's words: a read-only file, a FIFO, a link to a device, a missing
// folder or a full disk in the way. The message names the path once, then the reason.
// Whatever was there before stays exactly as it was, and no temporary file is left
// beside it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/context_menus.h"
#include "app/main_window.h"
#include "app/refresh.h"
#include "app/services.h"
#include "panels/tables/gui/tables_panel.h"
#include "platform/base/files.h"
#include "tests/app/shell_test_home.h"
#include "tests/platform/hang_guard.h"
#include "tests/platform/scratch.h"
#include "tools/projectile_select/gui/select_projectile_window.h"

namespace {

namespace fs = std::filesystem;

// Shows a panel, so that its lists hold what the export writes.
void ShowPanel(int64_t tab) {
  PanelState.PanelTab = tab;
  RefreshMainWindow(0);
}

struct Export {
  const char* what;
  const char* name;  // the file chosen in the export's folder
  std::function<void()> prepare;  // gives the export something to write
  std::function<void(const std::string& path)> run;
  const char* title;
  // the words before the reason, for the path written
  std::function<std::string(const std::string& path)> notWritten;
  int flags;
  // the words when the writing itself failed, where they differ from notWritten
  std::function<std::string(const std::string& path)> notWrittenLate = nullptr;
  bool saysSaved = true;  // a message names the file written (a print says nothing)
};

std::string CouldNotBeWritten(const std::string& path) { return "Could not be written:\r" + path; }

const Export Exports[] = {
    {"Tables: Save Table as .CSV", "out.csv", [] { ShowPanel(0); }, [](const std::string& p) { SaveTableCsv(p, 0); },
     "CSV File:", CouldNotBeWritten, 8},
    {"Plots: Save Auxiliary Table as .CSV", "out.csv",
     [] {
       ShowPanel(1);
       AddGadgetItem(GadgetAuxBody, -1, "  100   1.25");
     },
     [](const std::string& p) { SaveTableCsv(p, 1); }, "CSV File:", CouldNotBeWritten, 8},
    {"Summary: Copy to File", "out.txt", [] { ShowPanel(10); }, [](const std::string& p) { SaveSummaryText(p); },
     "Summary File:", CouldNotBeWritten, 8},
    {"Select Projectile: Save CSV", "out.csv", [] {}, [](const std::string& p) { SaveProjectileListCsv(p, 0); },
     "CSV File:", [](const std::string& p) { return "Could not write:\r" + p; }, 8},
    {"Simple Statistics: Save Data File", "out.txt",
     [] {
       ShowPanel(8);
       SetGadgetText(EdStats, "1.5\n2.5\n3.5");
       NormaliseStatsEditor();
     },
     [](const std::string& p) { SaveStatisticsData(p); }, "Oops ...",
     [](const std::string& p) {
       return "Problem saving : \r\"" + FileNamePart(p) + "\" to\r" + FolderPart(p);
     },
     0},
    {"Plots: Save Image", "out.png", [] { ShowPanel(1); },
     [](const std::string& p) {
       QueueFileDialogAnswer(p);
       SavePanelImage(CanPlot);
     },
     "Image not saved", [](const std::string& p) { return "The image could not be written to:\r" + p; }, 8},
    {"Tables: Print into a PDF file", "out.pdf", [] { ShowPanel(0); },
     [](const std::string& p) {
       SetPrinterPdfOutput(p);
       PrintTable(0);
       SetPrinterPdfOutput("");
     },
     "Print Error",
     [](const std::string& p) { return "The print job could not start: the PDF file cannot be written:\r" + p; }, 8,
     [](const std::string& p) { return "The PDF file could not be written:\r" + p; }, false},
};

// What stands where the export goes, and the reason the user is given: the system's
// words, after what they concern when that is not the file itself.
struct Target {
  const char* what;
  std::function<std::string(const std::string& folder, const std::string& name)> make;  // returns the path
  const char* reason;
  bool fullDisk;
};

const Target Targets[] = {
    {"a read-only file",
     [](const std::string& folder, const std::string& name) {
       const std::string path = folder + name;
       EXPECT_TRUE(WriteFileBytes(path, std::string("the old file\r")));
       ::chmod(path.c_str(), 0444);
       return path;
     },
     "Permission denied", false},
    {"a FIFO",
     [](const std::string& folder, const std::string& name) {
       EXPECT_TRUE(MakeFifo(folder + name));
       return folder + name;
     },
     "Is a FIFO (named pipe), not a file", false},
    {"a link to /dev/null",
     [](const std::string& folder, const std::string& name) {
       fs::create_symlink("/dev/null", folder + name);
       return folder + name;
     },
     "A link to /dev/null: Is a device, not a file", false},
    {"a missing folder", [](const std::string& folder, const std::string& name) { return folder + "missing/" + name; },
     "Its folder: No such file or directory", false},
    {"a full disk",
     [](const std::string& folder, const std::string& name) {
       const std::string path = folder + name;
       EXPECT_TRUE(WriteFileBytes(path, std::string("the old file\r")));
       return path;
     },
     "No space left on device", true},
};

// How often part occurs in text.
int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class ExportFailuresTest : public ProgramTest {};

TEST_F(ExportFailuresTest, EachExportSaysTheFileWasNotWrittenAndWhy) {
  StartQuietly();
  for (const Export& e : Exports) {
    e.prepare();
    for (const Target& t : Targets) {
      const std::string where = std::string(e.what) + " over " + t.what;
      const std::string folder = home + "exports/";
      fs::remove_all(folder);
      fs::create_directories(folder);
      const std::string path = t.make(folder, e.name);
      const std::string before = PathSnapshot(path);
      Messages.clear();
      {
        HangGuard guard({path}, FifoWait::Writing);
        if (t.fullDisk) SimulateDiskSpace(4);
        e.run(path);
        SimulateDiskSpace(-1);
        EXPECT_FALSE(guard.Finish()) << where << ": the export waited on the FIFO";
      }
      const auto& words = t.fullDisk && e.notWrittenLate ? e.notWrittenLate : e.notWritten;
      const std::string text = words(path) + "\r" + t.reason;
      bool told = false;
      for (const RecordedMessage& m : Messages) {
        told = told || (m.title == e.title && m.text == text && m.flags == e.flags);
        EXPECT_EQ(m.text.find("Saved"), std::string::npos) << where << ": " << m.text;
        if (m.title != e.title) continue;
        // the path once, then the reason: neither the folder nor the name comes again
        EXPECT_EQ(Occurrences(m.text, FolderPart(path)), 1) << where << ": " << m.text;
        EXPECT_EQ(Occurrences(m.text, FileNamePart(path)), 1) << where << ": " << m.text;
      }
      EXPECT_TRUE(told) << where << "\nexpected: " << text
                        << "\nlast: " << (Messages.empty() ? "(none)" : Messages.back().text);
      EXPECT_EQ(PathSnapshot(path), before) << where;
      for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().rfind(".tolv-write-", 0), std::string::npos) << where;
    }
  }
}

// Each export to a name in the program's folder that is a link: written where the user's
// answer says, in the file the link leads to (the user's own earlier export elsewhere,
// another program's file the user chose to replace, or a file not there yet), the link
// kept; the message after it names the file that changed.
TEST_F(ExportFailuresTest, EachExportThroughALinkWritesTheFileItLeadsTo) {
  StartQuietly();
  const struct {
    const char* what;
    std::string text;  // "" for nothing there
  } targets[] = {
      {"the user's earlier export", "Range,Drop\r100,0.0\r"},
      {"a copy of os-release", "NAME=\"Debian GNU/Linux\"\nID=debian\n"},
      {"nothing yet", ""},
  };
  for (const Export& e : Exports) {
    e.prepare();
    for (const auto& t : targets) {
      const std::string where = std::string(e.what) + " to " + t.what;
      const std::string elsewhere = home + "elsewhere/";
      fs::remove_all(elsewhere);
      fs::create_directories(elsewhere);
      const std::string target = fs::canonical(elsewhere).string() + "/earlier" + fs::path(e.name).extension().string();
      if (!t.text.empty()) {
        ASSERT_TRUE(WriteFileBytes(target, t.text)) << where;
      }
      const std::string link = AppPaths.DataFolder + "mine" + fs::path(e.name).extension().string();
      fs::remove(link);
      fs::create_symlink(target, link);
      Messages.clear();
      e.run(link);
      std::string after;
      EXPECT_TRUE(ReadFileBytes(target, after)) << where;
      EXPECT_FALSE(after.empty()) << where;
      EXPECT_NE(after, t.text) << where;
      EXPECT_TRUE(fs::is_symlink(link)) << where;
      bool named = false;
      for (const RecordedMessage& m : Messages) {
        EXPECT_EQ(m.text.find(e.notWritten(link)), std::string::npos) << where << ": " << m.text;
        // the statistics name the file and its folder apart
        named = named || (m.text.find(FolderPart(target)) != std::string::npos &&
                          m.text.find(FileNamePart(target)) != std::string::npos &&
                          m.text.find(link) != std::string::npos);
      }
      EXPECT_EQ(named, e.saysSaved) << where << "\nlast: " << (Messages.empty() ? "(none)" : Messages.back().text);
      fs::remove(link);
    }
  }
}

// The user at a real save requester: the name chosen in its folder, then Save; the
// requester's question before a file is replaced answered Yes and kept in asked. An open
// requester (Open Data File after its save) gets the same name.
class RequesterUser {
 public:
  std::vector<std::string> asked;

  explicit RequesterUser(const std::string& name) {
    // every answer is queued: a question the answer opens comes after this tick, whose
    // timer does not tick again while it runs
    QObject::connect(&driver_, &QTimer::timeout, [this, name] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        if (box->property("tolvAsked").toBool()) return;
        box->setProperty("tolvAsked", true);
        asked.push_back(box->text().toStdString());
        QMetaObject::invokeMethod(box->button(QMessageBox::Yes), "click", Qt::QueuedConnection);
      } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        if (dialog->property("tolvChosen").toBool()) return;
        dialog->setProperty("tolvChosen", true);
        // a requester that keeps coming back is given up after a few answers
        if (++accepts_ > 4) {
          QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
          return;
        }
        dialog->selectFile(QString::fromStdString(name));
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);  // as the Save button does
      }
    });
    driver_.start(1);
  }

 private:
  QTimer driver_;
  int accepts_ = 0;
};

// The readings of the statistics editor, analysed and in no file.
void TypeReadings() {
  ShowPanel(8);
  SetGadgetText(EdStats, "1.5\n2.5\n3.5\n4.5");
  NormaliseStatsEditor();
  Stats.StatsFileName.clear();
  Stats.StatsFileFolder.clear();
}

// A file the user chose in a save requester that is there already is asked about once, by
// the requester, naming the file that changes (through a link, the file it leads to); Yes
// writes that file and nothing asks again; with nothing there nothing is asked. A name
// typed with another extension than the one the save writes is asked about as the file
// written, and the file typed (the user's notes) stays as it is. Every save that goes
// through a requester.
TEST_F(ExportFailuresTest, OneQuestionBeforeAChosenFileIsReplaced) {
  StartQuietly();
  UseScriptedDialogs(false);  // the real requester, with its own question
  const struct {
    const char* what;
    const char* name;  // the file written
    std::function<void()> run;
    const char* typed = nullptr;  // the name typed, when not the file written
  } saves[] = {
      {"Tables: Save Table as CSV, old.txt typed", "old.csv", [] { ShowPanel(0); HandleContextMenuItem(712); },
       "old.txt"},
      {"Summary: Save to .txt file, old.csv typed", "old.txt", [] { ShowPanel(10); HandleContextMenuItem(852); },
       "old.csv"},
      {"Plots: Save Image, old.txt typed", "old.png", [] { ShowPanel(1); HandleContextMenuItem(784); }, "old.txt"},
      {"Tables: Save Table as CSV", "mine.csv", [] { ShowPanel(0); HandleContextMenuItem(712); }},
      {"Plots: Save Table as CSV", "mine.csv", [] { ShowPanel(1); HandleContextMenuItem(457); }},
      {"Summary: Save to .txt file", "mine.txt", [] { ShowPanel(10); HandleContextMenuItem(852); }},
      {"Plots: Save Image", "mine.png", [] { ShowPanel(1); HandleContextMenuItem(784); }},
      {"Simple Statistics: Save Image", "mine.png", [] { TypeReadings(); HandleContextMenuItem(145); }},
      {"Simple Statistics: Save Data File", "mine.txt", [] { TypeReadings(); HandleContextMenuItem(135); }},
      {"Simple Statistics: Save Data File as ...", "mine.txt", [] { TypeReadings(); HandleContextMenuItem(136); }},
      {"Simple Statistics: Open Data File, the unnamed readings saved first", "mine.txt",
       [] { TypeReadings(); HandleContextMenuItem(134); }},
      {"the quit's save of the readings", "mine.txt", [] { TypeReadings(); SaveStatsReadings(); }},
  };
  for (const auto& save : saves) {
    SCOPED_TRACE(save.what);
    const std::string ext = fs::path(save.name).extension().string();
    const std::string elsewhere = home + "elsewhere/";
    fs::remove_all(elsewhere);
    fs::create_directories(elsewhere);
    const std::string target = fs::canonical(elsewhere).string() + "/earlier" + ext;
    ASSERT_TRUE(WriteFileBytes(target, std::string("1\n2\n")));
    for (const char* there : {"a file", "a link", "nothing"}) {
      SCOPED_TRACE(there);
      const bool throughALink = there == std::string("a link");
      const bool nothing = there == std::string("nothing");
      const std::string chosen = AppPaths.DataFolder + save.name;
      fs::remove(chosen);
      if (throughALink) fs::create_symlink(target, chosen);
      else if (!nothing) {
        ASSERT_TRUE(WriteFileBytes(chosen, std::string("1\n2\n")));
      }
      const std::string typed = save.typed != nullptr ? save.typed : save.name;
      const std::string notes = AppPaths.DataFolder + typed;
      if (save.typed != nullptr) {
        ASSERT_TRUE(WriteFileBytes(notes, std::string("the user's notes\n")));
      }
      const std::string changes = throughALink ? target : chosen;
      AppPaths.UserPath = AppPaths.DataFolder;
      Messages.clear();
      MessageAnswers = {AnswerYes, AnswerYes, AnswerYes};  // "Save un-named file?" and any other
      RequesterUser user(typed);
      save.run();
      int questions = static_cast<int>(user.asked.size());
      for (const RecordedMessage& m : Messages)
        if (m.text.find("Overwrite ?") != std::string::npos || m.title.find("Exists") != std::string::npos) ++questions;
      EXPECT_EQ(questions, nothing ? 0 : 1) << (Messages.empty() ? "" : Messages.front().title);
      if (!nothing) {
        ASSERT_FALSE(user.asked.empty());
        EXPECT_EQ(user.asked[0].find((throughALink ? target : std::string(save.name)) + " already exists."), 0u)
            << user.asked[0];
      }
      std::string after;
      EXPECT_TRUE(ReadFileBytes(changes, after));
      EXPECT_NE(after, "1\n2\n");
      EXPECT_FALSE(after.empty());
      std::string kept;
      if (save.typed != nullptr) {
        EXPECT_TRUE(ReadFileBytes(notes, kept) && kept == "the user's notes\n") << kept;
      }
      if (save.typed != nullptr) fs::remove(notes);
    }
  }
  UseScriptedDialogs(true);
}

}  // namespace
