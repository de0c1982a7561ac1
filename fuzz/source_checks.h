// What every reader of another tracker's file must give back, whatever
// the bytes: nothing besides an error on failure, only what a database
// can store, and the same intervals and verdict when streamed.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "dbtool/sources.h"

namespace hr::fuzz {

inline void CheckStorable(const dbtool::SourceResult& r) {
  if (!r.error.empty() && !r.intervals.empty()) std::abort();
  for (const dbtool::Interval& i : r.intervals) {
    if (i.start < 0 || i.start > INT32_MAX) std::abort();
    if (i.end && (*i.end < i.start || *i.end > INT32_MAX)) std::abort();
    if (i.project.size() > 0xFFFF || i.comment.size() > 0xFFFF) std::abort();
  }
}

// The import takes the intervals one at a time: the same ones must come,
// with the same verdict.
template <typename Parse>
void SameWhenStreamed(const dbtool::SourceResult& whole, Parse parse) {
  using dbtool::Interval;
  std::vector<Interval> streamed;
  const dbtool::IntervalSink take = [&](Interval&& i) { streamed.push_back(std::move(i)); };
  const dbtool::SourceResult s = parse(&take);
  if (s.error != whole.error || s.notes != whole.notes || !s.intervals.empty()) std::abort();
  if (!whole.error.empty()) return;
  if (streamed.size() != whole.intervals.size()) std::abort();
  for (std::size_t k = 0; k < streamed.size(); ++k) {
    const Interval &a = streamed[k], &b = whole.intervals[k];
    if (a.start != b.start || a.end != b.end || a.project != b.project || a.comment != b.comment ||
        a.where != b.where) {
      std::abort();
    }
  }
}

}  // namespace hr::fuzz
