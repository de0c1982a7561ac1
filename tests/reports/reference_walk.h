// The straightforward walks of the two summaries, a walk over the records
// per project and per day, kept as the reference that the writers' one-pass
// walks are checked and measured against.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "database/time_db_object.h"
#include "reports/daily_summary.h"
#include "reports/report_request.h"

namespace hr::test {

// Which walk a report takes: the writers' own, or the reference below.
enum class ReportWalk { kFast, kPlain };

// One project's seconds within [start, end], by a walk over all records that
// stops at the project's first record after end. A session counts when its
// punch in lies in the range; one still open counts up to now, or up to end
// when the range ended earlier.
std::int32_t ProjectTotal(const std::vector<TimeDBObject>& records, const std::string& name,
                          std::int32_t start, std::int32_t end);

// Fills `table` with the day of `dayCursor` by a walk over the records from
// the first that stops at the first record after the day. A session open at
// the end of the previous day (carryOverProject, empty for none) counts from
// 00:00:00; one open at the end of the walk counts up to now, or 23:59:59
// when the day is over, and is carried over to the next day.
void BuildDayTable(const std::vector<TimeDBObject>& records, std::int64_t dayCursor,
                   std::string& carryOverProject, DayProjectTable& table);

// The lines after the heading of a project or daily summary, by the walks
// above; the detailed report is one pass and has no other walk.
void WriteReferenceBody(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                        std::ostream& out);

}  // namespace hr::test
