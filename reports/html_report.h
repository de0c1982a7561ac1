// The HTML form of every kind of report: the tables of the text report as
// real tables with header cells, and a chart beside them where people
// would rather look than read.
#pragma once

#include <string>
#include <vector>

#include "database/record_reader.h"
#include "reports/balance.h"
#include "reports/day_grid.h"
#include "reports/detailed_pairing.h"
#include "reports/report_common.h"
#include "reports/rolled_summaries.h"
#include "reports/week_sheet.h"

namespace hr {

// "Week Timesheet Report (rounded to 15 minutes, nearest)" and the others.
std::string ReportTitle(const ReportRequest& request);

void WriteHtmlSummary(const ReportRequest& request, const std::vector<SummaryRow>& rows,
                      ReportOut& out);
void WriteHtmlDaily(const ReportRequest& request, const DayGrid& grid, ReportOut& out);
// The detailed report's sessions as the records come, in stored order, a
// row each as soon as it ends, paired as the JSON form pairs them.
class DetailedHtmlWalk {
 public:
  DetailedHtmlWalk(const ReportRequest& request, ReportOut& out);
  void Take(const RecordView& record);
  // The session still open and the page's end.
  void Finish();

 private:
  void WriteSession(const std::int32_t* end, bool open);

  const ReportRequest& request_;
  ReportOut& out_;
  LocalClock clock_;
  std::string row_;
  DetailedPairing session_;
};
// One week's section of the timesheet's page; `number` tells its chart
// from the others.
void WriteHtmlWeek(const ReportRequest& request, const DayGrid& grid, const WeekTable& week,
                   int number, ReportOut& out);
void WriteHtmlBalance(const ReportRequest& request, const BalanceSheet& sheet, ReportOut& out);

}  // namespace hr
