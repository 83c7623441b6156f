#include "platform/base/message.h"

static MessageBoxHook CurrentHook = nullptr;
static MessageReachedNobodyHook ReachedNobody = nullptr;

void SetMessageBoxHook(MessageBoxHook hook) { CurrentHook = hook; }

int ShowMessageBox(const std::string& title, const std::string& text, int flags) {
  if (CurrentHook) return CurrentHook(title, text, flags);
  return (flags & 3) ? AnswerNo : AnswerOk;
}

void SetMessageReachedNobodyHook(MessageReachedNobodyHook hook) { ReachedNobody = hook; }

bool MessageAnswered() { return !(ReachedNobody && ReachedNobody()); }
