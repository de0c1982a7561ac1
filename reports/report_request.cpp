#include "reports/report_request.h"

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>

#include "database/civil_date.h"
#include "database/clock.h"
#include "database/record_reader.h"
#include "database/time_database.h"
#include "database/time_text.h"
#include "platform/stored_text.h"
#include "reports/daily_summary.h"
#include "reports/detailed_json.h"
#include "reports/detailed_report.h"
#include "reports/grid_reports.h"
#include "reports/html_report.h"
#include "reports/project_summary.h"
#include "reports/sub_projects.h"
#include "reports/summary_cache.h"
#include "reports/summary_range.h"
#include "reports/walked_body.h"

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

// YYYY-MM-DD, a real calendar date: scripts that write this form mean
// exactly that day.
bool ParseIsoDate(std::string_view text, TypedDate& date) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  const std::string_view y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
  if (!IsDigits(y) || !IsDigits(m) || !IsDigits(d)) return false;
  const int year = Number(y), month = Number(m), day = Number(d);
  if (!IsCivilDate(year, month, day)) return false;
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

bool KindHasFormat(ReportKind, ReportFormat) { return true; }

void WriteReportHeading(const ReportRequest& request, std::ostream& out) {
  ReportOut buffered(out);
  WriteReportHeading(request, buffered);
}

void WriteReportHeading(const ReportRequest& request, ReportOut& out) {
  // A page is written whole, at the end.
  if (request.format == ReportFormat::kHtml) return;
  if (WritesLaterHeading(request)) {
    WriteLaterHeading(request, out);
    return;
  }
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
    case ReportKind::kWeek:
    case ReportKind::kBalance:
      break;
  }
}

namespace {

// Below this a walk of the whole file costs about what the kept names do.
constexpr off_t kKeepNamesFrom = 1 << 20;

void WriteBody(const ReportRequest& request, const std::vector<TimeDBObject>& records,
               ReportOut& out) {
  WriteWalkedBody(
      request,
      [&](auto&& take) {
        for (const TimeDBObject& record : records) take(ViewOf(record));
      },
      out);
}

// Every whole record from `from` on, as views in UTF-8; adds the bytes
// skipped.
struct FileRecords {
  int fd;
  bool withComments;
  off_t from;
  std::uint64_t* skipped;

  // A read error ends the records, as it ends a load.
  template <typename Take>
  void ForEach(Take&& take) const {
    RecordReader reader(fd, withComments, from);
    std::string project, comment;
    reader.ForEachView([&](const RecordView& view) { take(ReadableView(view, project, comment)); });
    *skipped += reader.SkippedBytes();
  }
};

}  // namespace

bool Ascending(int fd, bool withComments, off_t from) {
  RecordReader reader(fd, withComments, from);
  bool ascending = true;
  std::int32_t last = INT32_MIN;
  // The records of a window go by in one loop; a step back is rare enough
  // that the rest is read anyway.
  const RecordReader::Step step = reader.ForEachView([&](const RecordView& view) {
    ascending &= view.time >= last;
    last = view.time;
  });
  return ascending && step == RecordReader::Step::kEnd;
}

bool WriteReport(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                 std::ostream& out) {
  if (!KindHasFormat(request.kind, request.format)) return false;
  ReportOut buffered(out);
  WriteReportHeading(request, buffered);
  std::vector<TimeDBObject> readable = records;
  for (TimeDBObject& record : readable) ReadStoredTexts(record);
  WriteBody(request, readable, buffered);
  return true;
}

void ReadStoredTexts(TimeDBObject& record) {
  if (!IsValidUtf8(record.project)) record.project = TextAsUtf8(record.project);
  if (!IsValidUtf8(record.comment)) record.comment = TextAsUtf8(record.comment);
}

ReportResult WriteReportFromDatabase(const ReportRequest& request, TimeDatabase& database,
                                     std::ostream& out, std::uint64_t* skippedBytes) {
  if (!KindHasFormat(request.kind, request.format)) return ReportResult::kNoSuchFormat;
  ReportOut buffered(out);
  // The heading goes out before the records are read, so a report of an
  // unreadable database still says what it was meant to be.
  WriteReportHeading(request, buffered);
  std::uint64_t skipped = 0;
  const bool opened = database.ReadOpenFile([&](int fd, off_t size, bool withComments) {
    if (size < static_cast<off_t>(kHeaderSize)) size = kHeaderSize;  // no records
    FileRecords all{fd, withComments, kHeaderSize, &skipped};
    if (request.kind == ReportKind::kSummary && !WalksDays(request)) {
      // Every project of the file is listed: a walk over all names, a large
      // file's in parts side by side; in a file large enough, the names
      // before the range are those kept from an earlier run.
      ProjectSummaryWalk walk =
          size >= kKeepNamesFrom
              ? WalkSummaryWithKeptNames(fd, size, withComments, request.start, request.end,
                                         SummaryNamesPath(database.FileName()), skipped)
              : WalkProjectSummary(fd, size, withComments, request.start, request.end,
                                   ProjectSummaryParts(size), skipped);
      WriteSummaryLines(request, walk, buffered);
      return;
    }
    // A range begins at the batch of its start: the batches before it hold
    // earlier punches only.
    const FileRecords fromStart{fd, withComments, ReadStartFor(fd, size, withComments, request.start),
                                &skipped};
    if (request.kind == ReportKind::kDetailed) {
      WriteWalkedBody(request, [&](auto&& take) { fromStart.ForEach(take); }, buffered);
      return;
    }
    // The days are walked as the records come. The batches before the
    // range's are passed over only when the times from there on ascend:
    // in a file in any other order an earlier batch may hold later times.
    const bool skipEarlier =
        fromStart.from > static_cast<off_t>(kHeaderSize) && Ascending(fd, withComments, fromStart.from);
    WriteWalkedDays(
        request, [&](auto&& take) { (skipEarlier ? fromStart : all).ForEach(take); }, buffered);
  });
  if (!opened) return ReportResult::kDatabaseUnreadable;
  if (skippedBytes) *skippedBytes = skipped;
  return ReportResult::kWritten;
}

bool ReadDaysFromDatabase(const ReportRequest& request, TimeDatabase& database, DayGrid& grid) {
  std::uint64_t skipped = 0;
  const bool opened = database.ReadOpenFile([&](int fd, off_t size, bool withComments) {
    if (size < static_cast<off_t>(kHeaderSize)) size = kHeaderSize;
    const FileRecords all{fd, withComments, kHeaderSize, &skipped};
    const FileRecords fromStart{fd, withComments,
                                ReadStartFor(fd, size, withComments, request.start), &skipped};
    const bool skipEarlier = fromStart.from > static_cast<off_t>(kHeaderSize) &&
                             Ascending(fd, withComments, fromStart.from);
    DailyWalk walk(request, grid);
    (skipEarlier ? fromStart : all).ForEach([&](const RecordView& record) {
      grid.SetLastRecord(record.IsPunchIn(), record.project, record.time);
      walk.Take(record);
    });
    walk.Finish();
  });
  grid.Finish();
  return opened;
}

}  // namespace hr
