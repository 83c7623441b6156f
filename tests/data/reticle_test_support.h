// Shared pieces of the reticle tests: a private home folder with its Config folder,
// a message recorder, and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/paths.h"
#include "data/reticle_library.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "resources/embedded.h"

struct RecordedMessage {
  std::string title;
  std::string text;
  int flags = 0;
};

inline std::vector<RecordedMessage>& RecordedMessages() {
  static std::vector<RecordedMessage> messages;
  return messages;
}

// The answer the recorder gives to questions (Yes/No boxes).
inline int& RecorderAnswer() {
  static int answer = AnswerNo;
  return answer;
}

inline int RecordMessage(const std::string& title, const std::string& text, int flags) {
  RecordedMessages().push_back({title, text, flags});
  return (flags & 7) == 0 ? AnswerOk : RecorderAnswer();
}

// An end asked by a signal (logout, a closed terminal) while a box of this title is
// shown, "" none: that box and every later one reach nobody (MessageAnswered false), as
// the shell's hook says once the end was asked.
inline std::string& ReticleEndAtBox() {
  static std::string title;
  return title;
}

inline bool& ReticleEndAsked() {
  static bool asked = false;
  return asked;
}

inline int RecordMessageUntilAnEnd(const std::string& title, const std::string& text, int flags) {
  if (!ReticleEndAtBox().empty() && title == ReticleEndAtBox()) ReticleEndAsked() = true;
  return RecordMessage(title, text, flags);
}

// Boxes recorded; an end asked at the first box of `title` ("" never).
inline void EndAt(const std::string& title) {
  ReticleEndAtBox() = title;
  ReticleEndAsked() = false;
  SetMessageBoxHook(RecordMessageUntilAnEnd);
  SetMessageReachedNobodyHook([] { return ReticleEndAsked(); });
}

inline std::string ReadAll(const std::string& path) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return std::string("<unreadable>");
  return bytes;
}

// A fresh home folder with ProgramData/TOLV/Config/, the globals reset to their defaults.
class ReticleFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tolv-reticle-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    home_ = std::string(made) + "/";
    BuildAppPaths(home_);
    ASSERT_TRUE(MakeFolderPath(AppPaths.ConfigFolder));
    ::Setup = DefaultSetup;
    Reticle = DefaultReticleConfig;
    ReticleLibrary = ReticleLibraryRecord();
    StoreReticleNames(nullptr, 0);
    RecordedMessages().clear();
    RecorderAnswer() = AnswerNo;
    EndAt("");
  }

  void TearDown() override {
    SetMessageBoxHook(nullptr);
    SetMessageReachedNobodyHook(nullptr);
    SimulateDiskSpace(-1);
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

  std::string Config(const std::string& name) const { return AppPaths.ConfigFolder + name; }

  void Put(const std::string& name, const std::string& bytes) const {
    ASSERT_TRUE(WriteFileBytes(Config(name), bytes)) << name;
  }

  // Writes the program's own copies of the 23 built-in reticles into Config/.
  void ProvisionBuiltIns() const {
    for (const EmbeddedFile* f : ListEmbeddedFolder("reticles")) {
      const std::string name(EmbeddedBaseName(*f));
      ASSERT_TRUE(WriteFileBytes(Config(name), f->data, f->size)) << name;
    }
  }

  // A minimal custom configuration text (CR line ends, as the program writes them).
  static std::string CustomText(const std::string& label, int type = 1) {
    std::string t = "; custom\r";
    if (!label.empty()) t += "MenuLabel=" + label + "\r";
    t += "SOURCE=test\rReticleType=" + std::to_string(type) + "\rCMAG=12\rpixelsPerMoa=6.5\r";
    t += "DotArray(0)=4\rDotArray(1)=0\rDotArray(2)=-4\r";
    return t;
  }

  // A small valid picture.
  static std::string PictureBytes(int w = 8, int h = 8) {
    std::vector<uint8_t> png;
    EncodePngMemory(MakeRgbaImage(w, h, 0, 0, 0, 0), png);
    return std::string(png.begin(), png.end());
  }

  void PutPair(const std::string& base, const std::string& label) const {
    Put(base + ".png", PictureBytes());
    Put(base + ".txt", CustomText(label));
  }

  std::string home_;
};
