// The punch history as JSON for scripts: one array of sessions, each with
// its project, start, end (ISO 8601 with the zone offset, null while none),
// comment and whether it is still punched in.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "database/time_db_object.h"
#include "platform/stored_text.h"
#include "reports/report_request.h"

namespace hr {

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
