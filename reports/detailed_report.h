// The detailed report: every punch in the range, in stored order, with the
// duration and comment of each session it closes.
#pragma once

#include "reports/report_common.h"

namespace hr {

// Writes the heading lines, then loads the records and lists them. False,
// with only the heading lines written, when the database cannot be read.
// The report is one pass over the records, so it needs no other walk.
bool WriteDetailedReport(const ReportRequest& request);

}  // namespace hr
