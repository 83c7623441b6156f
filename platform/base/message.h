// One hook for every message the user must see. The shell points it at the real
// modal dialog; tests point it at a recorder; without a hook nothing is shown and
// the answer is the one given as the headless default (No for questions, OK otherwise).
#pragma once

#include <string>

// Flags: 0 OK, 1 Yes/No, 2 Yes/No/Cancel; +8 adds the error icon.
// Answers: AnswerYes 6, AnswerNo 7, AnswerCancel 2; an OK box answers 1.
enum { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };

using MessageBoxHook = int (*)(const std::string& title, const std::string& text, int flags);

void SetMessageBoxHook(MessageBoxHook hook);
int ShowMessageBox(const std::string& title, const std::string& text, int flags = 0);

// Whether the message just shown reached nobody (the shell: an end asked by a signal
// closed its box at once). What makes a start say a message again stays on disk until
// the message was answered.
using MessageReachedNobodyHook = bool (*)();
void SetMessageReachedNobodyHook(MessageReachedNobodyHook hook);
// True unless the hook says the message shown a moment ago reached nobody; unset, every
// message counts as answered.
bool MessageAnswered();

// A message whose words no file keeps (what could not be kept at an end): it is written to
// the note of messages unsaid before it is shown and goes from it once answered, so that
// one an end closed, or a kill cut off, is said by the next start (SayUnsaidMessages).
int ShowMessageBoxUntilAnswered(const std::string& title, const std::string& text, int flags = 0);
// Where that note is (one message a line: its flags, title and text, TAB-separated); the
// start sets it once the home folder is known. Empty: no note is kept.
void SetUnsaidNotePath(const std::string& path);
// The start: says each message of the note, in order, as one an end kept it from saying;
// each answered goes from the note, and once one reached nobody the rest waits for the next start.
void SayUnsaidMessages();
