// Which writer a request goes to beyond the three first kinds as they were:
// the kinds and options written from the days of the range (DayGrid) and
// the summary's totals rolled up, filtered or rounded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reports/day_grid.h"
#include "reports/report_common.h"

namespace hr {

// The week timesheet, the balance, and the daily summary or rounded
// project summary with any later option or format.
bool WritesFromGrid(const ReportRequest& request);
// The project summary's own totals with a later option or format.
bool WritesRolledTotals(const ReportRequest& request);
// Whether the heading is the later writers'.
bool WritesLaterHeading(const ReportRequest& request);

void WriteLaterHeading(const ReportRequest& request, ReportOut& out);
// The rest of the report after the walk; finishes the grid.
void WriteGridReport(const ReportRequest& request, DayGrid& grid, ReportOut& out);
void WriteRolledTotals(const ReportRequest& request, const std::vector<std::string>& names,
                       const std::vector<std::int32_t>& totals, ReportOut& out);

}  // namespace hr
