// The report as text: its frame, each section's values and the range table.
#include <gtest/gtest.h>

#include "tests/panels/summary/summary_fixture.h"

TEST_F(SummaryTest, Smoke) {
  const std::vector<std::string> lines = Build();
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  std::cout << all;
}
