#include "reports/report_request.h"

#include <cstdio>
#include <ctime>
#include <optional>

#include "database/clock.h"
#include "database/time_database.h"
#include "database/time_text.h"
#include "platform/stored_text.h"
#include "reports/daily_summary.h"
#include "reports/detailed_json.h"
#include "reports/detailed_report.h"
#include "reports/project_summary.h"

namespace hr {

DurationFormat DurationFormatFromSetting(int timeFormat) {
  return timeFormat == 0 ? DurationFormat::kHoursMinutesSeconds : DurationFormat::kDecimalHours;
}

std::string DefaultStartDateText() {
  const LocalParts today = ToLocal(Now());
  char text[16];
  std::snprintf(text, sizeof text, "01/01/%02d", today.year % 100);
  return text;
}

std::string DefaultEndDateText() { return DateText(Now()); }

namespace {

bool IsDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}

int Number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// YYYY-MM-DD, a real calendar date: scripts that write this form mean
// exactly that day.
bool ParseIsoDate(std::string_view text, TypedDate& date) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  const std::string_view y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
  if (!IsDigits(y) || !IsDigits(m) || !IsDigits(d)) return false;
  const int year = Number(y), month = Number(m), day = Number(d);
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  if (day > kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0)) return false;
  date = {year, month, day};
  return true;
}

std::optional<std::int32_t> PunchTimeOf(const TypedDate& date, int hour, int minute, int second) {
  return MakePunchTimeOfYear(date.year, date.month, date.day, hour, minute, second);
}

}  // namespace

bool ParseReportDate(std::string_view text, TypedDate& date, DateForms forms) {
  text = text.substr(0, 11);
  int month = 0, day = 0, year = 0;
  if (ParseDate(text, month, day, year)) {
    date = {FullYear(year), month, day};
    return true;
  }
  return forms == DateForms::kTypedOrIso && ParseIsoDate(text, date);
}

const char* ReportDateErrorText(ReportDateError error) {
  switch (error) {
    case ReportDateError::kInvalidStart:
      return "Invalid Start Date";
    case ReportDateError::kInvalidEnd:
      return "Invalid End Date";
    case ReportDateError::kEndBeforeStart:
      return "End Date is before Start Date!";
    case ReportDateError::kNone:
      break;
  }
  return "";
}

const char* ReportDateErrorCaption(ReportDateError error) {
  return error == ReportDateError::kEndBeforeStart ? "Chronotallyware" : "Error";
}

ReportDateError SetReportDates(std::string_view startText, std::string_view endText,
                               ReportRequest& request, DateForms forms) {
  TypedDate first, last;
  std::optional<std::int32_t> start, end;
  if (ParseReportDate(startText, first, forms)) start = PunchTimeOf(first, 0, 0, 0);
  if (!start) return ReportDateError::kInvalidStart;
  if (ParseReportDate(endText, last, forms)) end = PunchTimeOf(last, 23, 59, 59);
  if (!end) return ReportDateError::kInvalidEnd;
  if (*start > *end) return ReportDateError::kEndBeforeStart;
  request.start = *start;
  request.end = *end;
  return ReportDateError::kNone;
}

bool KindHasFormat(ReportKind kind, ReportFormat format) {
  return format != ReportFormat::kJson || kind == ReportKind::kDetailed;
}

void WriteReportHeading(const ReportRequest& request, std::ostream& out) {
  if (request.format == ReportFormat::kJson) return;
  switch (request.kind) {
    case ReportKind::kSummary:
      WriteProjectSummaryHeading(request, out);
      break;
    case ReportKind::kDaily:
      WriteDailySummaryHeading(request, out);
      break;
    case ReportKind::kDetailed:
      WriteDetailedHeading(request, out);
      break;
  }
}

namespace {

void WriteBody(const ReportRequest& request, const std::vector<TimeDBObject>& records,
               std::ostream& out) {
  switch (request.kind) {
    case ReportKind::kSummary:
      WriteProjectSummaryBody(request, records, out);
      break;
    case ReportKind::kDaily:
      WriteDailySummaryBody(request, records, out);
      break;
    case ReportKind::kDetailed:
      if (request.format == ReportFormat::kJson) {
        WriteDetailedJson(request, records, out);
      } else {
        WriteDetailedRecords(request, records, out);
      }
      break;
  }
}

}  // namespace

bool WriteReport(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                 std::ostream& out) {
  if (!KindHasFormat(request.kind, request.format)) return false;
  WriteReportHeading(request, out);
  WriteBody(request, records, out);
  return true;
}

void ReadStoredTexts(TimeDBObject& record) {
  if (!IsValidUtf8(record.project)) record.project = TextAsUtf8(record.project);
  if (!IsValidUtf8(record.comment)) record.comment = TextAsUtf8(record.comment);
}

ReportResult WriteReportFromDatabase(const ReportRequest& request, TimeDatabase& database,
                                     std::ostream& out) {
  if (!KindHasFormat(request.kind, request.format)) return ReportResult::kNoSuchFormat;
  // The heading goes out before the records are read, so a report of an
  // unreadable database still says what it was meant to be.
  WriteReportHeading(request, out);
  if (!database.LoadRecords()) return ReportResult::kDatabaseUnreadable;
  for (TimeDBObject& record : database.Records()) ReadStoredTexts(record);
  WriteBody(request, database.Records(), out);
  database.FreeRecords();
  return ReportResult::kWritten;
}

}  // namespace hr
