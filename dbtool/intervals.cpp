/*
 * Converts between stored punches and intervals, and compares intervals. SessionsOf pairs punches
 * into sessions and AppendPunches turns an interval back into one or two punches.
 */
#include "dbtool/intervals.h"

namespace hr::dbtool {

std::vector<Interval> SessionsOf(const std::vector<TimeDBObject>& records, std::size_t* strays,
                                 std::size_t* unclosed) {
  std::vector<Interval> sessions;
  std::size_t strayCount = 0, unclosedCount = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const TimeDBObject& r = records[i];
    if (!r.IsPunchIn()) {
      ++strayCount;
      continue;
    }
    // The index kept here leads back to the punch in, so that a caller can drop the session's
    // records.
    Interval session{r.time, std::nullopt, r.project, r.comment, "", 0, i};
    if (i + 1 < records.size()) {
      session.end = records[i + 1].time;
      if (records[i + 1].IsPunchIn()) {
        // In at 100, in at 200, out at 300 gives 100 to 200, unclosed, and 200 to 300. The second
        // punch in is not skipped, as it starts its own session.
        ++unclosedCount;
        session.unclosed = true;
      } else {
        // The punch out is used up; left in, it would count as a stray.
        ++i;
      }
    }
    sessions.push_back(std::move(session));
  }
  if (strays) *strays = strayCount;
  if (unclosed) *unclosed = unclosedCount;
  return sessions;
}

bool Overlap(const Interval& a, const Interval& b) {
  const std::int64_t aEnd = a.end.value_or(INT64_MAX), bEnd = b.end.value_or(INT64_MAX);
  // Both comparisons are strict: 100 to 200 and 200 to 300 fail on 200 < 200.
  return a.start < bEnd && b.start < aEnd;
}

std::size_t NameUntagged(std::vector<Interval>& intervals, const std::string& name) {
  std::size_t named = 0;
  for (Interval& interval : intervals) {
    if (!interval.project.empty()) continue;
    // A project without a name shows as nothing and cannot be typed.
    interval.project = name;
    ++named;
  }
  return named;
}

void AppendPunches(const Interval& interval, std::vector<TimeDBObject>& records) {
  // The time is narrowed to 32 bits, so the interval must already be within that range.
  records.push_back({interval.project, static_cast<std::int32_t>(interval.start), kPunchIn,
                     interval.comment});
  if (interval.end) {
    records.push_back({interval.project, static_cast<std::int32_t>(*interval.end), kPunchOut, ""});
  }
}

}  // namespace hr::dbtool
