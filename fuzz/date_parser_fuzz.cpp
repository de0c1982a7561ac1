// The date and time parsers over any typed text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "database/time_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int month = 0, day = 0, year = 0;
  if (hr::ParseDate(text, month, day, year)) hr::FullYear(year);
  int hour = -1, minute = -1;
  if (hr::ParseTime(text, hour, minute) && (hour < 0 || hour > 23)) std::abort();
  return 0;
}
