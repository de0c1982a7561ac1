// Writing the database's sessions for other programs: Timewarrior's export
// JSON, iCalendar and a flat CSV.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "dbtool/intervals.h"

namespace hr::dbtool {

enum class ExportFormat { kTimewarrior, kIcal, kCsv };

// `sessions` closed or still running (unclosed ones are the caller's to
// leave out); `now` stamps the calendar.
void WriteExport(ExportFormat format, const std::vector<Interval>& sessions, std::int32_t now,
                 std::ostream& out);

// Timewarrior's basic UTC form: 20261220T090000Z.
std::string BasicUtcText(std::int64_t time);

}  // namespace hr::dbtool
