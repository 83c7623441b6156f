// Message boxes, file and text requesters, the print set-up, and the scripted
// answers that stand in for a person in tests.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <deque>

#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/qt/gui_internal.h"
#include "platform/qt/gui_testing.h"

namespace {

struct Script {
  bool active = false;
  std::deque<int> messageAnswers;
  std::deque<std::string> fileAnswers;
  std::deque<std::string> textAnswers;
  std::deque<bool> printAnswers;
  std::deque<int> popupChoices;
  std::deque<bool> desktopAnswers;
  std::vector<std::string> log;
};

Script& Scripted() {
  static Script script;
  return script;
}

// The next queued answer, or the fallback when nobody answered.
template <typename T>
T NextAnswer(std::deque<T>& answers, T fallback) {
  if (answers.empty()) return fallback;
  T answer = answers.front();
  answers.pop_front();
  return answer;
}

QString DialogText(const std::string& text) {
  QString q = ToQ(text);
  q.replace("\r\n", "\n");
  q.replace('\r', '\n');
  return q;
}

// Tabs expanded to stops every eight characters in a fixed-pitch font, as the
// columns of such a text were laid out.
QString TabbedTextAsTable(const QString& text) {
  QString out;
  for (const QString& line : text.split('\n')) {
    QString expanded;
    for (QChar c : line) {
      if (c == '\t') {
        do expanded += ' '; while (expanded.size() % 8 != 0);
      } else {
        expanded += c;
      }
    }
    out += expanded.toHtmlEscaped() + "\n";
  }
  return "<pre style=\"font-family:'Liberation Mono','Courier New',monospace\">" + out + "</pre>";
}

// "Text (*.txt)|*.txt|All|*.*" -> Qt's "Text (*.txt) (*.txt);;All (*.*)".
QStringList NameFilters(const std::string& patterns) {
  QStringList parts = ToQ(patterns).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString pattern = parts[i + 1].trimmed();
    pattern.replace(';', ' ');
    filters << parts[i].trimmed() + " (" + pattern + ")";
  }
  if (parts.size() == 1 && !parts[0].trimmed().isEmpty()) {
    QString pattern = parts[0].trimmed();
    pattern.replace(';', ' ');
    filters << pattern + " (" + pattern + ")";
  }
  return filters;
}

// Before a chosen file replaces the one there, the requester asks, as Qt's own question
// does but naming the file that would be replaced: through a link, the file it leads
// to. True when nothing is there (or no file: the writer says why) or the user agreed;
// No goes back to the requester.
bool ReplaceAgreed(QFileDialog& dialog, const std::string& chosen) {
  if (QueryFileSize(chosen) < 0) return true;
  const std::string target = ChosenFileTarget(chosen);
  const std::string text = (target == chosen ? FileNamePart(chosen) : target) + " already exists." +
                           ThroughLinkNote(chosen) + "\rDo you want to replace it?";
  QMessageBox box(QMessageBox::Warning, dialog.windowTitle(), DialogText(text), QMessageBox::Yes | QMessageBox::No,
                  &dialog);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return RunModalDialog(box) != QDialog::Rejected && box.clickedButton() == box.button(QMessageBox::Yes);
}

// The file a requester's choice names: with the extension it is written under, when one
// is given.
std::string ChosenFile(const std::string& chosen, const std::string& extension) {
  return chosen.empty() || extension.empty() ? chosen : WithExtension(chosen, extension);
}

std::string FileDialog(bool save, const std::string& title, const std::string& defaultPath,
                       const std::string& patterns, int pattern, const std::string& extension = "") {
  if (ScriptedActive()) {
    ScriptLog(std::string(save ? "SaveFile|" : "OpenFile|") + title + "|" + defaultPath + "|" + patterns);
    return ChosenFile(NextAnswer(Scripted().fileAnswers, std::string()), extension);
  }
  if (!InitPlatform()) return "";
  QFileInfo start(ToQ(defaultPath));
  QString folder = defaultPath.empty() || defaultPath.back() == '/' ? ToQ(defaultPath) : start.absolutePath();
  QFileDialog dialog(nullptr, ToQ(title), folder);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QStringList filters = NameFilters(patterns);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    if (pattern >= 0 && pattern < filters.size()) dialog.selectNameFilter(filters[pattern]);
  }
  if (!defaultPath.empty() && defaultPath.back() != '/') dialog.selectFile(start.fileName());
  // the question before a file is replaced is ours: it names the file a link leads to
  dialog.setOption(QFileDialog::DontConfirmOverwrite, save);
  for (;;) {
    // an end asked (at the question too) answers the requester Rejected: the loop ends
    if (RunModalDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return "";
    const std::string chosen = ChosenFile(FromQ(dialog.selectedFiles().first()), extension);
    if (!save || ReplaceAgreed(dialog, chosen)) return chosen;
  }
}

// Sizes a prompt to its message: the text field below it is as wide as the longest
// message line and some room beside it, so that the text never runs to the dialog's
// edge. Measured in the font the message is shown in, once the style has set it.
void SizePromptToMessage(QInputDialog& dialog, const QString& message) {
  dialog.ensurePolished();
  QLabel* label = dialog.findChild<QLabel*>();
  QLineEdit* field = dialog.findChild<QLineEdit*>();
  if (!label || !field) return;
  label->ensurePolished();
  QFontMetrics metrics(label->font());
  int widest = 0;
  for (const QString& line : message.split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
  field->setMinimumWidth(widest + 6 * metrics.averageCharWidth());
}

// A message once the program is asked to end: written to the standard error output,
// "<title>:<text>" with its line breaks, since nobody may be there to close a box.
void SayOnStandardError(const std::string& title, const std::string& text) {
  std::string said = title + ":" + text;
  std::replace(said.begin(), said.end(), '\r', '\n');
  std::fprintf(stderr, "%s\n", said.c_str());
  std::fflush(stderr);
}

}  // namespace

// ---------------------------------------------------------------------------
// Modal waits

int RunModalDialog(QDialog& dialog, const std::function<void()>& notShown) {
  // looked at right before the wait: an end taken while the dialog was being set up found
  // it not yet shown, and rejected nothing; one taken from here on finds it shown
  if (EndRequested()) {
    if (notShown) notShown();
    return QDialog::Rejected;
  }
  const int answer = dialog.exec();
  // and right after: whatever closed the dialog, the end asked meanwhile stands
  return EndRequested() ? QDialog::Rejected : answer;
}

// ---------------------------------------------------------------------------
// Scripted answers

bool ScriptedActive() { return Scripted().active; }
void ScriptLog(const std::string& line) { Scripted().log.push_back(line); }

int ScriptNextPopupChoice() { return NextAnswer(Scripted().popupChoices, 0); }
bool ScriptNextDesktopAnswer() { return NextAnswer(Scripted().desktopAnswers, true); }

void UseScriptedDialogs(bool scripted) { Scripted().active = scripted; }
bool ScriptedDialogsActive() { return Scripted().active; }
void QueueMessageBoxAnswer(int answer) { Scripted().messageAnswers.push_back(answer); }
void QueueFileDialogAnswer(const std::string& path) { Scripted().fileAnswers.push_back(path); }
void QueueTextInputAnswer(const std::string& text) { Scripted().textAnswers.push_back(text); }
void QueuePrintDialogAnswer(bool accept) { Scripted().printAnswers.push_back(accept); }
void QueuePopupChoice(int item) { Scripted().popupChoices.push_back(item); }
void QueueDesktopAnswer(bool opened) { Scripted().desktopAnswers.push_back(opened); }
const std::vector<std::string>& ScriptedDialogLog() { return Scripted().log; }

void ClearScriptedDialogs() {
  bool active = Scripted().active;
  Scripted() = Script{};
  Scripted().active = active;
}

// ---------------------------------------------------------------------------
// Message boxes

int MessageBoxDialog(const std::string& title, const std::string& text, int flags) {
  int buttons = flags & 3;
  int cancelAnswer = buttons == 2 ? AnswerCancel : buttons == 1 ? AnswerNo : AnswerOk;
  if (ScriptedActive()) {
    ScriptLog("MessageBox|" + title + "|" + text + "|" + std::to_string(flags));
    return NextAnswer(Scripted().messageAnswers, cancelAnswer);
  }
  if (!InitPlatform()) return cancelAnswer;
  QMessageBox box;
  box.setWindowTitle(ToQ(title));
  box.setText(DialogText(text));
  // a text laid out in tab-separated columns (the key bindings) shows as an aligned
  // table whose lines never wrap
  if (text.find('\t') != std::string::npos) box.setText(TabbedTextAsTable(DialogText(text)));
  box.setIcon((flags & 8) ? QMessageBox::Critical : buttons ? QMessageBox::Question : QMessageBox::Information);
  if (buttons == 0) {
    box.setStandardButtons(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
  } else if (buttons == 1) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
  }
  // once the end is asked the box is not shown but said where somebody may read it
  const bool answered = RunModalDialog(box, [&] { SayOnStandardError(title, text); }) != QDialog::Rejected;
  QAbstractButton* clicked = answered ? box.clickedButton() : nullptr;
  QMessageBox::StandardButton which = clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
  switch (which) {
    case QMessageBox::Yes:
      return AnswerYes;
    case QMessageBox::No:
      return AnswerNo;
    case QMessageBox::Ok:
      return AnswerOk;
    default:
      return cancelAnswer;
  }
}

void InstallMessageBoxDialog() { SetMessageBoxHook(&MessageBoxDialog); }

// ---------------------------------------------------------------------------
// Requesters

std::string ChooseFileToOpen(const std::string& title, const std::string& defaultPath, const std::string& patterns,
                             int pattern) {
  return FileDialog(false, title, defaultPath, patterns, pattern);
}

std::string ChooseFileToSave(const std::string& title, const std::string& defaultPath, const std::string& patterns,
                             int pattern, const std::string& extension) {
  return FileDialog(true, title, defaultPath, patterns, pattern, extension);
}

std::string AskForText(const std::string& title, const std::string& message, const std::string& defaultText) {
  if (ScriptedActive()) {
    ScriptLog("AskForText|" + title + "|" + message + "|" + defaultText);
    return NextAnswer(Scripted().textAnswers, std::string());
  }
  if (!InitPlatform()) return "";
  QInputDialog dialog;
  dialog.setWindowTitle(ToQ(title));
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setLabelText(DialogText(message));
  dialog.setTextValue(ToQ(defaultText));
  SizePromptToMessage(dialog, DialogText(message));
  if (RunModalDialog(dialog) != QDialog::Accepted) return "";
  return FromQ(dialog.textValue());
}

namespace {

// The PDF file named in a print dialog, when it cannot be written: refused with the
// system's words, so that the user can choose another; false when printing goes to a
// printer or the file may be written.
bool PdfFileRefused(const QLineEdit* file) {
  if (!file || !file->isEnabled()) return false;
  const std::string path = FromQ(file->text());
  const std::string why = WriteBlockedReason(path, UsersChoice);
  if (why.empty()) return false;
  ShowMessageBox("Print Error", "The PDF file cannot be written:\r" + path + "\r" + why, 8);
  return true;
}

// Qt's print dialog opens the PDF file it names when Print is pressed, to see that it
// can be written: a FIFO there would keep that open waiting for ever. The dialog's
// own check therefore only runs for a name that passes ours: the button box's
// signals are held back, and Print sends its acceptance on only then.
void CheckPdfFileBeforeQt(QPrintDialog& dialog) {
  QDialogButtonBox* buttons = nullptr;
  for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
    if (box->parent() == &dialog) buttons = box;
  QPushButton* print = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
  QPushButton* cancel = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
  if (!print || !cancel) return;
  const QLineEdit* file = dialog.findChild<QLineEdit*>("filename");
  buttons->blockSignals(true);
  QObject::connect(print, &QPushButton::clicked, &dialog, [buttons, file] {
    if (PdfFileRefused(file)) return;
    buttons->blockSignals(false);
    emit buttons->accepted();
    buttons->blockSignals(true);
  });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
}

}  // namespace

bool ShowPrintDialog() {
  if (ScriptedActive() || PrinterGoesToPdf()) {
    ScriptLog("PrintDialog");
    return NextAnswer(Scripted().printAnswers, PrinterGoesToPdf());
  }
  if (!InitPlatform()) return false;
  QPrintDialog dialog(ThePrinter());
  CheckPdfFileBeforeQt(dialog);
  return RunModalDialog(dialog) == QDialog::Accepted;
}
