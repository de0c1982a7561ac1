// Random histories of two or three machines, their sessions interleaved and
// overlapping, stored as punching or a rewrite builds them, with damaged
// places, cut tails and empty files: every report of every random range,
// read from all files at once from the batch each file's range starts in,
// is the report over their merged histories read whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "database/history_merge.h"
#include "database/record_reader.h"
#include "platform/unique_fd.h"
#include "reports/merged_names.h"
#include "reports/project_summary.h"
#include "reports/summary_cache.h"
#include "reports/summary_range.h"
#include "tests/reports/report_fixture.h"

namespace hr::test {
namespace {

class MergedReportsTest : public ReportTest {
 protected:
  struct Machine {
    std::string path;
    std::string bytes;
    std::int32_t latest = 0;
  };

  // One machine's history: sessions of whole quarter hours (other machines
  // meet the same times), some over midnight, lone punches, names that
  // first come late, a name spelled in Windows-1252 on one machine and in
  // UTF-8 on another. With `numbered` the names are 400 numbers instead, so
  // that each file meets many of them first.
  Machine MakeMachine(std::mt19937& rng, int index, std::int32_t begin, int records,
                      bool numbered = false, bool backwards = false) {
    static const char* const kNames[] = {"Design",    "Support",     "Sales/North", "Sales/South",
                                         "Caf\xe9",   "Caf\xc3\xa9", "Admin",       "Late one",
                                         "Later/one", "Last"};
    const std::size_t known = numbered ? 400 : std::size(kNames);
    const auto nameAt = [&](std::size_t k) {
      return numbered ? "P" + std::to_string(k) : std::string(kNames[k]);
    };
    Machine m;
    m.path = dir_.File("machine" + std::to_string(index) + ".hrd");
    std::vector<TimeDBObject> history;
    std::int32_t t = begin + static_cast<std::int32_t>(rng() % 8) * 900;
    while (static_cast<int>(history.size()) < records) {
      t += static_cast<std::int32_t>(rng() % (rng() % 6 ? 12 : 120)) * 900;
      // Now and then a clock set back: from there the file is read whole.
      if (backwards && rng() % 800 == 0) t -= 4 * 3600;
      // The pool of names grows as the history goes on.
      const std::size_t pool = std::min<std::size_t>(
          known, 3 + history.size() * known / static_cast<std::size_t>(records));
      std::string name = nameAt(rng() % pool);
      if (index == 0 && name == "Caf\xc3\xa9") name = "Caf\xe9";
      if (index != 0 && name == "Caf\xe9") name = "Caf\xc3\xa9";
      const unsigned roll = rng() % 20;
      const std::string comment = rng() % 7 ? "" : "note " + std::to_string(rng() % 3);
      if (roll == 0) {
        history.push_back({name, t, kPunchOut, ""});  // a lone punch out
      } else {
        history.push_back({name, t, kPunchIn, comment});
        // Now and then the session runs on to the next punch in.
        if (roll == 1) continue;
        t += static_cast<std::int32_t>(1 + rng() % (rng() % 8 ? 16 : 80)) * 900;
        // A punch out may name another project than its punch in.
        history.push_back({rng() % 10 ? name : nameAt(rng() % pool), t, kPunchOut, ""});
      }
    }
    m.latest = t;
    m.bytes.assign("\x12\x00\x00\x00\x00\x00\x00\x00", 8);
    const bool punched = rng() % 2 == 0;
    for (std::size_t at = 0; at < history.size();) {
      // A batch per punch, or batches of a rewrite of up to 300.
      const std::size_t length =
          std::min<std::size_t>(history.size() - at, punched ? 1 : 1 + rng() % 300);
      m.bytes += EncodeRecordBatches(
          std::vector<TimeDBObject>(history.begin() + static_cast<std::ptrdiff_t>(at),
                                    history.begin() + static_cast<std::ptrdiff_t>(at + length)));
      at += length;
      if (rng() % 400 == 0) m.bytes += "not a record";
    }
    // Bytes overwritten somewhere, and a tail cut in the middle of a record.
    if (rng() % 3 == 0) {
      const std::size_t at = 8 + rng() % (m.bytes.size() - 16);
      m.bytes.replace(at, 3, "\x01\x80\xFF");
    }
    if (rng() % 3 == 0) {
      const std::string last = EncodeRecordBatches({{"Cut", t + 900, kPunchIn, "cut off"}});
      m.bytes += last.substr(0, last.size() / 2);
    }
    WriteFile(m.path, m.bytes);
    return m;
  }
};

TEST_F(MergedReportsTest, FromTheRangeStartAsFromTheFilesWhole) {
  const std::int32_t begin = At(1, 3, 25, 8, 0, 0);
  const std::string keptNames = dir_.File("xdg-cache/chronotallyware");
  int bisected = 0, warm = 0;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::vector<Machine> machines;
    const int count = 2 + static_cast<int>(rng() % 2);
    for (int i = 0; i < count; ++i) {
      // One machine joins later; now and then one holds no record.
      const std::int32_t from =
          begin + (i == 1 ? static_cast<std::int32_t>(rng() % 60) * 86400 : 0);
      machines.push_back(
          MakeMachine(rng, i, from, 2500 + static_cast<int>(rng() % 3000), false, seed % 3 == 0));
    }
    if (rng() % 3 == 0) {
      machines.push_back(
          {dir_.File("empty.hrd"), std::string("\x12\x00\x00\x00\x00\x00\x00\x00", 8)});
      WriteFile(machines.back().path, machines.back().bytes);
    }
    std::vector<std::string> paths;
    std::vector<std::vector<TimeDBObject>> histories;
    std::int32_t latest = begin;
    for (const Machine& m : machines) {
      paths.push_back(m.path);
      latest = std::max(latest, m.latest);
      TimeDatabase db;
      db.SetFileName(m.path);
      ASSERT_TRUE(db.LoadRecords());
      histories.push_back(std::move(db.Records()));
    }
    const std::vector<TimeDBObject> merged = MergeHistories(histories);
    SetNow(latest + 3600);
    for (int r = 0; r < 6; ++r) {
      // A day, a week, a month or more from a random midnight, now and then
      // beginning before the first record or after the last.
      const int days = static_cast<int>(latest - begin) / 86400;
      const int first = static_cast<int>(rng() % static_cast<unsigned>(days + 10)) - 5;
      const int spans[] = {1, 7, 31, 200};
      const LocalParts a = ToLocal(begin + first * 86400);
      const LocalParts b = ToLocal(begin + (first + spans[rng() % 4] - 1) * 86400);
      ReportRequest request;
      request.start = At(a.month, a.day, a.year % 100, 0, 0, 0);
      request.end = At(b.month, b.day, b.year % 100, 23, 59, 59);
      request.targets.day[1] = request.targets.day[3] = 8 * 3600;
      request.targets.week = 30 * 3600;
      for (const Machine& m : machines) {
        UniqueFd fd(::open(m.path.c_str(), O_RDONLY | O_CLOEXEC));
        if (ReadStartFor(fd.Get(), static_cast<off_t>(m.bytes.size()), true, request.start) >
            static_cast<off_t>(kHeaderSize)) {
          ++bisected;
        }
      }
      struct Variant {
        const char* name;
        Rounding rounding;
        int depth;
        std::vector<std::string> projects;
      } variants[] = {{"plain", {}, 0, {}},
                      {"rounded", {15, RoundMode::kUp}, 0, {}},
                      {"depth", {}, 1, {}},
                      {"some projects", {}, 0, {"Sales", "Caf\xc3\xa9"}}};
      for (const Variant& variant : variants) {
        request.rounding = variant.rounding;
        request.depth = variant.depth;
        request.projects = variant.projects;
        for (ReportKind kind : {ReportKind::kSummary, ReportKind::kDaily, ReportKind::kDetailed,
                                ReportKind::kWeek, ReportKind::kBalance}) {
          for (ReportFormat format : {ReportFormat::kText, ReportFormat::kCsv, ReportFormat::kJson,
                                      ReportFormat::kHtml}) {
            // The options only in text, beside every format plain.
            if (variant.name != variants[0].name && format != ReportFormat::kText) continue;
            request.kind = kind;
            request.format = format;
            std::ostringstream whole;
            WriteReport(request, merged, whole);
            // Cold, then with the names the first run kept for each file.
            std::filesystem::remove_all(keptNames);
            for (const char* run : {"cold", "warm"}) {
              std::ostringstream fromFiles;
              ASSERT_EQ(WriteReportFromDatabases(request, paths, fromFiles),
                        ReportResult::kWritten);
              ASSERT_EQ(fromFiles.str(), whole.str())
                  << run << ", " << variant.name << ", range " << r << " from " << request.start
                  << " to " << request.end << ", kind " << static_cast<int>(kind)
                  << ", format " << static_cast<int>(format);
              if (kind == ReportKind::kSummary && std::filesystem::exists(keptNames)) ++warm;
            }
          }
        }
      }
    }
  }
  // The files are large enough that most ranges begin past a file's start,
  // and that their names are kept.
  EXPECT_GT(bisected, 20);
  EXPECT_GT(warm, 20);
}

// A file whose times go back and forth, as after histories of another
// machine were appended out of order: where its records from the range's
// batch on step back, the report reads it whole, as the reports of the
// merged histories do. With years more behind, the rest of the files is
// too long to hold the report back, and the times are looked at first.
TEST_F(MergedReportsTest, TimesSteppingBackAfterTheStartReadTheFileWhole) {
  const auto sessions = [](int month, int firstDay, int lastDay, const char* project,
                           int year = 25) {
    std::vector<TimeDBObject> records;
    for (int day = firstDay; day <= lastDay; ++day) {
      for (int hour = 0; hour < 24; ++hour) {
        records.push_back(In(project, At(month, day, year, hour, 0), "c"));
        records.push_back(Out(project, At(month, day, year, hour, 45)));
      }
    }
    return records;
  };
  for (const bool yearsBehind : {false, true}) {
    SCOPED_TRACE(yearsBehind ? "years behind" : "the rest held");
    std::vector<std::vector<TimeDBObject>> files(2);
    std::vector<std::vector<TimeDBObject>> parts = {
        sessions(1, 1, 9, "Early"), sessions(3, 1, 1, "March"), sessions(1, 10, 31, "January"),
        sessions(2, 1, 5, "February"), sessions(1, 1, 2, "Again")};
    for (int year = 26; yearsBehind && year < 29; ++year) {
      for (int month = 1; month <= 12; ++month) {
        parts.push_back(sessions(month, 1, 28, "Later", year));
      }
    }
    if (yearsBehind) {
      // Enough before the range that the bisection still lands in January.
      std::vector<TimeDBObject> before;
      for (int month = 1; month <= 12; ++month) {
        const auto days = sessions(month, 1, 28, "Before", 24);
        before.insert(before.end(), days.begin(), days.end());
      }
      for (int k = 0; k < 3; ++k) parts.insert(parts.begin(), before);
    }
    for (const auto& part : parts) {
      files[0].insert(files[0].end(), part.begin(), part.end());
    }
    files[1] = sessions(1, 1, 28, "Other");
    const auto more = sessions(2, 1, 28, "Other");
    files[1].insert(files[1].end(), more.begin(), more.end());
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < files.size(); ++i) {
      std::string bytes("\x12\x00\x00\x00\x00\x00\x00\x00", 8);
      for (const TimeDBObject& record : files[i]) bytes += EncodeRecordBatches({record});
      paths.push_back(dir_.File("back" + std::to_string(i) + ".hrd"));
      WriteFile(paths.back(), bytes);
    }
    // The bisection lands among January's records, past March's.
    UniqueFd fd(::open(paths[0].c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    ASSERT_EQ(::fstat(fd.Get(), &st), 0);
    ASSERT_GT(ReadStartFor(fd.Get(), st.st_size, true, At(1, 20, 25, 0, 0)), st.st_size / 3);
    const std::vector<TimeDBObject> merged = MergeHistories(files);
    SetNow(At(4, 1, 25, 0, 0));
    ReportRequest request;
    request.start = At(1, 20, 25, 0, 0);
    request.end = At(3, 31, 25, 23, 59, 59);
    for (ReportKind kind : {ReportKind::kSummary, ReportKind::kDaily, ReportKind::kDetailed}) {
      request.kind = kind;
      std::ostringstream whole, fromFiles;
      WriteReport(request, merged, whole);
      ASSERT_EQ(WriteReportFromDatabases(request, paths, fromFiles), ReportResult::kWritten);
      EXPECT_EQ(fromFiles.str(), whole.str()) << "kind " << static_cast<int>(kind);
    }
  }
}

// The names walked in any number of parts, which cut sessions apart, are
// those the merged history meets, in its order; a file whose times step
// back leaves the order to the merge.
TEST_F(MergedReportsTest, NamesInPartsInTheMergedOrder) {
  int known = 0;
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::vector<Machine> machines;
    for (int i = 0; i < 3; ++i) {
      machines.push_back(MakeMachine(rng, i, At(1, 3, 25, 8, 0, 0),
                                     300 + static_cast<int>(rng() % 2000), seed % 2));
    }
    std::vector<std::vector<TimeDBObject>> histories;
    for (const Machine& m : machines) {
      TimeDatabase db;
      db.SetFileName(m.path);
      ASSERT_TRUE(db.LoadRecords());
      histories.push_back(std::move(db.Records()));
    }
    std::vector<TimeDBObject> merged = MergeHistories(histories);
    for (TimeDBObject& record : merged) ReadStoredTexts(record);
    const std::vector<std::string> expected = CollectProjectNames(merged);
    std::vector<UniqueFd> fds;
    std::vector<OpenDatabase> files;
    for (const Machine& m : machines) {
      fds.emplace_back(::open(m.path.c_str(), O_RDONLY | O_CLOEXEC));
      files.push_back({fds.back().Get(), static_cast<off_t>(m.bytes.size()), true});
    }
    for (int parts = 1; parts <= 24; parts += 1 + parts / 4) {
      const MergedNames names = WalkMergedNames(files, parts);
      if (!names.known) {
        // Only where damage made a time step back.
        EXPECT_FALSE(std::is_sorted(merged.begin(), merged.end(),
                                    [](const auto& a, const auto& b) { return a.time < b.time; }));
        continue;
      }
      EXPECT_EQ(names.names, expected) << parts << " parts";
      ++known;
    }
  }
  EXPECT_GT(known, 30);
  // Two parts a file, cut between the punches of a session whose punch
  // out names a project first: the merge places it by the punch in, before
  // the other file's session that begins in between. And a file whose
  // times step back where its parts meet.
  const std::int32_t t = At(1, 5, 25, 9, 0);
  struct Case {
    const char* name;
    std::vector<std::vector<TimeDBObject>> files;
  } cases[] = {
      {"a session cut by the parts",
       {{In("A", t), Out("B", t + 7200)}, {In("C", t + 3600), Out("C", t + 9000)}}},
      {"times back where the parts meet",
       {{In("B", t + 86400), Out("B", t + 90000), In("A", t), Out("A", t + 3600)},
        {In("C", t), Out("C", t + 60)}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> paths;
    std::vector<UniqueFd> fds;
    std::vector<OpenDatabase> files;
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      std::string bytes("\x12\x00\x00\x00\x00\x00\x00\x00", 8);
      for (const TimeDBObject& record : c.files[i]) bytes += EncodeRecordBatches({record});
      paths.push_back(dir_.File("part" + std::to_string(i) + ".hrd"));
      WriteFile(paths.back(), bytes);
      fds.emplace_back(::open(paths.back().c_str(), O_RDONLY | O_CLOEXEC));
      files.push_back({fds.back().Get(), static_cast<off_t>(bytes.size()), true});
    }
    std::vector<std::vector<TimeDBObject>> histories(c.files.begin(), c.files.end());
    const std::vector<TimeDBObject> merged = MergeHistories(histories);
    const MergedNames names = WalkMergedNames(files, 4);
    const bool ascends =
        std::is_sorted(c.files[0].begin(), c.files[0].end(),
                       [](const auto& a, const auto& b) { return a.time < b.time; });
    EXPECT_EQ(names.known, ascends);
    if (names.known) {
      EXPECT_EQ(names.names, CollectProjectNames(merged));
    }
    // The report reads as the merge either way.
    SetNow(t + 2 * 86400);
    ReportRequest request;
    request.start = t - 86400;
    request.end = t + 86400;
    std::ostringstream whole, fromFiles;
    WriteReport(request, merged, whole);
    ASSERT_EQ(WriteReportFromDatabases(request, paths, fromFiles), ReportResult::kWritten);
    EXPECT_EQ(fromFiles.str(), whole.str());
  }
}

// The names kept for a file end at a batch start, here between the punch
// in of a session and its punch out, which names a project first: kept,
// extended and read again, that project keeps the place of the session's
// punch in, before the other file's session that begins in between.
TEST_F(MergedReportsTest, KeptNamesEndingInsideASessionKeepItsPlace) {
  const std::int32_t t = At(1, 5, 25, 9, 0);
  const auto filler = [](std::int32_t from, std::size_t count) {
    std::vector<TimeDBObject> records;
    for (std::size_t i = 0; i < count; ++i) {
      const std::int32_t at = from + static_cast<std::int32_t>(i) * 600;
      records.push_back(i % 2 ? Out("Filler", at) : In("Filler", at));
    }
    return records;
  };
  // Batches of which the last ends with the punch in, one that begins with
  // its punch out: the kept names end between them, past the last few
  // kilobytes, and a later search for a range's start lands far before.
  constexpr std::size_t kFirst = 20 * kRewriteBatch;
  std::vector<TimeDBObject> first = filler(t - kFirst * 600, kFirst - 1);
  first.push_back(In("Design", t));
  std::vector<TimeDBObject> second{Out("Late", t + 7200)};
  for (const TimeDBObject& record : filler(t + 7800, kRewriteBatch - 1)) second.push_back(record);
  const std::string header("\x12\x00\x00\x00\x00\x00\x00\x00", 8);
  const std::string a = dir_.File("a.hrd"), b = dir_.File("b.hrd");
  WriteFile(a, header + EncodeRecordBatches(first) + EncodeRecordBatches(second));
  const std::vector<TimeDBObject> other{In("Other", t + 3600), Out("Other", t + 5400)};
  WriteFile(b, header + EncodeRecordBatches(other));
  std::vector<TimeDBObject> history = first;
  history.insert(history.end(), second.begin(), second.end());
  SetNow(t + 400 * 86400);
  ReportRequest request;
  request.start = t - 86400;
  request.end = t + 86400;
  const auto expectMerged = [&](const char* what) {
    std::ostringstream whole, fromFiles;
    std::vector<std::vector<TimeDBObject>> histories{history, other};
    WriteReport(request, MergeHistories(histories), whole);
    ASSERT_EQ(WriteReportFromDatabases(request, {a, b}, fromFiles), ReportResult::kWritten);
    EXPECT_EQ(fromFiles.str(), whole.str()) << what;
    EXPECT_LT(whole.str().find("Late"), whole.str().find("Other")) << what;
  };
  expectMerged("cold");
  ASSERT_TRUE(std::filesystem::exists(SummaryNamesPath(a)));
  expectMerged("warm");
  // More appended, and the names kept anew from where they ended, as the
  // file's own summary does.
  const std::vector<TimeDBObject> third = filler(t + 7800 + 256 * 600, kRewriteBatch);
  history.insert(history.end(), third.begin(), third.end());
  std::ofstream(a, std::ios::binary | std::ios::app) << EncodeRecordBatches(third);
  {
    UniqueFd fd(::open(a.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    ASSERT_EQ(::fstat(fd.Get(), &st), 0);
    std::uint64_t skipped = 0;
    WalkSummaryWithKeptNames(fd.Get(), st.st_size, true, t + 300 * 86400, t + 301 * 86400,
                             SummaryNamesPath(a), skipped);
    const std::optional<SummaryNames> kept =
        LoadSummaryNames(SummaryNamesPath(a), fd.Get(), st.st_size, true);
    // Kept anew from the punch out on.
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->spellings, (std::vector<std::string>{"Filler", "Design", "Late"}));
    EXPECT_EQ(kept->heads.back(), t);
  }
  expectMerged("extended");
}

}  // namespace
}  // namespace hr::test
