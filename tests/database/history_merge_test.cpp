// Several files' records as one history: units in time order, each file's
// pairing and order kept, the earlier file first on equal times.
#include <gtest/gtest.h>

#include "database/history_merge.h"

namespace hr {
namespace {

TimeDBObject In(const char* p, std::int32_t t) { return {p, t, kPunchIn, ""}; }
TimeDBObject Out(const char* p, std::int32_t t) { return {p, t, kPunchOut, ""}; }

// Puts project, sign and time of each record into one string, so a single comparison covers both
// order and pairing. The last record leaves a trailing space too.
std::string Order(const std::vector<TimeDBObject>& records) {
  std::string text;
  for (const TimeDBObject& r : records) {
    text += r.project + (r.IsPunchIn() ? "+" : "-") + std::to_string(r.time) + " ";
  }
  return text;
}

// A unit, a session or a record without partner, is placed by its first time: A at 1 to 10 comes
// whole before B at 2. Each file offers only its next unit, so with backward times A's session at
// 1 waits behind the one at 5, and B at 3 goes first. Among the strays, A+2 wins the tie with B+2,
// and B's session precedes A+3.
TEST(HistoryMergeTest, UnitsInTimeOrderEachFileKeepingItsOwn) {
  struct Case {
    const char* name;
    std::vector<std::vector<TimeDBObject>> histories;
    std::string merged;
  } cases[] = {
      {"interleaved", {{In("A", 1), Out("A", 2), In("A", 5), Out("A", 6)}, {In("B", 3), Out("B", 4)}},
       "A+1 A-2 B+3 B-4 A+5 A-6 "},
      {"overlapping sessions stay paired",
       {{In("A", 1), Out("A", 10)}, {In("B", 2), Out("B", 3)}}, "A+1 A-10 B+2 B-3 "},
      {"equal times: the earlier file first",
       {{In("A", 5), Out("A", 6)}, {In("B", 5), Out("B", 7)}, {In("C", 5), Out("C", 8)}},
       "A+5 A-6 B+5 B-7 C+5 C-8 "},
      {"a later file first in time", {{In("A", 9), Out("A", 9)}, {In("B", 1), Out("B", 2)}},
       "B+1 B-2 A+9 A-9 "},
      {"a file's backward times keep its order",
       {{In("A", 5), Out("A", 6), In("A", 1), Out("A", 2)}, {In("B", 3), Out("B", 4)}},
       "B+3 B-4 A+5 A-6 A+1 A-2 "},
      {"strays and a running session",
       {{Out("A", 1), In("A", 2), In("A", 3)}, {In("B", 2), Out("B", 4)}},
       "A-1 A+2 B+2 B-4 A+3 "},
      {"an empty file", {{}, {In("B", 1)}}, "B+1 "},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Order(MergeHistories(c.histories)), c.merged);
  }
}

}  // namespace
}  // namespace hr
