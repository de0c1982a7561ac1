// The text forms of punch dates and times, and punch times built from typed
// dates and times. Local time follows TZ, or the system's zone when TZ is
// unset; every program of the system uses the same C library calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hr {

inline constexpr const char* kDatePattern = "%m/%d/%y";

// strftime() of the punch time's local time; the empty text when the result
// would not fit in 127 characters.
std::string DateText(std::int32_t time, const char* pattern = kDatePattern);

// The time of day: "21:30" / "21:30:15" in 24-hour form; "9:30p", "12:05a",
// "1:30:15p" (or "9:30 p" with blankBeforeSuffix) in 12-hour form.
std::string FormatTime(std::int32_t time, bool withSeconds, bool use24Hour,
                       bool blankBeforeSuffix = false);

// MM/DD/YY as typed into a dialog field; year is the two typed digits (1-99).
bool ParseDate(std::string_view text, int& month, int& day, int& year);
// H:MM, HH:MM, optionally followed by a or p; hour comes back 0 to 23.
bool ParseTime(std::string_view text, int& hour, int& minute);

// Two-digit years: 70-99 are 1970-1999, 01-69 are 2001-2069.
int FullYear(int twoDigitYear);

// mktime() of the local date and time; a day past the end of its month runs
// into the next. None when the result does not fit a signed 32-bit punch
// time, so such dates count as invalid.
std::optional<std::int32_t> MakePunchTime(int twoDigitYear, int month, int day, int hour,
                                          int minute, int second);
// The same with the full year, for dates typed in other forms.
std::optional<std::int32_t> MakePunchTimeOfYear(int year, int month, int day, int hour, int minute,
                                                int second);

// The calendar parts of a punch time in local time.
struct LocalParts {
  int year;   // full year, e.g. 2026
  int month;  // 1-12
  int day;
  int hour;
  int minute;
  int second;
};
LocalParts ToLocal(std::int32_t time);

}  // namespace hr
