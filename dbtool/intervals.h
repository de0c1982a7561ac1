// Intervals of time as other trackers and calendars hold them, and the
// database's sessions in the same shape, for import, export and merge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/time_db_object.h"

namespace hr::dbtool {

// The first characters that make a spreadsheet read a CSV cell as a
// formula: the CSV export puts a ' before them, the CSV import takes it off.
inline constexpr std::string_view kCsvFormulaStarts = "=+-@\t\r";

struct Interval {
  std::int64_t start = 0;             // seconds since 1970, UTC
  std::optional<std::int64_t> end;    // none while still running
  std::string project;
  std::string comment;
  std::string where;                  // "line 12" or the database's name
  std::size_t origin = 0;             // which file it came from (merge)
  std::size_t record = 0;             // its punch in's index in that file
  bool unclosed = false;              // a punch in that another punch in ends
};

// The sessions of records in stored order: a punch in and the punch out
// right after it; a punch in that another punch in follows runs to that
// one; the last punch in without a punch out is still running. A punch out
// that closes nothing is no session; `strays` counts those.
std::vector<Interval> SessionsOf(const std::vector<TimeDBObject>& records,
                                 std::size_t* strays = nullptr, std::size_t* unclosed = nullptr);

// Whether two intervals share time; a running one lasts for ever. Touching
// ends do not overlap.
bool Overlap(const Interval& a, const Interval& b);

// Pairs of intervals that overlap, each later one with the one before it
// that reaches furthest; only pairs `include` accepts.
struct OverlapPair {
  const Interval* first;
  const Interval* second;
};
template <typename Include>
std::vector<OverlapPair> FindOverlaps(std::vector<const Interval*> intervals, Include include);

// The project of intervals that come without one (an untagged Timewarrior
// interval, an empty Watson or CSV project), unless the user names another.
inline constexpr const char* kDefaultUntagged = "untagged";
// Gives each interval with an empty project `name`; how many it named.
std::size_t NameUntagged(std::vector<Interval>& intervals, const std::string& name);

// The punch in and punch out an interval becomes (the punch in alone while
// it runs).
void AppendPunches(const Interval& interval, std::vector<TimeDBObject>& records);

}  // namespace hr::dbtool

#include <algorithm>

namespace hr::dbtool {

template <typename Include>
std::vector<OverlapPair> FindOverlaps(std::vector<const Interval*> intervals, Include include) {
  std::stable_sort(intervals.begin(), intervals.end(),
                   [](const Interval* a, const Interval* b) { return a->start < b->start; });
  std::vector<OverlapPair> pairs;
  // A running interval reaches furthest of all.
  const auto reach = [](const Interval* i) { return i->end.value_or(INT64_MAX); };
  const Interval* furthest = nullptr;
  for (const Interval* interval : intervals) {
    if (furthest && Overlap(*furthest, *interval) && include(*furthest, *interval)) {
      pairs.push_back({furthest, interval});
    }
    if (!furthest || reach(interval) > reach(furthest)) furthest = interval;
  }
  return pairs;
}

}  // namespace hr::dbtool
