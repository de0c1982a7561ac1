/*
 * Picks the writer for a request by its kind, options and format, for the heading first and the
 * body after the walk. WritesFromGrid and WritesRolledTotals never hold together: a project
 * summary goes to the grid when rounding is active, and otherwise to the rolled totals if another
 * option or HTML asks for it. A detailed report matches neither, and its cases write nothing.
 */
#include "reports/grid_reports.h"

#include "reports/balance.h"
#include "reports/rolled_summaries.h"
#include "reports/week_sheet.h"

namespace hr {

namespace {

bool LaterFormat(const ReportRequest& request) { return request.format == ReportFormat::kHtml; }

}  // namespace

bool WritesFromGrid(const ReportRequest& request) {
  switch (request.kind) {
    case ReportKind::kWeek:
    case ReportKind::kBalance:
      return true;
    case ReportKind::kDaily:
      return request.Extended() || LaterFormat(request);
    case ReportKind::kSummary:
      // Rounding works on each project's time per day, which plain totals no longer hold, so a
      // rounded summary needs the days.
      return request.rounding.Active();
    case ReportKind::kDetailed:
      break;
  }
  return false;
}

bool WritesRolledTotals(const ReportRequest& request) {
  return request.kind == ReportKind::kSummary && !request.rounding.Active() &&
         (request.Extended() || LaterFormat(request));
}

bool WritesLaterHeading(const ReportRequest& request) {
  return WritesFromGrid(request) || WritesRolledTotals(request);
}

void WriteLaterHeading(const ReportRequest& request, ReportOut& out) {
  switch (request.kind) {
    case ReportKind::kWeek:
      WriteWeekSheetHeading(request, out);
      break;
    case ReportKind::kSummary:
    case ReportKind::kDaily:
      WriteRolledHeading(request, out);
      break;
    case ReportKind::kBalance:
      WriteBalanceHeading(request, out);
      break;
    case ReportKind::kDetailed:
      break;
  }
}

void WriteGridReport(const ReportRequest& request, DayGrid& grid, ReportOut& out) {
  // Comes before any writer: it adds the days of an open session and changes the project indices
  // in the cells.
  grid.Finish();
  switch (request.kind) {
    case ReportKind::kWeek:
      WriteWeekSheet(request, grid, out);
      break;
    case ReportKind::kSummary:
      WriteRolledSummary(request, SummaryRowsOfGrid(grid), out);
      break;
    case ReportKind::kDaily:
      WriteRolledDaily(request, grid, out);
      break;
    case ReportKind::kBalance:
      WriteBalance(request, grid, out);
      break;
    case ReportKind::kDetailed:
      break;
  }
}

void WriteRolledTotals(const ReportRequest& request, const std::vector<std::string>& names,
                       const std::vector<std::int32_t>& totals, ReportOut& out) {
  WriteRolledSummary(request, SummaryRowsOfWalk(request, names, totals), out);
}

}  // namespace hr
