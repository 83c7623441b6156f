// Names the user gives a setup: the text typed into the New, Save as and Rename
// prompts becomes a plain file name inside the Data folder, or is refused.
#pragma once

#include <cstddef>
#include <string>

// Longest setup file name accepted, in bytes, ".dat" included. File systems allow
// 255; the rest is left for the copies and temporary files made beside it.
constexpr size_t MaxSetupFileNameBytes = 200;

enum class SetupNameCheck {
  Empty,     // nothing left after cleaning: the prompt was cancelled or left empty
  Rejected,  // something was typed, but it cannot name a file in the Data folder
  Plain,     // fileName holds the name
};

// Cleans the typed text (SanitiseSetupName), drops its extension and appends ".dat".
// The result must be a plain setup file name: not only dots, no leading dot, no folder separator, no
// control character, valid UTF-8 and at most MaxSetupFileNameBytes long.
SetupNameCheck MakeSetupFileName(const std::string& typed, std::string& fileName);
