// What the three report writers share: the duration and CSV field texts,
// the range heading line and the report's line ends.
//
// A report is plain text whose line ends are CR LF; project names and
// comments go out in UTF-8, read from the stored bytes with TextAsUtf8. The writers write to any
// output stream, so a caller chooses the file and a test needs none.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "reports/report_request.h"

namespace hr {

// The text of a duration. The text form is 11 characters wide below 10000
// hours; the CSV form has no fill. Independent of the C locale, so a decimal
// point stays a point wherever the program runs.
std::string FormatDuration(std::int32_t seconds, DurationFormat durationFormat, ReportFormat form);

// The text in double quotes with every double quote inside doubled; the
// whole text, however long.
std::string QuoteCsvField(std::string_view text);

// "Starting MM/DD/YY, Ending MM/DD/YY" for the request's dates.
std::string RangeHeading(const ReportRequest& request);
// The same in double quotes, the first field of a summary's CSV line.
std::string QuotedRangeHeading(const ReportRequest& request);

// Durations are signed 32-bit seconds and add up as such: wrapping instead of
// overflowing when stored times are far apart.
inline std::int32_t AddSeconds(std::int32_t a, std::int64_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint64_t>(b));
}

// Writes one line and its CR LF line end.
inline void WriteLine(std::ostream& out, std::string_view line) {
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.write("\r\n", 2);
}

// The UTF-8 text cut to `width` characters or filled with spaces to `width`
// characters, appended to `line`.
void AppendColumn(std::string& line, std::string_view text, std::size_t width);

}  // namespace hr
