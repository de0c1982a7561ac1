// Times and durations as a person types them for an edit.
//
// A time is a date and a time of day: "2026-11-03 09:00", "2026-11-03T09:00:00+01:00",
// "11/03/26 09:00", "yesterday 17:30", or a time of day alone, "09:00". A
// date is YYYY-MM-DD, MM/DD/YY (as the reports take it), "today" or
// "yesterday". Local time follows TZ. A time in the hour that repeats when
// the clocks go back is refused without an offset, naming both readings;
// one in the hour the clocks skip is refused.
//
// A duration has units, "90s", "45m", "1h30m", or is H:MM, "1:30": "m" is
// always minutes, and a bare number is refused rather than read as one unit
// or another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hr::editing {

struct LocalDate {
  int year = 0, month = 0, day = 0;
};

// A date alone; on false `error` says why (naming the text).
bool ReadDate(std::string_view text, std::int32_t now, LocalDate& date, std::string& error);

// A time; one without a date is on `dayOf`'s local date (today when none
// is given). On false `error` says why.
bool ReadTime(std::string_view text, std::int32_t now, std::optional<std::int32_t> dayOf,
              std::int32_t& time, std::string& error);

// A duration in seconds; on false `error` says why.
bool ReadDuration(std::string_view text, std::int32_t& seconds, std::string& error);

// The local instances of a wall-clock time: none in the skipped hour, two
// in the repeated one.
std::vector<std::int64_t> LocalInstances(const LocalDate& date, int hour, int minute, int second);

// The local midnight that begins `date`, or the first moment of it when
// the clocks skip midnight.
std::int64_t StartOfDay(const LocalDate& date);

// "2026-11-03 09:00", with ":SS" only when the seconds are not 0; with
// `seconds`, always "2026-11-03 09:00:00".
std::string LocalText(std::int32_t time, bool seconds = false);
// "2026-11-03T09:00:00+01:00".
std::string OffsetText(std::int64_t time);

}  // namespace hr::editing
