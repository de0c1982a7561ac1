// hrdb's readers of other trackers' files over any bytes: the first byte
// picks Timewarrior's data lines, its export JSON, Watson's frames or
// state, or CSV. Whatever they accept holds only what a database can store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dbtool/sources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  using namespace hr::dbtool;
  const TagMode mode = data[0] & 4 ? TagMode::kAllTags : TagMode::kFirstTag;
  SourceResult r;
  switch (data[0] & 3) {
    case 0: r = ParseTimewarriorData(text, "in", mode); break;
    case 1: r = ParseTimewarriorExport(text, "in", mode); break;
    case 2:
      r = data[0] & 8 ? ParseWatsonState(text, "in", mode) : ParseWatsonFrames(text, "in", mode);
      break;
    default: r = ParseCsv(text, "in"); break;
  }
  if (!r.error.empty() && !r.intervals.empty()) std::abort();
  for (const Interval& i : r.intervals) {
    if (i.start < 0 || i.start > INT32_MAX) std::abort();
    if (i.end && (*i.end < i.start || *i.end > INT32_MAX)) std::abort();
    if (i.project.size() > 0xFFFF || i.comment.size() > 0xFFFF) std::abort();
  }
  return 0;
}
