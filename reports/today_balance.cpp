/*
 * Works out today's and this week's figures by running a balance report over the current local
 * week. ReadTodayBalance sets up the request, fills a day grid from the database and takes the
 * figures from it; TodayBalanceText puts them into words.
 */
#include "reports/today_balance.h"

#include "database/clock.h"
#include "reports/calendar.h"
#include "reports/day_grid.h"
#include "reports/targets.h"

namespace hr {

std::optional<TodayBalance> ReadTodayBalance(const SettingsFile& settings,
                                             TimeDatabase& database) {
  ReportRequest request;
  request.kind = ReportKind::kBalance;
  request.targets = ReadTargets(settings);
  // Leaves before the database is read when there is nothing to compare with.
  if (!HasTargets(request.targets)) return std::nullopt;
  request.weekStart = LocaleWeekStart();
  const std::int64_t first = WeekStartOf(LocalDayOf(Now()), request.weekStart);
  // The week's bounds are whole local days; past 2038 nothing is shown.
  const std::int64_t start = LocalMidnight(first), end = LocalMidnight(first + 7) - 1;
  // Both bounds are checked in 64 bits, since the casts below would change a larger value. The end
  // is the week's last second, one before the next week's midnight.
  if (start < INT32_MIN || end > INT32_MAX) return std::nullopt;
  request.start = static_cast<std::int32_t>(start);
  request.end = static_cast<std::int32_t>(end);
  DayGrid grid(request);
  if (!ReadDaysFromDatabase(request, database, grid)) return std::nullopt;
  return TodayFigures(request, grid);
}

platform::MessageText TodayBalanceText(const SettingsFile& settings, TimeDatabase& database) {
  const std::optional<TodayBalance> today = ReadTodayBalance(settings, database);
  return today ? TodayBalanceLine(*today) : platform::MessageText();
}

}  // namespace hr
