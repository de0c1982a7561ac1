// hrdb's reader of KTimeTracker's iCalendar file over any bytes: libical
// parses each component, the task tree may loop or dangle; whatever comes
// back holds only what a database can store, and nothing besides an error
// on failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "dbtool/sources.h"

// The import takes the intervals one at a time: the same ones must come,
// with the same verdict.
template <typename Parse>
void SameWhenStreamed(const hr::dbtool::SourceResult& whole, Parse parse) {
  using hr::dbtool::Interval;
  std::vector<Interval> streamed;
  const hr::dbtool::IntervalSink take = [&](Interval&& i) { streamed.push_back(std::move(i)); };
  const hr::dbtool::SourceResult s = parse(&take);
  if (s.error != whole.error || s.notes != whole.notes || !s.intervals.empty()) std::abort();
  if (!whole.error.empty()) return;
  if (streamed.size() != whole.intervals.size()) std::abort();
  for (std::size_t k = 0; k < streamed.size(); ++k) {
    const Interval &a = streamed[k], &b = whole.intervals[k];
    if (a.start != b.start || a.end != b.end || a.project != b.project ||
        a.comment != b.comment || a.where != b.where) {
      std::abort();
    }
  }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hr::dbtool;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const SourceResult r = ParseKtimetracker(text, "in");
  if (!r.error.empty() && !r.intervals.empty()) std::abort();
  for (const Interval& i : r.intervals) {
    if (i.start < 0 || i.start > INT32_MAX) std::abort();
    if (i.end && (*i.end < i.start || *i.end > INT32_MAX)) std::abort();
    if (i.project.size() > 0xFFFF || i.comment.size() > 0xFFFF) std::abort();
  }
  SameWhenStreamed(r, [&](const IntervalSink* take) { return ParseKtimetracker(text, "in", take); });
  return 0;
}
