// The detailed report: every punch in the range, in stored order, with the
// duration and comment of each session it closes.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "database/record_reader.h"
#include "database/time_db_object.h"
#include "reports/report_common.h"

namespace hr {

// The heading lines of the text or CSV form.
void WriteDetailedHeading(const ReportRequest& request, std::ostream& out);
void WriteDetailedHeading(const ReportRequest& request, ReportOut& out);

// The lines after the heading, written as the records come in stored order:
// one per record in the range.
class DetailedWalk {
 public:
  DetailedWalk(const ReportRequest& request, ReportOut& out) : request_(request), out_(out) {}
  void Take(const RecordView& record);
  // The line of a session still open at the end.
  void Finish();

 private:
  const ReportRequest& request_;
  ReportOut& out_;
  LocalClock clock_;
  std::string line_, time_;
  bool lastWasIn_ = false;
  std::int32_t sessionStart_ = 0;
  std::string punchInProject_, punchInComment_;  // of the session
};

// The lines after the heading: one per record in the range, in one pass.
void WriteDetailedRecords(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                          std::ostream& out);

inline void WriteDetailedReport(const ReportRequest& request,
                                const std::vector<TimeDBObject>& records, std::ostream& out) {
  WriteDetailedHeading(request, out);
  WriteDetailedRecords(request, records, out);
}

}  // namespace hr
