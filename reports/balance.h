// The balance: per day and per week of the range the hours worked, the
// target, the difference and the running balance, up to today; and the
// figures the main window shows of today and this week.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/message_text.h"
#include "reports/day_grid.h"
#include "reports/report_common.h"

namespace hr {

struct BalanceLine {
  std::int64_t first = 0;  // DayNumber of the day, or of the week's first day
  std::int32_t worked = 0;
  std::int32_t target = 0;
  std::int64_t balance = 0;  // the running balance after this line
  std::int64_t Difference() const { return std::int64_t{worked} - target; }
};

struct BalanceSheet {
  std::vector<BalanceLine> days;
  std::vector<BalanceLine> weeks;
  // When today's target is reached if the open session goes on; only
  // while punched in and short of it.
  std::optional<std::int64_t> doneAt;
};

// The days from the range's first to the earlier of its last and today. A
// week's target is WeeklyTarget for each of its days in the range a
// seventh, or without it the sum of its days' targets.
BalanceSheet BuildBalance(const ReportRequest& request, const DayGrid& grid);

// "+1:35", "-0:20", "5:12": hours and whole minutes, towards the past.
std::string HoursMinutes(std::int64_t seconds, bool withSign);

// Today's worked time and target and the week's balance so far: the days
// up to today against their share of the week's target.
struct TodayBalance {
  std::int32_t worked = 0;
  std::int32_t target = 0;  // 0 on a free day or with a weekly target only
  std::int64_t week = 0;
  bool operator==(const TodayBalance&) const = default;
};
// From this week's grid; nothing without any target.
std::optional<TodayBalance> TodayFigures(const ReportRequest& request, const DayGrid& grid);
// "Today 5:12 of 8:00 · week +1:35"; without a daily target
// "Today 5:12 · week +1:35".
platform::MessageText TodayBalanceLine(const TodayBalance& today);

// The same line from this week's grid; without any target "".
platform::MessageText BalanceToolTip(const ReportRequest& request, const DayGrid& grid);

void WriteBalanceHeading(const ReportRequest& request, ReportOut& out);
void WriteBalance(const ReportRequest& request, const DayGrid& grid, ReportOut& out);

}  // namespace hr
