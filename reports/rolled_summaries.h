// The project summary and the daily summary as the later options ask for
// them: rounded per project and day, rolled up to a level of sub-projects,
// limited to some projects, with a subtotal per parent of several children.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reports/day_grid.h"
#include "reports/report_common.h"

namespace hr {

struct SummaryRow {
  std::string name;
  std::int32_t shown = 0;  // rounded, or exact without rounding
  std::int32_t exact = 0;
};

// The rows of the summary's walk (a project's sessions with their punch in
// in the range): kept, cut to the depth, in grouped order. Without rounding
// only: rounding goes by days.
std::vector<SummaryRow> SummaryRowsOfWalk(const ReportRequest& request,
                                          const std::vector<std::string>& names,
                                          const std::vector<std::int32_t>& totals);
// The rows as sums of the grid's days, each day's amount rounded once.
std::vector<SummaryRow> SummaryRowsOfGrid(const DayGrid& grid);

void WriteRolledHeading(const ReportRequest& request, ReportOut& out);
void WriteRolledSummary(const ReportRequest& request, const std::vector<SummaryRow>& rows,
                        ReportOut& out);
void WriteRolledDaily(const ReportRequest& request, const DayGrid& grid, ReportOut& out);

}  // namespace hr
