// What the three report writers share: the request they receive, the
// duration and CSV field texts, the range heading line and the report's line
// ends.
//
// A report is plain text whose line ends are CR LF; project names and
// comments go out byte for byte as stored. The writers write to any output
// stream, so a caller chooses the file and a test needs none.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace hr {

class TimeDatabase;

enum class ReportFormat { kText, kCsv };

enum class DurationFormat { kHoursMinutesSeconds, kDecimalHours };

// The settings value "TimeFormat": 0 means hours, minutes and seconds, any
// other value decimal hours.
DurationFormat DurationFormatFromSetting(int timeFormat);

struct ReportRequest {
  std::int32_t start = 0;  // 00:00:00 local time of the starting date
  std::int32_t end = 0;    // 23:59:59 local time of the ending date
  ReportFormat format = ReportFormat::kText;
  DurationFormat durationFormat = DurationFormat::kHoursMinutesSeconds;
  bool use24Hour = false;
  // Only the records are loaded and released; the file itself is never
  // written.
  TimeDatabase* database = nullptr;
  std::ostream* file = nullptr;

  // Both bounds belong to the range.
  bool InRange(std::int32_t time) const { return start <= time && time <= end; }
};

// Which walk over the records a writer takes. kFast gives the same bytes as
// kPlain in time that grows about linearly with the records; kPlain is the
// straightforward walk per project or per day, kept as the reference the
// fast one is checked against.
enum class ReportWalk { kFast, kPlain };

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

// The text cut to `width` bytes or filled with spaces to `width`, appended to
// `line`.
void AppendColumn(std::string& line, std::string_view text, std::size_t width);

}  // namespace hr
