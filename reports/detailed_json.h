// The punch history as JSON for scripts: one array of sessions, each with
// its project, start, end (ISO 8601 with the zone offset, null while none),
// duration in seconds (null while no end), comment and whether it is still
// punched in.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "database/record_reader.h"
#include "database/time_db_object.h"
#include "platform/stored_text.h"
#include "reports/detailed_pairing.h"
#include "reports/report_common.h"
#include "reports/report_request.h"

namespace hr {

// The sessions written as the records come in stored order, each as soon
// as it ends; the layout is that of nlohmann's dump(2), keys in order.
class DetailedJsonWalk {
 public:
  DetailedJsonWalk(const ReportRequest& request, ReportOut& out) : request_(request), out_(out) {}
  void Take(const RecordView& record);
  // The session still open and the array's end.
  void Finish();

 private:
  void WriteSession(const std::int32_t* end, bool open);

  const ReportRequest& request_;
  ReportOut& out_;
  LocalClock clock_;
  std::string text_;
  std::size_t written_ = 0;
  DetailedPairing session_;
  JsonTextCache names_;
};

// Sessions follow the detailed report's rules over the records in the
// range: a punch in opens one, the punch out right after it closes it; a
// punch in that another punch in follows ends with "end": null and
// "open": false; a punch out that closes nothing is no session; the last
// session is "open": true when no punch out follows it in the range.
void WriteDetailedJson(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                       std::ostream& out);

// "2026-03-01T09:00:00-05:00": the local time and its offset from UTC.
std::string IsoTimeText(std::int32_t time);

}  // namespace hr
