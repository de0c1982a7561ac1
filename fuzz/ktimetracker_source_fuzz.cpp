// hrdb's reader of KTimeTracker's iCalendar file over any bytes: libical
// parses each component, the task tree may loop or dangle; whatever comes
// back holds only what a database can store, and nothing besides an error
// on failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dbtool/sources.h"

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
  return 0;
}
