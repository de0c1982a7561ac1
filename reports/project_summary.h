// The project summary: the time per project within the range and the sum.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/time_db_object.h"
#include "reports/report_common.h"

namespace hr {

// The distinct project names of all records, whatever their times, in the
// order of their first record; names that differ in case are different.
std::vector<std::string> CollectProjectNames(const std::vector<TimeDBObject>& records);

// Every project's total within [start, end] in the order of
// CollectProjectNames, in one pass. A project's walk stops at its first
// record after end; a session counts when its punch in lies in the range,
// and one still open counts up to now, or up to end when the range ended
// earlier. Each project keeps the state its own walk would keep, so the
// results are those of a walk per project whatever the order of the records.
std::vector<std::int32_t> ProjectTotals(const std::vector<TimeDBObject>& records,
                                        const std::vector<std::string>& names, std::int32_t start,
                                        std::int32_t end);

void WriteProjectSummaryHeading(const ReportRequest& request, std::ostream& out);

// The lines after the heading: one per project with its total, then the
// grand total.
void WriteProjectLines(const ReportRequest& request, const std::vector<std::string>& names,
                       const std::vector<std::int32_t>& totals, std::ostream& out);

// The lines after the heading over the records.
void WriteProjectSummaryBody(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                             std::ostream& out);

inline void WriteProjectSummary(const ReportRequest& request,
                                const std::vector<TimeDBObject>& records, std::ostream& out) {
  WriteProjectSummaryHeading(request, out);
  WriteProjectSummaryBody(request, records, out);
}

}  // namespace hr
