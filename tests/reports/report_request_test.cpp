// The request built from typed dates, and the one dispatch to the writers.
#include "reports/report_request.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>

#include "database/history_merge.h"
#include "database/record_reader.h"
#include "platform/unique_fd.h"
#include "tests/reports/report_fixture.h"

namespace hr::test {
namespace {

class ReportRequestTest : public ReportTest {};

TEST_F(ReportRequestTest, DefaultDatesAreThisYearUpToToday) {
  SetNow(At(5, 7, 26, 12, 0, 0));
  EXPECT_EQ(DefaultStartDateText(), "01/01/26");
  EXPECT_EQ(DefaultEndDateText(), "05/07/26");
  ReportRequest request;
  ASSERT_EQ(SetReportDates(DefaultStartDateText(), DefaultEndDateText(), request),
            ReportDateError::kNone);
  EXPECT_EQ(request.start, At(1, 1, 26, 0, 0, 0));
  EXPECT_EQ(request.end, At(5, 7, 26, 23, 59, 59));
}

TEST_F(ReportRequestTest, TypedDates) {
  struct Case {
    const char* start;
    const char* end;
    ReportDateError error;
    std::int32_t expectedStart;  // when accepted
    std::int32_t expectedEnd;
  } cases[] = {
      // Both days whole; one day when they are equal.
      {"03/01/94", "03/02/94", ReportDateError::kNone, At(3, 1, 94, 0, 0),
       At(3, 2, 94, 23, 59, 59)},
      {"03/01/94", "03/01/94", ReportDateError::kNone, At(3, 1, 94, 0, 0),
       At(3, 1, 94, 23, 59, 59)},
      // The typed form runs a day past its month into the next.
      {"02/30/94", "03/02/94", ReportDateError::kNone, At(3, 2, 94, 0, 0),
       At(3, 2, 94, 23, 59, 59)},
      // ISO 8601, with or against the typed form; a real date only.
      {"2026-01-01", "2026-12-31", ReportDateError::kNone, At(1, 1, 26, 0, 0),
       At(12, 31, 26, 23, 59, 59)},
      {"1994-03-01", "03/01/94", ReportDateError::kNone, At(3, 1, 94, 0, 0),
       At(3, 1, 94, 23, 59, 59)},
      {"2024-02-29", "2024-02-29", ReportDateError::kNone, At(2, 29, 24, 0, 0),
       At(2, 29, 24, 23, 59, 59)},
      {"2026-02-29", "2026-03-01", ReportDateError::kInvalidStart, 0, 0},
      {"2026-13-01", "2026-12-31", ReportDateError::kInvalidStart, 0, 0},
      {"2026-1-01", "2026-12-31", ReportDateError::kInvalidStart, 0, 0},
      {"26-01-01", "2026-12-31", ReportDateError::kInvalidStart, 0, 0},
      {"2026-01-01", "2026/12/31", ReportDateError::kInvalidEnd, 0, 0},
      {"03/01/94", "03/02/94 trailing", ReportDateError::kInvalidEnd, 0, 0},
      {"", "03/02/94", ReportDateError::kInvalidStart, 0, 0},
      {"13/01/94", "03/02/94", ReportDateError::kInvalidStart, 0, 0},
      {"3/1/1994", "03/02/94", ReportDateError::kInvalidStart, 0, 0},
      // Beyond a 32-bit punch time.
      {"01/01/50", "01/02/50", ReportDateError::kInvalidStart, 0, 0},
      {"2040-01-01", "2040-01-02", ReportDateError::kInvalidStart, 0, 0},
      {"01/01/38", "01/19/38", ReportDateError::kInvalidEnd, 0, 0},
      {"03/01/94", "1/32/94", ReportDateError::kInvalidEnd, 0, 0},
      {"03/02/94", "03/01/94", ReportDateError::kEndBeforeStart, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " to " + c.end);
    ReportRequest request;
    request.start = 7;
    request.end = 8;
    EXPECT_EQ(SetReportDates(c.start, c.end, request, DateForms::kTypedOrIso), c.error);
    if (c.error == ReportDateError::kNone) {
      EXPECT_EQ(request.start, c.expectedStart);
      EXPECT_EQ(request.end, c.expectedEnd);
    } else {
      // Left as it was.
      EXPECT_EQ(request.start, 7);
      EXPECT_EQ(request.end, 8);
    }
  }
}

TEST_F(ReportRequestTest, ErrorTextsAndCaptions) {
  EXPECT_STREQ(ReportDateErrorText(ReportDateError::kInvalidStart), "Invalid Start Date");
  EXPECT_STREQ(ReportDateErrorCaption(ReportDateError::kInvalidStart), "Error");
  EXPECT_STREQ(ReportDateErrorText(ReportDateError::kInvalidEnd), "Invalid End Date");
  EXPECT_STREQ(ReportDateErrorCaption(ReportDateError::kInvalidEnd), "Error");
  EXPECT_STREQ(ReportDateErrorText(ReportDateError::kEndBeforeStart),
               "End Date is before Start Date!");
  EXPECT_STREQ(ReportDateErrorCaption(ReportDateError::kEndBeforeStart), "Chronotallyware");
}

TEST_F(ReportRequestTest, OneDispatchOverRecordsOrDatabase) {
  const std::vector<TimeDBObject> records = {In("Design", At(3, 1, 94, 9, 0, 0), "Review"),
                                             Out("Design", At(3, 1, 94, 17, 30, 15))};
  Store(records);
  struct Case {
    ReportKind kind;
    const char* title;
  } kinds[] = {{ReportKind::kSummary, "Project Summary Report\r\n"},
               {ReportKind::kDaily, "Daily Project Summary Report\r\n"},
               {ReportKind::kDetailed, "Detailed Report\r\n"}};
  for (const Case& c : kinds) {
    SCOPED_TRACE(c.title);
    ReportRequest request;
    request.kind = c.kind;
    ASSERT_EQ(SetReportDates("03/01/94", "03/02/94", request), ReportDateError::kNone);
    std::ostringstream fromRecords, heading;
    WriteReport(request, records, fromRecords);
    EXPECT_TRUE(fromRecords.str().starts_with(c.title)) << fromRecords.str();
    EXPECT_NE(fromRecords.str().find("8:30:15"), std::string::npos) << fromRecords.str();
    EXPECT_EQ(fromRecords.str(), Report(c.kind, "03/01/94", "03/02/94"));
    WriteReportHeading(request, heading);
    EXPECT_TRUE(fromRecords.str().starts_with(heading.str()));
  }
}

// A file as punching builds it, a batch per punch with now and then a
// longer one and a name that holds a batch start: every report of every
// range, read from the file one record at a time and from the batch of its
// start, is the report over the whole list of records.
TEST_F(ReportRequestTest, ManyBatchesReportAsTheWholeList) {
  const std::string batchStart = std::string("\xFF\xFF\x00\x00\x0C\x00", 6) + "TimeDBObject";
  const char* const names[] = {"Design", "Support", "Sales \"q\"", "Caf\xe9"};
  std::mt19937 rng(7);
  std::vector<TimeDBObject> records;
  std::string bytes("\x12\x00\x00\x00\x00\x00\x00\x00", 8);
  std::int32_t t = At(1, 3, 25, 8, 0, 0);
  std::vector<TimeDBObject> batch;
  for (int i = 0; i < 12000; ++i) {
    t += static_cast<std::int32_t>(rng() % (i % 2 ? 3600 : 4 * 3600));
    std::string project = rng() % 50 ? names[rng() % 4] : "x" + batchStart;
    records.push_back({project, t, static_cast<std::int16_t>(i % 2 == 0), rng() % 5 ? "" : "c"});
    batch.push_back(records.back());
    if (rng() % 8 != 0) {
      bytes += EncodeRecordBatches(batch);
      batch.clear();
    }
  }
  bytes += EncodeRecordBatches(batch);
  WriteFile(DatabasePath(), bytes);
  SetNow(t + 3600);
  {
    // The bisection lands near a late start, on a batch start.
    UniqueFd fd(::open(DatabasePath().c_str(), O_RDONLY | O_CLOEXEC));
    const off_t from = ReadStartFor(fd.Get(), static_cast<off_t>(bytes.size()), true, t - 86400);
    EXPECT_GT(from, static_cast<off_t>(bytes.size() / 2));
    EXPECT_EQ(bytes.substr(static_cast<std::size_t>(from), batchStart.size()), batchStart);
  }
  for (int range = 0; range < 12; ++range) {
    const LocalParts first =
        ToLocal(At(1, 1, 25, 12, 0, 0) + static_cast<std::int32_t>(rng() % 900) * 86400);
    const LocalParts last = ToLocal(At(first.month, first.day, first.year % 100, 12, 0, 0) +
                                    static_cast<std::int32_t>(rng() % 90) * 86400);
    ReportRequest request;
    request.start = At(first.month, first.day, first.year % 100, 0, 0, 0);
    request.end = At(last.month, last.day, last.year % 100, 23, 59, 59);
    for (ReportKind kind : {ReportKind::kSummary, ReportKind::kDaily, ReportKind::kDetailed}) {
      for (ReportFormat format : {ReportFormat::kText, ReportFormat::kCsv, ReportFormat::kJson}) {
        request.kind = kind;
        request.format = format;
        std::ostringstream fromList, fromFile;
        WriteReport(request, records, fromList);
        TimeDatabase db;
        db.SetFileName(DatabasePath());
        ASSERT_EQ(WriteReportFromDatabase(request, db, fromFile), ReportResult::kWritten);
        ASSERT_EQ(fromFile.str(), fromList.str())
            << "range " << range << " kind " << static_cast<int>(kind) << " format "
            << static_cast<int>(format);
      }
    }
  }
}

// Files of several machines, their sessions interleaved and overlapping,
// with open sessions, lone punches, equal times across files, a step back
// in time and a damaged place: the report read from all files at once is
// the report over their merged histories, for every kind, format and range.
TEST_F(ReportRequestTest, SeveralDatabasesReportAsTheirMergedHistories) {
  const char* const names[] = {"Design", "Support", "Caf\xe9"};
  const std::string header("\x12\x00\x00\x00\x00\x00\x00\x00", 8);
  std::mt19937 rng(23);
  const std::int32_t begin = At(1, 3, 25, 8, 0, 0);
  std::vector<std::string> paths;
  std::int32_t latest = begin;
  for (int f = 0; f < 4; ++f) {
    std::string bytes = header;
    std::int32_t t = begin + f * 900;
    // The last file holds no record at all.
    for (int i = 0; f < 3 && i < 1500; ++i) {
      const unsigned roll = rng() % 40;
      if (roll == 0) {
        t -= 1800;  // a clock set back
      } else if (roll > 2) {
        // Steps of whole quarter hours, so other files meet the same times.
        t += static_cast<std::int32_t>(rng() % 16) * 900;
      }
      // Mostly a session; now and then a lone punch of either kind.
      const bool in = roll < 30 ? i % 2 == 0 : rng() % 2 == 0;
      std::vector<TimeDBObject> batch = {
          {names[rng() % 3], t, static_cast<std::int16_t>(in), rng() % 6 ? "" : "c"}};
      bytes += EncodeRecordBatches(batch);
      if (f == 1 && i == 700) bytes += "not a record";
      latest = std::max(latest, t);
    }
    paths.push_back(dir_.File("machine" + std::to_string(f) + ".hrd"));
    WriteFile(paths.back(), bytes);
  }
  SetNow(latest + 3600);
  std::vector<std::vector<TimeDBObject>> loaded;
  for (const std::string& path : paths) {
    TimeDatabase db;
    db.SetFileName(path);
    ASSERT_TRUE(db.LoadRecords());
    loaded.push_back(std::move(db.Records()));
  }
  std::vector<std::vector<TimeDBObject>> histories = loaded;
  const std::vector<TimeDBObject> merged = MergeHistories(histories);
  struct Range {
    std::int32_t start, end;
  } ranges[] = {{begin - 86400, latest + 86400},
                {At(2, 1, 25, 0, 0, 0), At(2, 20, 25, 23, 59, 59)},
                {At(3, 9, 25, 0, 0, 0), At(3, 9, 25, 23, 59, 59)},
                {latest + 86400, latest + 2 * 86400}};
  for (const Range& range : ranges) {
    ReportRequest request;
    request.start = range.start;
    request.end = range.end;
    for (ReportKind kind : {ReportKind::kSummary, ReportKind::kDaily, ReportKind::kDetailed}) {
      for (ReportFormat format : {ReportFormat::kText, ReportFormat::kCsv, ReportFormat::kJson}) {
        request.kind = kind;
        request.format = format;
        std::ostringstream fromList, fromFiles;
        WriteReport(request, merged, fromList);
        std::vector<std::uint64_t> skipped;
        ASSERT_EQ(WriteReportFromDatabases(request, paths, fromFiles, &skipped),
                  ReportResult::kWritten);
        ASSERT_EQ(fromFiles.str(), fromList.str())
            << "range " << range.start << " kind " << static_cast<int>(kind) << " format "
            << static_cast<int>(format);
        EXPECT_EQ(skipped, (std::vector<std::uint64_t>{0, 12, 0, 0}));
      }
    }
  }
  // A file that cannot be read fails the report after its heading.
  std::vector<std::string> withMissing = paths;
  withMissing.insert(withMissing.begin() + 1, dir_.File("missing.hrd"));
  ReportRequest request;
  request.kind = ReportKind::kDetailed;
  request.end = latest;
  std::ostringstream partial, heading;
  EXPECT_EQ(WriteReportFromDatabases(request, withMissing, partial),
            ReportResult::kDatabaseUnreadable);
  WriteReportHeading(request, heading);
  EXPECT_EQ(partial.str(), heading.str());
}

}  // namespace
}  // namespace hr::test
