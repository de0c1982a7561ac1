// The week timesheet: per week of the range a grid of projects by days,
// each row's total, each day's total and the week's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "reports/day_grid.h"
#include "reports/report_common.h"

namespace hr {

struct WeekTable {
  std::int64_t first = 0;             // DayNumber of the week's first day
  std::vector<std::size_t> projects;  // indices in DayGrid::Projects, grouped order
  std::vector<std::array<std::int32_t, 7>> exact, shown;  // per project, per day
  // The sums of the rows: what every total line prints.
  std::array<std::int32_t, 7> DayTotals(bool rounded) const;
};

// The weeks of the range from the first with time to the later of the last
// with time and this week, one at a time; one week when no day has time.
void ForEachWeek(const ReportRequest& request, const DayGrid& grid,
                 const std::function<void(const WeekTable&)>& visit);

void WriteWeekSheetHeading(const ReportRequest& request, ReportOut& out);
void WriteWeekSheet(const ReportRequest& request, const DayGrid& grid, ReportOut& out);

}  // namespace hr
