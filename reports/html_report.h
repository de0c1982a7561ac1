// The HTML form of every kind of report: the tables of the text report as
// real tables with header cells, and a chart beside them where people
// would rather look than read.
#pragma once

#include <string>
#include <vector>

#include "reports/balance.h"
#include "reports/day_grid.h"
#include "reports/report_common.h"
#include "reports/rolled_summaries.h"
#include "reports/week_sheet.h"

namespace hr {

// "Week Timesheet Report (rounded to 15 minutes, nearest)" and the others.
std::string ReportTitle(const ReportRequest& request);

void WriteHtmlSummary(const ReportRequest& request, const std::vector<SummaryRow>& rows,
                      ReportOut& out);
void WriteHtmlDaily(const ReportRequest& request, const DayGrid& grid, ReportOut& out);
// The sessions as the detailed JSON lists them.
void WriteHtmlDetailed(const ReportRequest& request, const std::string& sessionsJson,
                       ReportOut& out);
void WriteHtmlWeeks(const ReportRequest& request, const DayGrid& grid,
                    const std::vector<WeekTable>& weeks, ReportOut& out);
void WriteHtmlBalance(const ReportRequest& request, const BalanceSheet& sheet, ReportOut& out);

}  // namespace hr
