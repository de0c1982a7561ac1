// hrdb's reader of KTimeTracker's iCalendar file over any bytes: libical
// parses each component, the task tree may loop or dangle; whatever comes
// back holds only what a database can store, and nothing besides an error
// on failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dbtool/sources.h"
#include "source_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hr::dbtool;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const SourceResult r = ParseKtimetracker(text, "in");
  hr::fuzz::CheckStorable(r);
  hr::fuzz::SameWhenStreamed(
      r, [&](const IntervalSink* take) { return ParseKtimetracker(text, "in", take); });
  return 0;
}
