/*
 * Routes every message box through one settable hook and keeps a note file of messages shown with
 * ShowMessageBoxUntilAnswered. Each message is added to the note before its box opens and removed
 * once answered, so one that was cut off remains for SayUnsaidMessages at the next start.
 */
#include "platform/base/message.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/text.h"

static MessageBoxHook CurrentHook = nullptr;
static MessageReachedNobodyHook ReachedNobody = nullptr;

void SetMessageBoxHook(MessageBoxHook hook) { CurrentHook = hook; }

int ShowMessageBox(const std::string& title, const std::string& text, int flags) {
  if (CurrentHook) return CurrentHook(title, text, flags);
  // With no hook, questions (flags 1 or 2) answer No and all others OK; flags 9, Yes/No with the
  // error icon, gives AnswerNo.
  return (flags & 3) ? AnswerNo : AnswerOk;
}

void SetMessageReachedNobodyHook(MessageReachedNobodyHook hook) { ReachedNobody = hook; }

bool MessageAnswered() { return !(ReachedNobody && ReachedNobody()); }

// ---- Messages said until answered --------------------------------------------------

static std::string UnsaidNote;

void SetUnsaidNotePath(const std::string& path) { UnsaidNote = path; }

// A message as one line of the note: nothing in it ends the line or splits its fields.
static std::string NoteLine(const std::string& title, const std::string& text, int flags) {
  std::string line = std::to_string(flags) + "\t" + title + "\t" + text;
  size_t fields = 0;
  for (char& c : line) {
    if (c == '\n') c = '\r';
    // Newlines become CR and tabs after the first two become spaces: flags 1, title "T" and text
    // "x\ty" give "1\tT\tx y".
    if (c == '\t' && ++fields > 2) c = ' ';
  }
  return line;
}

static std::vector<std::string> NoteLines() {
  std::vector<std::string> lines;
  std::string bytes;
  // A missing note or one over 1 MiB gives no lines; empty lines are skipped.
  if (UnsaidNote.empty() || QueryFileSize(UnsaidNote) < 0 || !ReadFileBytes(UnsaidNote, bytes, int64_t{1} << 20))
    return lines;
  for (size_t at = 0, end; at < bytes.size(); at = end + 1) {
    end = std::min(bytes.find('\n', at), bytes.size());
    if (end > at) lines.push_back(bytes.substr(at, end - at));
  }
  return lines;
}

// The note with line added, or with its first copy gone (the note removed once empty).
static void ChangeNote(const std::string& line, bool add) {
  if (UnsaidNote.empty()) return;
  std::vector<std::string> lines = NoteLines();
  if (add) {
    lines.push_back(line);
  } else if (const auto at = std::find(lines.begin(), lines.end(), line); at != lines.end()) {
    // Only the first equal line goes, so a message added twice stays until its second answer.
    lines.erase(at);
  } else {
    return;
  }
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\n";
  if (bytes.empty()) {
    RemoveFile(UnsaidNote);
  } else {
    WriteFileBytes(UnsaidNote, bytes);
  }
}

int ShowMessageBoxUntilAnswered(const std::string& title, const std::string& text, int flags) {
  const std::string line = NoteLine(title, text, flags);
  // The line is written before the box opens, so a kill while the box is open leaves it in the
  // note.
  ChangeNote(line, true);
  const int answer = ShowMessageBox(title, text, flags);
  if (MessageAnswered()) ChangeNote(line, false);
  return answer;
}

void SayUnsaidMessages() {
  for (const std::string& line : NoteLines()) {
    const std::string title = TextField(line, 2, "\t");
    const std::string text = line.substr(std::min(line.size(), line.find('\t', line.find('\t') + 1) + 1));
    ShowMessageBox(title, "\rTOLV was ended before this message could be read:" + text,
                   std::atoi(TextField(line, 1, "\t").c_str()));
    // This message stays in the note, and the rest wait with it for the next start.
    if (!MessageAnswered()) return;
    ChangeNote(line, false);
  }
}
