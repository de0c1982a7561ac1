/*
 * Does the reports' week and date arithmetic on plain day numbers; only LocalDayOf and
 * LocalMidnight depend on the time zone, through the C library. WeekdayOfDay underlies
 * WeekStartOf, which gives the ISO week functions their Monday. ParseIsoWeek checks its result by
 * formatting it again.
 */
#include "reports/calendar.h"

#include <cstdio>
#include <ctime>

#include "platform/locale_clock.h"

namespace hr {

// The second % 7 keeps days before 1970 within 0 to 6: day -5 gives -1, then 6, a Saturday.
int WeekdayOfDay(std::int64_t dayNumber) {
  // 1970-01-01 was a Thursday.
  return static_cast<int>(((dayNumber + 4) % 7 + 7) % 7);
}

std::int64_t LocalDayOf(std::int64_t time) {
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm tm{};
  localtime_r(&t, &tm);
  return DayNumber(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::int64_t LocalMidnight(std::int64_t dayNumber) {
  const CivilDate date = DateOfDay(dayNumber);
  std::tm tm{};
  tm.tm_year = date.year - 1900;
  tm.tm_mon = date.month - 1;
  tm.tm_mday = date.day;
  // With -1, mktime() works out itself whether summer time is in force.
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

int LocaleWeekStart() { return platform::LocaleFirstWeekday() == 0 ? 0 : 1; }

// Adding 7 keeps the distance from going negative: a Sunday in weeks from Monday lies (0 - 1 + 7)
// % 7 = 6 days in.
std::int64_t WeekStartOf(std::int64_t dayNumber, int weekStart) {
  return dayNumber - (WeekdayOfDay(dayNumber) - weekStart + 7) % 7;
}

std::string IsoWeekText(std::int64_t dayNumber) {
  // The week belongs to the year of its Thursday.
  const std::int64_t thursday = WeekStartOf(dayNumber, 1) + 3;
  const int year = DateOfDay(thursday).year;
  // Friday 2027-01-01 has its Thursday on 2026-12-31, 364 days after January 1, so it is in
  // 2026-W53.
  const std::int64_t week = (thursday - DayNumber(year, 1, 1)) / 7 + 1;
  char text[16];
  std::snprintf(text, sizeof text, "%04d-W%02d", year, static_cast<int>(week));
  return text;
}

std::optional<std::int64_t> ParseIsoWeek(std::string_view text) {
  if (text.size() != 8 || text[4] != '-' || (text[5] != 'W' && text[5] != 'w')) return {};
  int year = 0, week = 0;
  for (std::size_t i : {0, 1, 2, 3}) {
    if (text[i] < '0' || text[i] > '9') return {};
    year = year * 10 + (text[i] - '0');
  }
  for (std::size_t i : {6, 7}) {
    if (text[i] < '0' || text[i] > '9') return {};
    week = week * 10 + (text[i] - '0');
  }
  // Week 1 holds January 4; a year has 53 weeks when its last one does.
  const std::int64_t monday = WeekStartOf(DayNumber(year, 1, 4), 1) + 7 * (week - 1);
  std::string canonical(text);
  canonical[5] = 'W';
  // Rejects weeks the year lacks: 2025-W53 lands on 2025-12-29, which formats as 2026-W01.
  if (week < 1 || IsoWeekText(monday) != canonical) return {};
  return monday;
}

std::string IsoDateText(std::int64_t dayNumber) {
  const CivilDate date = DateOfDay(dayNumber);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::string ShortDateText(std::int64_t dayNumber) {
  const CivilDate date = DateOfDay(dayNumber);
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", date.month, date.day, date.year % 100);
  return text;
}

const char* WeekdayName(int weekday) {
  static constexpr const char* kNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  return kNames[(weekday % 7 + 7) % 7];
}

}  // namespace hr
