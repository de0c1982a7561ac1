// hrdb's readers of other trackers' files over any bytes: the first byte
// picks Timewarrior's data lines, its export JSON, Watson's frames or
// state, or CSV. Whatever they accept holds only what a database can store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dbtool/sources.h"
#include "source_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  using namespace hr::dbtool;
  const TagMode mode = data[0] & 4 ? TagMode::kAllTags : TagMode::kFirstTag;
  const auto parse = [&](const IntervalSink* take) {
    switch (data[0] & 3) {
      case 0:
        return ParseTimewarriorData(text, "in", mode, take);
      case 1:
        return ParseTimewarriorExport(text, "in", mode, take);
      case 2:
        return data[0] & 8 ? ParseWatsonState(text, "in", mode, take)
                           : ParseWatsonFrames(text, "in", mode, take);
      default:
        return ParseCsv(text, "in", take);
    }
  };
  const SourceResult r = parse(nullptr);
  hr::fuzz::CheckStorable(r);
  hr::fuzz::SameWhenStreamed(r, parse);
  return 0;
}
