// The pictures a PDF holds, as poppler's pdfimages lists them: what a test reads to
// tell a lossless picture from a JPEG.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// One entry per picture of every page: its kind and encoding from `pdfimages -list`,
// as "image image" (lossless), "image jpeg", "smask image" and so on. Empty when
// the file holds none or cannot be read (check ToolInstalled("pdfimages", ...) first).
inline std::vector<std::string> PdfPictureEncodings(const std::string& pdf) {
  std::vector<std::string> encodings;
  FILE* list = ::popen(("pdfimages -list '" + pdf + "' 2>/dev/null").c_str(), "r");
  if (!list) return encodings;
  char line[512];
  int row = 0;
  while (std::fgets(line, sizeof line, list)) {
    if (++row <= 2) continue;  // the heading and its rule
    std::istringstream fields(line);
    std::string page, number, type, width, height, colour, components, bits, encoding;
    if (fields >> page >> number >> type >> width >> height >> colour >> components >> bits >> encoding)
      encodings.push_back(type + " " + encoding);
  }
  ::pclose(list);
  return encodings;
}

// True when the encoding of PdfPictureEncodings loses detail (JPEG, JPEG 2000).
inline bool LossyPictureEncoding(const std::string& encoding) {
  return encoding.find(" jpeg") != std::string::npos || encoding.find(" jpx") != std::string::npos;
}
