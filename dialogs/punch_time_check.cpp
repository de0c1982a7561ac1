#include "dialogs/punch_time_check.h"

#include <algorithm>
#include <climits>
#include <ctime>

#include "database/time_text.h"

namespace hr {

std::vector<std::int32_t> PunchTimesOf(int twoDigitYear, int month, int day, int hour, int minute) {
  std::tm fields{};
  fields.tm_year = FullYear(twoDigitYear) - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  // The fields as they run over (2/30 into March), free of any zone, for
  // telling which local instants show them.
  std::tm wanted = fields;
  const std::time_t plain = timegm(&wanted);
  gmtime_r(&plain, &wanted);

  std::vector<std::int32_t> times;
  for (int isDst : {0, 1}) {
    std::tm tm = fields;
    tm.tm_isdst = isDst;
    const std::time_t t = std::mktime(&tm);
    if (t < INT32_MIN || t > INT32_MAX) continue;
    std::tm shown{};
    localtime_r(&t, &shown);
    const bool same = shown.tm_year == wanted.tm_year && shown.tm_mon == wanted.tm_mon &&
                      shown.tm_mday == wanted.tm_mday && shown.tm_hour == wanted.tm_hour &&
                      shown.tm_min == wanted.tm_min;
    if (same) times.push_back(static_cast<std::int32_t>(t));
  }
  if (times.empty()) {
    // No instant shows these fields: the gap of the spring change.
    if (const auto t = MakePunchTime(twoDigitYear, month, day, hour, minute, 0)) {
      times.push_back(*t);
    }
  }
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  return times;
}

TypedTimeCheck CheckTypedPunchTime(std::string_view dateText, std::string_view timeText,
                                   std::optional<std::int32_t> notBefore, std::int32_t now,
                                   std::int32_t& time) {
  int month, day, year;
  if (!ParseDate(dateText, month, day, year)) return TypedTimeCheck::kInvalidDate;
  int hour, minute;
  if (!ParseTime(timeText, hour, minute)) return TypedTimeCheck::kInvalidTime;
  std::vector<std::int32_t> times = PunchTimesOf(year, month, day, hour, minute);
  // A date whose punch time does not fit the stored field is no valid date.
  if (times.empty()) return TypedTimeCheck::kInvalidDate;
  if (notBefore) std::erase_if(times, [&](std::int32_t t) { return t < *notBefore; });
  if (times.empty()) return TypedTimeCheck::kBeforeLast;
  std::erase_if(times, [&](std::int32_t t) { return t > now; });
  if (times.empty()) return TypedTimeCheck::kAfterNow;
  time = times.back();
  return TypedTimeCheck::kAccepted;
}

}  // namespace hr
