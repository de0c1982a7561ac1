#include "reports/report_request.h"

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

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
#include "reports/merged_names.h"
#include "reports/project_summary.h"
#include "reports/sub_projects.h"
#include "reports/summary_cache.h"
#include "reports/summary_range.h"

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

// The body of a summary or the detailed report over records from any
// source, in stored order.
// Whether the report is the daily walk's: the daily summary and the
// reports written from the days of the range.
bool WalksDays(const ReportRequest& request) {
  return request.kind == ReportKind::kDaily || WritesFromGrid(request);
}

// The days of the records `forEach` gives, in stored order: the daily
// summary's blocks, or the later reports written from the days.
template <typename ForEach>
void WriteWalkedDays(const ReportRequest& request, ForEach&& forEach, ReportOut& out) {
  if (WritesFromGrid(request)) {
    DayGrid grid(request);
    DailyWalk walk(request, grid);
    forEach([&](const RecordView& record) {
      grid.SetLastRecord(record.IsPunchIn(), record.project, record.time);
      walk.Take(record);
    });
    walk.Finish();
    WriteGridReport(request, grid, out);
    return;
  }
  DayBlocks blocks(request, out);
  DailyWalk walk(request, blocks);
  forEach([&](const RecordView& record) { walk.Take(record); });
  walk.Finish();
  blocks.Finish();
}

void WriteSummaryLines(const ReportRequest& request, ProjectSummaryWalk& walk, ReportOut& out) {
  if (WritesRolledTotals(request)) {
    WriteRolledTotals(request, walk.Names(), walk.Totals(), out);
  } else {
    WriteProjectLines(request, walk.Names(), walk.Totals(), out);
  }
}

// The lines of `names` (every project, in their order), with the totals of
// the walk over the range's records: a project it did not meet has none.
void WriteSummaryLines(const ReportRequest& request, const std::vector<std::string>& names,
                       ProjectSummaryWalk& walk, ReportOut& out) {
  std::unordered_map<std::string_view, std::int32_t> inRange;
  const std::vector<std::int32_t> walked = walk.Totals();
  for (std::size_t i = 0; i < walked.size(); ++i) inRange.emplace(walk.Names()[i], walked[i]);
  std::vector<std::int32_t> totals;
  totals.reserve(names.size());
  for (const std::string& name : names) {
    const auto found = inRange.find(name);
    totals.push_back(found == inRange.end() ? 0 : found->second);
  }
  if (WritesRolledTotals(request)) {
    WriteRolledTotals(request, names, totals, out);
  } else {
    WriteProjectLines(request, names, totals, out);
  }
}

off_t TotalSize(const std::vector<OpenDatabase>& files) {
  off_t total = 0;
  for (const OpenDatabase& file : files) total += file.size;
  return total;
}

template <typename ForEach>
void WriteWalkedBody(const ReportRequest& request, ForEach&& forEach, ReportOut& out) {
  if (WalksDays(request)) {
    WriteWalkedDays(request, forEach, out);
    return;
  }
  switch (request.kind) {
    case ReportKind::kSummary: {
      ProjectSummaryWalk walk(request.start, request.end);
      forEach([&](const RecordView& record) { walk.Take(record); });
      WriteSummaryLines(request, walk, out);
      break;
    }
    case ReportKind::kDetailed: {
      // Every record of a project left out is left out: its sessions go
      // with it, and the others pair as before.
      const ProjectFilter filter(request.projects);
      const auto kept = [&](auto&& take) {
        forEach([&](const RecordView& record) {
          if (filter.Keeps(record.project)) take(record);
        });
      };
      if (request.format == ReportFormat::kHtml) {
        DetailedHtmlWalk walk(request, out);
        kept([&](const RecordView& record) { walk.Take(record); });
        walk.Finish();
      } else if (request.format == ReportFormat::kJson) {
        DetailedJsonWalk walk(request, out);
        kept([&](const RecordView& record) { walk.Take(record); });
        walk.Finish();
      } else {
        DetailedWalk walk(request, out);
        kept([&](const RecordView& record) { walk.Take(record); });
        walk.Finish();
      }
      break;
    }
    case ReportKind::kDaily:
    case ReportKind::kWeek:
    case ReportKind::kBalance:
      break;
  }
}

void WriteBody(const ReportRequest& request, const std::vector<TimeDBObject>& records,
               ReportOut& out) {
  WriteWalkedBody(
      request,
      [&](auto&& take) {
        for (const TimeDBObject& record : records) take(ViewOf(record));
      },
      out);
}

// The view with its texts in UTF-8, as ReadStoredTexts reads them; texts
// that need decoding are held in `project` and `comment`.
RecordView ReadableView(const RecordView& view, std::string& project, std::string& comment) {
  RecordView readable = view;
  if (!IsValidUtf8(view.project)) readable.project = project = TextAsUtf8(view.project);
  if (!IsValidUtf8(view.comment)) readable.comment = comment = TextAsUtf8(view.comment);
  return readable;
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

// Whether no record from `from` on is earlier than the one before it; false
// also when reading fails.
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

}  // namespace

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

namespace {

// One file's records in stored order as the merge takes them: a punch in
// with the record after it when that is no punch in (its session), any
// other record alone. The next unit's first record is the reader's last
// view, valid while this reader takes no step: nothing is copied.
class FileUnits {
 public:
  // From `from` on, kHeaderSize or a batch start that a read of the whole
  // file surely meets.
  FileUnits(const OpenDatabase& file, off_t from)
      : reader_(file.fd, file.withComments, from),
        done_(file.size < static_cast<off_t>(kHeaderSize)) {
    haveHead_ = Step(head_);
  }

  bool Ended() const { return !haveHead_; }
  std::int32_t Time() const { return head_.time; }
  std::uint64_t SkippedBytes() const { return reader_.SkippedBytes(); }
  // Whether every record read so far came no earlier than the one before
  // it, and no read failed.
  bool Ascended() const { return ascended_; }

  // Gives the unit's records to `take`, in UTF-8, and moves on.
  template <typename Take>
  void Pass(Take&& take) {
    take(ReadableView(head_, project_, comment_));
    const bool in = head_.IsPunchIn();
    haveHead_ = Step(head_);
    if (in && haveHead_ && !head_.IsPunchIn()) {
      take(ReadableView(head_, project_, comment_));
      haveHead_ = Step(head_);
    }
  }

 private:
  // A read error ends the records, as it ends a load.
  bool Step(RecordView& view) {
    if (done_) return false;
    const RecordReader::Step step = reader_.NextView(view);
    if (step == RecordReader::Step::kRecord) {
      ascended_ &= view.time >= last_;
      last_ = view.time;
      return true;
    }
    ascended_ &= step == RecordReader::Step::kEnd;
    done_ = true;
    return false;
  }

  RecordReader reader_;
  bool done_;
  bool ascended_ = true;
  std::int32_t last_ = INT32_MIN;
  bool haveHead_ = false;
  RecordView head_;
  std::string project_, comment_;
};

// Where the merge may begin reading a file for the records from `start`
// on. The merge takes every file's units by their times, so a file's
// earlier units, all before the range and no later than the one it begins
// with, place no other file's records: they are passed over as a single
// file's are. The batch found begins before `start`, so it holds the punch
// in of any session that reaches into the range; a punch out it may begin
// with lies before the range as well, where no report looks at it.
off_t MergeStartFor(const OpenDatabase& file, std::int32_t start) {
  if (file.size <= static_cast<off_t>(kHeaderSize)) return kHeaderSize;
  return ReadStartFor(file.fd, file.size, file.withComments, start);
}

// Opens the databases from `at` on, each under its read lock, and runs
// `read` while all are open; false when one cannot be read.
bool OpenEach(std::vector<TimeDatabase>& databases, std::size_t at,
              std::vector<OpenDatabase>& files, const std::function<void()>& read) {
  if (at == databases.size()) {
    read();
    return true;
  }
  bool rest = false;
  const bool opened = databases[at].ReadOpenFile([&](int fd, off_t size, bool withComments) {
    files.push_back({fd, size, withComments});
    rest = OpenEach(databases, at + 1, files, read);
  });
  return opened && rest;
}

}  // namespace

ReportResult WriteReportFromDatabases(const ReportRequest& request,
                                      const std::vector<std::string>& fileNames,
                                      std::ostream& out, std::vector<std::uint64_t>* skippedBytes) {
  if (!KindHasFormat(request.kind, request.format)) return ReportResult::kNoSuchFormat;
  ReportOut buffered(out);
  WriteReportHeading(request, buffered);
  std::vector<TimeDatabase> databases(fileNames.size());
  for (std::size_t i = 0; i < fileNames.size(); ++i) databases[i].SetFileName(fileNames[i]);
  std::vector<OpenDatabase> open;
  std::vector<std::unique_ptr<FileUnits>> files;
  std::vector<std::uint64_t> skipped;
  // The units in the order MergeHistories gives them: the earliest start
  // first, on equal starts the earlier file's.
  const auto forEach = [&](auto&& take) {
    for (;;) {
      FileUnits* next = nullptr;
      for (const auto& file : files) {
        if (!file->Ended() && (!next || file->Time() < next->Time())) next = file.get();
      }
      if (!next) return;
      next->Pass(take);
    }
  };
  // Each file from `from` of it on; the bytes skipped are those the merge
  // met.
  const auto merge = [&](const auto& from, const auto& body) {
    files.clear();
    for (const OpenDatabase& file : open) {
      files.push_back(std::make_unique<FileUnits>(file, from(file)));
    }
    body();
    skipped.clear();
    for (const auto& file : files) skipped.push_back(file->SkippedBytes());
  };
  const auto whole = [](const OpenDatabase&) { return static_cast<off_t>(kHeaderSize); };
  std::vector<off_t> starts;
  const auto fromStarts = [&](const OpenDatabase& file) {
    return starts[static_cast<std::size_t>(&file - open.data())];
  };
  const auto read = [&] {
    if (request.kind == ReportKind::kSummary && !WalksDays(request)) {
      // Every project of every file is listed, in the order the merged
      // history first names it: each file's names are walked in parts side
      // by side, and meanwhile only the range's records are merged for the
      // totals. Where the names walk finds every file's times ascending,
      // the bisection needs no look at them; where not, everything is
      // merged below.
      ProjectSummaryWalk walk(request.start, request.end);
      MergedNames names = WalkMergedNames(open, ProjectSummaryParts(TotalSize(open)), [&] {
        for (const OpenDatabase& file : open) starts.push_back(MergeStartFor(file, request.start));
        merge(fromStarts, [&] { forEach([&](const RecordView& record) { walk.Take(record); }); });
      });
      if (names.known) {
        WriteSummaryLines(request, names.names, walk, buffered);
        skipped = std::move(names.skipped);
        return;
      }
      merge(whole, [&] {
        ProjectSummaryWalk walk(request.start, request.end);
        forEach([&](const RecordView& record) { walk.Take(record); });
        WriteSummaryLines(request, walk, buffered);
      });
      return;
    }
    // As for a single file, a start is trusted only where the times from
    // there on ascend. For a short rest of the files the merge itself
    // looks, its report held back until then; where a file's times step
    // back, the report is made again with that file read whole.
    off_t rest = 0;
    for (const OpenDatabase& file : open) {
      starts.push_back(MergeStartFor(file, request.start));
      rest += file.size - starts.back();
    }
    const auto body = [&] { WriteWalkedBody(request, forEach, buffered); };
    constexpr off_t kHeldRest = 1 << 20;
    if (rest <= kHeldRest) {
      buffered.Hold();
      merge(fromStarts, body);
      bool again = false;
      for (std::size_t i = 0; i < open.size(); ++i) {
        if (starts[i] > static_cast<off_t>(kHeaderSize) && !files[i]->Ascended()) {
          starts[i] = kHeaderSize;
          again = true;
        }
      }
      if (!again) {
        buffered.Release();
        return;
      }
      buffered.Drop();
    } else {
      for (std::size_t i = 0; i < open.size(); ++i) {
        const OpenDatabase& file = open[i];
        if (starts[i] > static_cast<off_t>(kHeaderSize) &&
            !Ascending(file.fd, file.withComments, starts[i])) {
          starts[i] = kHeaderSize;
        }
      }
    }
    merge(fromStarts, body);
  };
  const bool opened = OpenEach(databases, 0, open, read);
  if (!opened) return ReportResult::kDatabaseUnreadable;
  if (skippedBytes) *skippedBytes = skipped;
  return ReportResult::kWritten;
}

}  // namespace hr
