/*
 * Checks ShowMessageBox with and without a hook: with none it answers No to the flags-2 question
 * and Ok to flags 0, and an installed hook sees each title and decides the answer.
 */
#include "platform/base/message.h"

#include <gtest/gtest.h>

namespace {
std::string LastTitle;
int Recorder(const std::string& title, const std::string&, int flags) {
  LastTitle = title;
  return flags == 1 ? AnswerYes : AnswerOk;
}
}  // namespace

TEST(MessageHook, HeadlessDefaultsNeverConsent) {
  SetMessageBoxHook(nullptr);
  EXPECT_EQ(ShowMessageBox("Data Changed", "Save?", 2), AnswerNo);
  EXPECT_EQ(ShowMessageBox("Info", "text", 0), AnswerOk);
}

TEST(MessageHook, RecorderSeesEveryMessage) {
  SetMessageBoxHook(Recorder);
  EXPECT_EQ(ShowMessageBox("Missing Reticle?", "x", 1), AnswerYes);
  EXPECT_EQ(LastTitle, "Missing Reticle?");
  SetMessageBoxHook(nullptr);
}
