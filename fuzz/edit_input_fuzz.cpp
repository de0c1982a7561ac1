// The editing core's readers of outside bytes: typed times and durations,
// and the undo journal's step files, which must read back what they wrote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editing/edit_time.h"
#include "editing/journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::int32_t t = 0, seconds = -1;
  std::string error;
  hr::editing::ReadTime(bytes, 1793692800, std::nullopt, t, error);
  if (hr::editing::ReadDuration(bytes, seconds, error) && seconds < 0) std::abort();
  hr::editing::Step step;
  if (step.Decode(bytes)) {
    // What a step file holds is written back alike.
    const std::string again = step.Encode();
    hr::editing::Step second;
    if (!second.Decode(again) || second.Encode() != again) std::abort();
  }
  return 0;
}
