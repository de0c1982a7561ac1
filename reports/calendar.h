// Calendar dates as day numbers, for the reports that lay days out in weeks:
// a date's weekday, its ISO week, and the local midnight that begins it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/civil_date.h"

namespace hr {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
inline std::int64_t DayNumber(int year, int month, int day) {
  return DaysFromCivil(year, month, day);
}
inline CivilDate DateOfDay(std::int64_t dayNumber) { return CivilFromDays(dayNumber); }

// 0 Sunday … 6 Saturday.
int WeekdayOfDay(std::int64_t dayNumber);

// The local date of a time, as a day number.
std::int64_t LocalDayOf(std::int64_t time);
// 00:00:00 local time of the day; a midnight that does not exist is the
// first second after it.
std::int64_t LocalMidnight(std::int64_t dayNumber);

// The first day of the week holding the day, weeks beginning on `weekStart`
// (0 Sunday, 1 Monday).
std::int64_t WeekStartOf(std::int64_t dayNumber, int weekStart);

// The week start of the user's locale: 0 where weeks begin on Sunday,
// else 1 (Monday).
int LocaleWeekStart();

// "2026-W45": the ISO week of the day.
std::string IsoWeekText(std::int64_t dayNumber);
// The Monday of an ISO week typed as 2026-W45 (or 2026-w45); nothing when
// the text is no such week.
std::optional<std::int64_t> ParseIsoWeek(std::string_view text);

// "2026-11-02" and "11/02/26".
std::string IsoDateText(std::int64_t dayNumber);
std::string ShortDateText(std::int64_t dayNumber);
// "Mon" … "Sun".
const char* WeekdayName(int weekday);

}  // namespace hr
