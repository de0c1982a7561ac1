/*
 * Converts between typed text and seconds since the epoch, with localtime_r as the source of every
 * local rule. ReadTime splits its text into date, clock and zone, gives the date to ReadDate and
 * the clock to ReadClock, then either subtracts a written offset or asks LocalInstances which
 * moments show that wall time. ReadDuration tries ReadClock first and then counts units. The
 * readers return false with an error that quotes the text, and set their result only on success,
 * apart from ReadDate's today and yesterday, which cannot fail.
 */
#include "editing/edit_time.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "database/civil_date.h"

namespace hr::editing {

namespace {

// Seconds east of UTC in force at t, so local wall time is t plus this: 3600 for +01:00.
long OffsetAt(std::int64_t t) {
  const std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  return tm.tm_gmtoff;
}

LocalDate DateOf(std::int64_t t) {
  const std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// H:MM or HH:MM, then :SS or nothing, the whole text.
bool ReadClock(std::string_view text, int& hour, int& minute, int& second) {
  // The colon may stand at index 1 or 2, so "9:05" and "09:05" both pass. The text must end right
  // after the minutes or after exactly three more characters; anything trailing fails.
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon > 2) return false;
  second = 0;
  if (!ReadDigits(text, 0, colon, hour) || !ReadDigits(text, colon + 1, 2, minute)) return false;
  const std::size_t rest = colon + 3;
  if (rest != text.size() && !(text.size() == rest + 3 && text[rest] == ':' &&
                               ReadDigits(text, rest + 1, 2, second))) {
    return false;
  }
  return hour <= 23 && minute <= 59 && second <= 59;
}

}  // namespace

// Wall time is first counted as if it were UTC, then each offset found nearby is subtracted and
// the result checked. With clocks going from +02:00 back to +01:00 at 03:00, 02:30 gives 00:30 and
// 01:30 UTC, and both read back as 02:30. On the day they go forward at 02:00, the candidates read
// back as 01:30 and 03:30, so the list is empty.
std::vector<std::int64_t> LocalInstances(const LocalDate& date, int hour, int minute, int second) {
  const std::int64_t wall = DaysFromCivil(date.year, date.month, date.day) * 86400 +
                            hour * 3600 + minute * 60 + second;
  std::vector<std::int64_t> found;
  // Every offset in force within a day of it; an instance is one that
  // reads back as the wall time.
  for (std::int64_t probe : {wall - 86400, wall - 43200, wall, wall + 43200, wall + 86400}) {
    const std::int64_t t = wall - OffsetAt(probe);
    if (t + OffsetAt(t) == wall && std::find(found.begin(), found.end(), t) == found.end()) {
      found.push_back(t);
    }
  }
  // ReadTime relies on this order when it names the first and second reading.
  std::sort(found.begin(), found.end());
  return found;
}

std::int64_t StartOfDay(const LocalDate& date) {
  // Tries 00:00, 00:15 and so on until a wall time exists; front() takes the earlier one if
  // midnight occurs twice. A date with no local instance at all falls back to its midnight in UTC.
  for (int minute = 0; minute < 24 * 60; minute += 15) {
    const auto at = LocalInstances(date, minute / 60, minute % 60, 0);
    if (!at.empty()) return at.front();
  }
  return DaysFromCivil(date.year, date.month, date.day) * 86400;
}

bool ReadDate(std::string_view text, std::int32_t now, LocalDate& date, std::string& error) {
  int y = 0, m = 0, d = 0;
  if (text == "today" || text == "yesterday") {
    date = DateOf(now);
    // Twelve hours before today's start lands well inside the previous day, even when that day has
    // 23 or 25 hours.
    if (text == "yesterday") date = DateOf(StartOfDay(date) - 43200);
    return true;
  }
  if (text.size() == 10 && text[4] == '-' && text[7] == '-' && ReadDigits(text, 0, 4, y) &&
      ReadDigits(text, 5, 2, m) && ReadDigits(text, 8, 2, d)) {
  } else if (text.size() == 8 && text[2] == '/' && text[5] == '/' && ReadDigits(text, 0, 2, m) &&
             ReadDigits(text, 3, 2, d) && ReadDigits(text, 6, 2, y)) {
    // Two-digit years split at 70: 70 becomes 1970 and 69 becomes 2069.
    y += y >= 70 ? 1900 : 2000;
  } else {
    error = Quoted(text) + " is no date (YYYY-MM-DD, MM/DD/YY, today or yesterday)";
    return false;
  }
  if (!IsCivilDate(y, m, d)) {
    error = Quoted(text) + " is no date of the calendar";
    return false;
  }
  date = {y, m, d};
  return true;
}

bool ReadTime(std::string_view text, std::int32_t now, std::optional<std::int32_t> dayOf,
              std::int32_t& time, std::string& error) {
  // The date and the time of day part at the last blank or 'T'.
  std::size_t cut = text.find_last_of(" T");
  std::string_view datePart, clockPart = text;
  if (cut != std::string_view::npos) {
    datePart = text.substr(0, cut);
    clockPart = text.substr(cut + 1);
  }
  // A zone after the time of day: Z, +HH:MM, +HHMM or +HH.
  std::optional<long> offset;
  std::string_view zone;
  if (!clockPart.empty() && (clockPart.back() == 'Z' || clockPart.back() == 'z')) {
    zone = clockPart.substr(clockPart.size() - 1);
    // The sign is sought in the clock part alone, so the dashes of a date before it are not taken
    // for an offset.
    offset = 0;
  } else if (const std::size_t sign = clockPart.find_first_of("+-");
             sign != std::string_view::npos) {
    zone = clockPart.substr(sign);
    int zh = 0, zm = 0;
    const std::string_view z = zone.substr(1);
    const bool ok = (z.size() == 5 && z[2] == ':' && ReadDigits(z, 0, 2, zh) && ReadDigits(z, 3, 2, zm)) ||
                    (z.size() == 4 && ReadDigits(z, 0, 2, zh) && ReadDigits(z, 2, 2, zm)) ||
                    (z.size() == 2 && ReadDigits(z, 0, 2, zh));
    if (!ok || zh > 23 || zm > 59) {
      error = Quoted(text) + " has no offset of the form +HH:MM";
      return false;
    }
    offset = (zone[0] == '-' ? -1 : 1) * (zh * 3600L + zm * 60L);
  }
  // An offset fixes a moment only together with a date; dayOf is not used to supply one here.
  if (offset && datePart.empty()) {
    error = Quoted(text) + " has an offset but no date";
    return false;
  }
  clockPart.remove_suffix(zone.size());
  int hour, minute, second;
  if (!ReadClock(clockPart, hour, minute, second)) {
    error = Quoted(text) +
            " is no time (HH:MM, YYYY-MM-DD HH:MM, YYYY-MM-DDTHH:MM:SS+01:00, yesterday HH:MM)";
    return false;
  }
  LocalDate date;
  if (datePart.empty()) {
    date = DateOf(dayOf.value_or(now));
  } else if (!ReadDate(datePart, now, date, error)) {
    return false;
  }
  std::int64_t t;
  if (offset) {
    // Local time runs ahead of UTC by the offset, so it is subtracted: 09:00 at +01:00 is 32400 -
    // 3600 = 28800 seconds into the UTC day. LocalInstances is skipped, which is how a repeated
    // hour can be entered.
    t = DaysFromCivil(date.year, date.month, date.day) * 86400 + hour * 3600 + minute * 60 +
        second - *offset;
  } else {
    const std::vector<std::int64_t> at = LocalInstances(date, hour, minute, second);
    if (at.empty()) {
      error = Quoted(text) + " does not exist in local time (the clocks skip it)";
      return false;
    }
    if (at.size() > 1) {
      error = Quoted(text) + " occurs twice in local time: write " + OffsetText(at[0]) +
              " for the first (before the clocks go back) or " + OffsetText(at[1]) +
              " for the second";
      return false;
    }
    t = at.front();
  }
  // Checked while t is still 64 bits wide, since the cast below could not show an overflow.
  if (t < INT32_MIN || t > INT32_MAX) {
    error = Quoted(text) + " lies beyond what a punch time holds";
    return false;
  }
  time = static_cast<std::int32_t>(t);
  return true;
}

bool ReadDuration(std::string_view text, std::int32_t& seconds, std::string& error) {
  int hour, minute, second;
  if (ReadClock(text, hour, minute, second)) {
    seconds = hour * 3600 + minute * 60 + second;
    return true;
  }
  // number is -1 while no digits wait for a unit and -2 once the text is malformed. "1h30m" adds
  // 3600 and 1800 to give 5400; "30m1h" fails because units must shrink, and "1h30" fails because
  // 30 is left over without a unit.
  std::int64_t total = 0, number = -1;
  bool any = false;
  std::string units;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      number = (number < 0 ? 0 : number) * 10 + (c - '0');
      // Stops before further digits could overflow; a number within this bound times 3600 still
      // fits 64 bits.
      if (number > INT32_MAX) break;
      continue;
    }
    const int unit = c == 'h' ? 3600 : c == 'm' ? 60 : c == 's' ? 1 : 0;
    // Each unit once, from the largest down.
    if (unit == 0 || number < 0 || (!units.empty() && units.find(c) != std::string::npos) ||
        (!units.empty() && unit >= (units.back() == 'h' ? 3600 : units.back() == 'm' ? 60 : 1))) {
      number = -2;
      break;
    }
    units += c;
    total += number * unit;
    number = -1;
    any = true;
  }
  if (number >= 0 && !any) {
    error = Quoted(text) + " has no unit: write " + std::string(text) + "m for minutes, " +
            std::string(text) + "s for seconds or " + std::string(text) + "h for hours";
    return false;
  }
  if (!any || number != -1 || total > INT32_MAX) {
    error = Quoted(text) + " is no duration (90s, 45m, 1h30m or 1:30)";
    return false;
  }
  seconds = static_cast<std::int32_t>(total);
  return true;
}

std::string LocalText(std::int32_t time, bool seconds) {
  const std::time_t tt = time;
  std::tm tm{};
  localtime_r(&tt, &tm);
  char text[40];
  // Nonzero seconds are printed even when not asked for, so the shorter form never hides them.
  std::strftime(text, sizeof text, seconds || tm.tm_sec != 0 ? "%Y-%m-%d %H:%M:%S" : "%Y-%m-%d %H:%M",
                &tm);
  return text;
}

std::string OffsetText(std::int64_t time) {
  const std::time_t tt = static_cast<std::time_t>(time);
  std::tm tm{};
  localtime_r(&tt, &tm);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  const long off = tm.tm_gmtoff;
  // Hours and minutes come from the absolute value so that the sign appears once: -12600 gives
  // 12600 / 3600 = 3 and 210 % 60 = 30, hence "-03:30".
  const long a = off < 0 ? -off : off;
  char zone[40];
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", off < 0 ? '-' : '+', a / 3600, a / 60 % 60);
  return std::string(text) + zone;
}

}  // namespace hr::editing
