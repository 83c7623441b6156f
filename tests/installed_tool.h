// The external programs some tests call. scripts/setup installs each of them, so a
// missing one is a broken machine set-up: the test fails and names it, never skips.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Success when `tool` is on the PATH; otherwise a failure naming it and the package
// that brings it. Use as ASSERT_TRUE(ToolInstalled("pdftotext", "poppler-utils")).
inline testing::AssertionResult ToolInstalled(const std::string& tool, const std::string& package) {
  const std::string command = "command -v '" + tool + "' > /dev/null 2>&1";
  if (std::system(command.c_str()) == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << tool << " is missing: install the package " << package
                                     << " (scripts/setup does)";
}
