// hrdb's readers of other trackers' files over any bytes: the first byte
// picks Timewarrior's data lines, its export JSON, Watson's frames or
// state, or CSV. Whatever they accept holds only what a database can store.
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
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  using namespace hr::dbtool;
  const TagMode mode = data[0] & 4 ? TagMode::kAllTags : TagMode::kFirstTag;
  const auto parse = [&](const IntervalSink* take) {
    switch (data[0] & 3) {
      case 0: return ParseTimewarriorData(text, "in", mode, take);
      case 1: return ParseTimewarriorExport(text, "in", mode, take);
      case 2:
        return data[0] & 8 ? ParseWatsonState(text, "in", mode, take)
                           : ParseWatsonFrames(text, "in", mode, take);
      default: return ParseCsv(text, "in", take);
    }
  };
  const SourceResult r = parse(nullptr);
  if (!r.error.empty() && !r.intervals.empty()) std::abort();
  for (const Interval& i : r.intervals) {
    if (i.start < 0 || i.start > INT32_MAX) std::abort();
    if (i.end && (*i.end < i.start || *i.end > INT32_MAX)) std::abort();
    if (i.project.size() > 0xFFFF || i.comment.size() > 0xFFFF) std::abort();
  }
  SameWhenStreamed(r, parse);
  return 0;
}
