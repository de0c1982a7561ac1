// Calendar arithmetic without the C library's time-zone machinery: the
// day count of a civil date (proleptic Gregorian, days since 1970-01-01)
// and back, and the fixed-width digits of typed and written times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hr {

std::int64_t DaysFromCivil(std::int64_t year, int month, int day);

struct CivilDate {
  int year = 1970;
  int month = 1;
  int day = 1;
};
CivilDate CivilFromDays(std::int64_t days);

// Whether the year, month and day name a day of the calendar (30 February
// does not; 29 February only in a leap year).
bool IsCivilDate(int year, int month, int day);

// `count` decimal digits of `text` from `at` into `value`; false when they
// are not all there.
inline bool ReadDigits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace hr
