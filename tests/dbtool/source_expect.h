// What a source reader should give back, and the check of it: the
// intervals in order, or no interval and an error holding `error`.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dbtool/sources.h"

namespace hr::dbtool {

struct Expect {
  std::int64_t start;
  std::optional<std::int64_t> end;
  std::string project, comment;
};

inline void Compare(const SourceResult& r, const std::vector<Expect>& expected,
                    const std::string& error) {
  if (!error.empty()) {
    EXPECT_NE(r.error.find(error), std::string::npos) << r.error;
    EXPECT_TRUE(r.intervals.empty());
    return;
  }
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.intervals.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(r.intervals[i].start, expected[i].start);
    EXPECT_EQ(r.intervals[i].end, expected[i].end);
    EXPECT_EQ(r.intervals[i].project, expected[i].project);
    EXPECT_EQ(r.intervals[i].comment, expected[i].comment);
  }
}

}  // namespace hr::dbtool
