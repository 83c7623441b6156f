// Helpers of the graphic panels' tests: recorded messages, pictures read back from PNG
// files and printed PDFs, and the artifacts a reviewer looks at.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/message.h"
#include "platform/base/png.h"

struct ShownMessage {
  std::string title;
  std::string text;
  int flags;
};

inline std::vector<ShownMessage> ShownMessages;
inline std::deque<int> MessageReplies;

// Records the message; answers from MessageReplies, else OK (No for questions).
inline int RecordShownMessage(const std::string& title, const std::string& text, int flags) {
  ShownMessages.push_back({title, text, flags});
  if (!MessageReplies.empty()) {
    const int answer = MessageReplies.front();
    MessageReplies.pop_front();
    return answer;
  }
  return (flags & 7) == 0 ? AnswerOk : AnswerNo;
}

// Copies a file into the folder TOLV_ARTIFACTS names (when it names one) under name.
inline void KeepArtifact(const std::string& path, const std::string& name) {
  const char* folder = std::getenv("TOLV_ARTIFACTS");
  if (folder == nullptr || *folder == 0) return;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::filesystem::copy_file(path, std::filesystem::path(folder) / name,
                             std::filesystem::copy_options::overwrite_existing, ec);
}

// The packed colour (R + G*256 + B*65536) of pixel (x, y).
inline int64_t PixelAt(const RgbaImage& image, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
  return image.pixels[at] + image.pixels[at + 1] * 256 + image.pixels[at + 2] * 65536;
}

// Page 1 of a PDF rasterised at dpi by pdftoppm; fails the test when the tool is missing.
inline RgbaImage RasterisePdf(const std::string& pdf, int dpi) {
  RgbaImage page;
  if (std::system("command -v pdftoppm > /dev/null 2>&1") != 0) {
    ADD_FAILURE() << "pdftoppm (poppler-utils) is needed to measure printed pages";
    return page;
  }
  const std::string stem = pdf + ".page";
  const std::string command =
      "pdftoppm -r " + std::to_string(dpi) + " -png -singlefile '" + pdf + "' '" + stem + "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_TRUE(DecodePngFile(stem + ".png", page)) << stem;
  return page;
}

// The bounding box of the pixels darker or more coloured than near-white.
struct InkBox {
  int left = -1, top = -1, right = -1, bottom = -1;  // inclusive; -1 when blank
};

inline InkBox InkBoxOf(const RgbaImage& page) {
  InkBox box;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      const int64_t c = PixelAt(page, x, y);
      const int r = static_cast<int>(c & 255), g = static_cast<int>((c >> 8) & 255),
                b = static_cast<int>((c >> 16) & 255);
      if (r > 240 && g > 240 && b > 240) continue;
      if (box.left < 0 || x < box.left) box.left = x;
      if (x > box.right) box.right = x;
      if (box.top < 0) box.top = y;
      box.bottom = y;
    }
  }
  return box;
}
