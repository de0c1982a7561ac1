// hrdb's reader of Hamster's database over any bytes as the file: SQLite
// reads it read-only; whatever comes back holds only what a database can
// store, and nothing besides an error on failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dbtool/sources.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hr::dbtool;
  const SourceResult r = ReadHamsterDatabase(hr::fuzz::InputFile(data, size, "hamster.db"));
  if (!r.error.empty() && !r.intervals.empty()) std::abort();
  for (const Interval& i : r.intervals) {
    if (i.start < 0 || i.start > INT32_MAX) std::abort();
    if (i.end && (*i.end < i.start || *i.end > INT32_MAX)) std::abort();
    if (i.project.size() > 0xFFFF || i.comment.size() > 0xFFFF) std::abort();
  }
  return 0;
}
