// Whether a fuzz harness meets something for the first time, so that it spends its
// time on new work. The loaders built on the key = value reader see a file only as
// the pairs the reader parses out of it, and reading the same bytes again gives the
// same values: an input whose pairs were already tried (most mutations land in
// comments, blanks or lines without "="), or a written file whose read-back was
// already checked, would repeat the same load and the same checks.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>

#include "platform/base/keyvalue.h"

// What one harness has met, by hash; after a million entries it starts afresh.
struct FuzzMeetings {
  std::unordered_set<size_t> hashes;
};

// True the first time `text` is offered to `met`.
inline bool FirstMeeting(FuzzMeetings& met, const std::string& text) {
  if (met.hashes.size() >= 1000000) met.hashes.clear();
  return met.hashes.insert(std::hash<std::string>{}(text)).second;
}

// True the first time the pairs of a key = value text are met. A text the reader
// would not take (over its size limit) counts as new every time.
inline bool FirstMeetingOfPairs(FuzzMeetings& met, const std::string& text) {
  if (static_cast<int64_t>(text.size()) > KeyValueFileLimit) return true;
  std::string pairs;
  for (const auto& [key, value] : ParseKeyValueText(text))
    pairs += std::to_string(key.size()) + ':' + key + std::to_string(value.size()) + ':' + value;
  return FirstMeeting(met, pairs);
}
