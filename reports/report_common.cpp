#include "reports/report_common.h"

#include <charconv>
#include <cstdio>

#include "database/time_text.h"

namespace hr {

namespace {

// Two decimals, rounded to nearest as printf's %.2f does, but never with the
// locale's decimal comma: a report must read the same in every locale.
std::string FixedTwo(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string FormatDuration(std::int32_t seconds, DurationFormat durationFormat, ReportFormat form) {
  const long hours = seconds / 3600;
  const int minutes = (seconds / 60) % 60;
  const int secs = seconds % 60;
  char buffer[64];
  if (durationFormat == DurationFormat::kHoursMinutesSeconds) {
    std::snprintf(buffer, sizeof buffer,
                  form == ReportFormat::kText ? " %4ld:%02d:%02d" : "%ld:%d:%d", hours, minutes,
                  secs);
    return buffer;
  }
  constexpr double kPerSixty = 1.0 / 60.0;
  const std::string value = FixedTwo((secs * kPerSixty + minutes) * kPerSixty + hours);
  if (form == ReportFormat::kCsv) return value;
  std::string text = " ";
  if (value.size() < 7) text.append(7 - value.size(), ' ');
  text += value;
  text += "   ";
  return text;
}

std::string QuoteCsvField(std::string_view text) {
  std::string field;
  field.reserve(text.size() + 2);
  field += '"';
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

std::string RangeHeading(const ReportRequest& request) {
  return "Starting " + DateText(request.start) + ", Ending " + DateText(request.end);
}

std::string QuotedRangeHeading(const ReportRequest& request) {
  std::string field = "\"";
  field += RangeHeading(request);
  field += '"';
  return field;
}

void AppendColumn(std::string& line, std::string_view text, std::size_t width) {
  // Counted in characters of the UTF-8 text, so columns stay aligned.
  std::size_t bytes = 0;
  std::size_t characters = 0;
  for (; bytes < text.size() && characters < width; ++characters) {
    do {
      ++bytes;
    } while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80);
  }
  line.append(text.substr(0, bytes));
  line.append(width - characters, ' ');
}

}  // namespace hr
