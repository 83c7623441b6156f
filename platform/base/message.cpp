#include "platform/base/message.h"

static MessageBoxHook CurrentHook = nullptr;

void SetMessageBoxHook(MessageBoxHook hook) { CurrentHook = hook; }

int ShowMessageBox(const std::string& title, const std::string& text, int flags) {
  if (CurrentHook) return CurrentHook(title, text, flags);
  return (flags & 3) ? AnswerNo : AnswerOk;
}
