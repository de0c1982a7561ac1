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

// One project's seconds within [start, end], by a walk over all records that
// stops at the project's first record after end. A session counts when its
// punch in lies in the range; one still open counts up to now, or up to end
// when the range ended earlier.
std::int32_t ProjectTotal(const std::vector<TimeDBObject>& records, const std::string& name,
                          std::int32_t start, std::int32_t end);

// Every project's total in the order of CollectProjectNames, in one pass.
// Each project keeps the state its own walk would keep, so the results equal
// ProjectTotal's whatever the order of the records.
std::vector<std::int32_t> ProjectTotals(const std::vector<TimeDBObject>& records,
                                        const std::vector<std::string>& names, std::int32_t start,
                                        std::int32_t end);

// Writes the heading lines, loads the records, then one line per project and
// the grand total. False, with only the heading lines written, when the
// database cannot be read.
bool WriteProjectSummary(const ReportRequest& request, ReportWalk walk = ReportWalk::kFast);

}  // namespace hr
