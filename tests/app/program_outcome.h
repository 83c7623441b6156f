// What a user's step leaves behind in the program, to compare two ways of taking it: the
// values a typed entry reaches, the setup as a save would store it, the fields of the
// window the step was taken in, the main window's title, the focus and the messages shown.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/setup_file.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "platform/qt/gui.h"
#include "shell_test_home.h"

struct Outcome {
  std::vector<float> values;  // the setup values a typed entry reaches, bit for bit
  std::string saved;  // the setup as a save would store it
  std::vector<std::string> texts;  // the window's fields
  std::string title;
  int focus = -1;
  std::vector<std::string> questions;  // titles of the messages shown
};

inline Outcome TakeOutcome(int window, const std::vector<int>& fields) {
  Outcome o;
  const SetupState& s = ::Setup;
  o.values = {s.MV, s.BC, s.ZR, s.TR, s.SH, s.IZ, s.MAG, s.SMAG, s.DOTS, s.MOAT, s.WT, Cond.WS, Traj.FarZeroRange};
  o.saved = SetupSaveText();
  for (int g : fields) o.texts.push_back(GetGadgetText(g));
  o.title = GetWindowTitle(MainWindow);
  o.focus = FocusedGadget(window);
  for (const RecordedMessage& m : Messages) o.questions.push_back(m.title);
  return o;
}

// `first` and `then` name the two ways in the messages ("after Return", "left typed").
inline void ExpectSameOutcome(const Outcome& a, const Outcome& b, const char* first = "after Return",
                              const char* then = "left typed") {
  ASSERT_EQ(a.values.size(), b.values.size());
  for (size_t i = 0; i < a.values.size(); ++i) {
    EXPECT_EQ(std::memcmp(&a.values[i], &b.values[i], sizeof(float)), 0)
        << "value " << i << ": " << a.values[i] << " " << first << ", " << b.values[i] << " " << then;
  }
  EXPECT_EQ(a.saved, b.saved);
  EXPECT_EQ(a.texts, b.texts);
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.focus, b.focus);
  EXPECT_EQ(a.questions, b.questions);
}

inline bool Marked(const std::string& title) { return title.size() >= 2 && title.substr(title.size() - 2) == " *"; }
