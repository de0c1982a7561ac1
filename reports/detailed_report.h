// The detailed report: every punch in the range, in stored order, with the
// duration and comment of each session it closes.
#pragma once

#include <ostream>
#include <vector>

#include "database/time_db_object.h"
#include "reports/report_common.h"

namespace hr {

// The heading lines of the text or CSV form.
void WriteDetailedHeading(const ReportRequest& request, std::ostream& out);

// The lines after the heading: one per record in the range, in one pass.
void WriteDetailedRecords(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                          std::ostream& out);

inline void WriteDetailedReport(const ReportRequest& request,
                                const std::vector<TimeDBObject>& records, std::ostream& out) {
  WriteDetailedHeading(request, out);
  WriteDetailedRecords(request, records, out);
}

}  // namespace hr
