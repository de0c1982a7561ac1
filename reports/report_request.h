// What a report is asked to be, built from the texts a user typed, and the
// one dispatch from report kind to writer that hrreport, the Create Report
// dialog and the tests all go through.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "database/time_db_object.h"

namespace hr {

class TimeDatabase;
class DayGrid;

// kWeek and kBalance come beside the three first kinds: a grid of
// projects by days per week, and the hours against the targets.
enum class ReportKind { kSummary, kDaily, kDetailed, kWeek, kBalance };

// kJson: the detailed report's sessions, the summaries' totals in seconds
// with the range they cover. kHtml: one page that needs nothing else.
enum class ReportFormat { kText, kCsv, kJson, kHtml };

enum class DurationFormat { kHoursMinutesSeconds, kDecimalHours };

// The settings value "TimeFormat": 0 means hours, minutes and seconds, any
// other value decimal hours.
DurationFormat DurationFormatFromSetting(int timeFormat);

// A booked amount per project and day: to the nearest step (a half up),
// up or down; 0 minutes for none.
enum class RoundMode { kNearest, kUp, kDown };
struct Rounding {
  int minutes = 0;
  RoundMode mode = RoundMode::kNearest;
  bool Active() const { return minutes > 0; }
};

// The seconds owed per weekday (0 Sunday … 6 Saturday) and per week; -1
// where nothing is owed by that measure.
struct Targets {
  std::int32_t day[7] = {-1, -1, -1, -1, -1, -1, -1};
  std::int32_t week = -1;
};

struct ReportRequest {
  ReportKind kind = ReportKind::kSummary;
  ReportFormat format = ReportFormat::kText;
  std::int32_t start = 0;  // 00:00:00 local time of the starting date
  std::int32_t end = 0;    // 23:59:59 local time of the ending date
  bool use24Hour = false;
  DurationFormat durationFormat = DurationFormat::kHoursMinutesSeconds;
  // Where the caller writes the report; empty for hrreport's standard
  // output. The writers themselves only see a stream.
  std::string outputPath;

  // Left as they are, the three first kinds keep every byte they had.
  Rounding rounding;
  // 0 keeps full names; N cuts a name to its first N parts between '/'.
  int depth = 0;
  // Which projects the report keeps: exact names, a parent for all of its
  // children, or patterns with * and ?; empty keeps all.
  std::vector<std::string> projects;
  int weekStart = 1;  // 0 Sunday, 1 Monday
  Targets targets;

  // Whether an option of the later reports is set, so the first kinds are
  // written by the writers that know it.
  bool Extended() const { return rounding.Active() || depth > 0 || !projects.empty(); }

  // Both bounds belong to the range.
  bool InRange(std::int32_t time) const { return start <= time && time <= end; }
};

// --- Dates ---------------------------------------------------------------

// The dates a new report starts with: January 1 of this year and today, as
// MM/DD/YY.
std::string DefaultStartDateText();
std::string DefaultEndDateText();

// A typed date: MM/DD/YY as in every date field, or, where `dateForms`
// allows it (the command line), YYYY-MM-DD as scripts write it; of a longer
// text the first 11 characters are taken, as a date field holds no more.
// False when no allowed form parses.
struct TypedDate {
  int year = 0;  // full year
  int month = 0;
  int day = 0;
};
enum class DateForms { kTyped, kTypedOrIso };
bool ParseReportDate(std::string_view text, TypedDate& date, DateForms forms = DateForms::kTyped);

enum class ReportDateError { kNone, kInvalidStart, kInvalidEnd, kEndBeforeStart };

// "Invalid Start Date", "Invalid End Date", "End Date is before Start Date!"
// and the captions of their message boxes.
const char* ReportDateErrorText(ReportDateError error);
const char* ReportDateErrorCaption(ReportDateError error);

// Sets request.start to the starting date at 00:00:00 and request.end to the
// ending date at 23:59:59, local time, so both days count whole. A date no
// punch time can hold is invalid. On an error the request is unchanged.
ReportDateError SetReportDates(std::string_view startText, std::string_view endText,
                               ReportRequest& request, DateForms forms = DateForms::kTyped);

// --- Writing -------------------------------------------------------------

// Whether the kind comes in the format: every kind comes in each.
bool KindHasFormat(ReportKind kind, ReportFormat format);

class ReportOut;

// The heading lines of the requested report (none for JSON): what a report
// file holds when the database then cannot be read.
void WriteReportHeading(const ReportRequest& request, std::ostream& out);
void WriteReportHeading(const ReportRequest& request, ReportOut& out);

// The whole report of the requested kind over the records in stored order,
// their texts read as ReadStoredTexts reads them.
// False, writing nothing, when the kind has no such format.
bool WriteReport(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                 std::ostream& out);

enum class ReportResult { kWritten, kDatabaseUnreadable, kNoSuchFormat };

// The record's project and comment in UTF-8 (TextAsUtf8), as every report
// reads them before writing: names that read alike are one project.
void ReadStoredTexts(TimeDBObject& record);

// The report from the database: the heading lines, then the rest of the
// report as the records are read one at a time (only read; the file is never
// written or created). After kDatabaseUnreadable the output holds the
// heading lines. Whether `out` took every byte is the caller's to check;
// `skippedBytes` gets the bytes the read could not take as records.
ReportResult WriteReportFromDatabase(const ReportRequest& request, TimeDatabase& database,
                                     std::ostream& out, std::uint64_t* skippedBytes = nullptr);

// The days of the request's range from the database into `grid`, as the
// daily summary walks them, for a figure rather than a report (the main
// window's balance); the grid is finished. False when it cannot be read.
bool ReadDaysFromDatabase(const ReportRequest& request, TimeDatabase& database, DayGrid& grid);

// The same over several databases read as one history: each file's
// sessions paired within that file, all of them in time order as
// MergeHistories orders them, read one record at a time from every file at
// once, each from the batch its range's start lies in as for one file (the
// summary's names from all records). kDatabaseUnreadable when any of them
// cannot be read. `skippedBytes` gets, for each file in turn, the bytes the
// read could not take as records.
ReportResult WriteReportFromDatabases(const ReportRequest& request,
                                      const std::vector<std::string>& fileNames,
                                      std::ostream& out,
                                      std::vector<std::uint64_t>* skippedBytes = nullptr);

}  // namespace hr
