// The reports of the last month over two databases, each machine's sessions
// every other one of the history, beside the reports over one database of
// the same history: 2 x 50,000 beside 100,000 records, 2 x 500,000 beside
// 1,000,000 and 2 x 5,000,000 beside 10,000,000, built by punching (a batch
// per record). The summary, the daily summary and the detailed text; the
// summary of one file is the second run's, with the names it keeps.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_history.h"
#include "bench/bench_scratch.h"
#include "database/time_database.h"
#include "database/time_text.h"
#include "reports/report_request.h"

namespace {

using hr::ReportKind;

struct Files {
  std::string whole;                // every record
  std::vector<std::string> halves;  // every other session each
  std::int32_t lastMonthStart = 0, lastMonthEnd = 0;
};

// The history of bench_history.h written as it is made, a record at a
// time, so ten million records need not be held at once.
const Files& MakeFiles(std::size_t count) {
  static std::map<std::size_t, Files> made;
  auto found = made.find(count);
  if (found != made.end()) return found->second;
  hr::bench::UseBenchZone();
  const std::filesystem::path& dir = hr::bench::ScratchDir("multi-file");
  // The names a summary keeps go with the scratch folder.
  ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  Files files;
  files.whole = (dir / (std::to_string(count) + ".hrd")).string();
  const std::string header("\x12\x00\x00\x00\x00\x00\x00\x00", 8);
  std::ofstream whole(files.whole, std::ios::binary | std::ios::trunc);
  std::ofstream halves[2];
  whole << header;
  for (int i = 0; i < 2; ++i) {
    files.halves.push_back(
        (dir / (std::to_string(count) + "-" + std::to_string(i) + ".hrd")).string());
    halves[i].open(files.halves.back(), std::ios::binary | std::ios::trunc);
    halves[i] << header;
  }
  std::mt19937 rng(19920101);
  std::size_t records = 0, sessions = 0;
  std::int32_t last = 0;
  const auto put = [&](const hr::TimeDBObject& record) {
    const std::string bytes = hr::EncodeRecordBatches({record});
    whole << bytes;
    halves[sessions % 2] << bytes;
    last = record.time;
    ++records;
  };
  // Ten million records of such days would pass the last time a punch
  // can hold: there the days hold ten times the sessions, a tenth as long.
  const int perDay = count > 2000000 ? 400 : 40;
  const std::int32_t scale = count > 2000000 ? 10 : 1;
  for (std::int32_t day = *hr::MakePunchTime(92, 1, 1, 0, 0, 0); records < count; day += 86400) {
    std::int32_t t = day + 6 * 3600 + static_cast<std::int32_t>(rng() % 1800);
    for (int i = 0; i < perDay && records < count; ++i, ++sessions) {
      const std::string project = "Project " + std::to_string(rng() % 200);
      put({project, t, hr::kPunchIn, rng() % 20 ? "" : "a comment"});
      t += (300 + static_cast<std::int32_t>(rng() % 900)) / scale;
      if (records < count) put({project, t, hr::kPunchOut, ""});
      t += static_cast<std::int32_t>(rng() % 300) / scale;
    }
  }
  // The last whole month before the last record's.
  const hr::LocalParts end = hr::ToLocal(last);
  const int year = end.month == 1 ? end.year - 1 : end.year;
  const int month = end.month == 1 ? 12 : end.month - 1;
  files.lastMonthStart = *hr::MakePunchTimeOfYear(year, month, 1, 0, 0, 0);
  files.lastMonthEnd = *hr::MakePunchTimeOfYear(end.year, end.month, 1, 0, 0, 0) - 1;
  return made.emplace(count, files).first->second;
}

// Arg 0: the records in all; Arg 1: the kind (0 summary, 1 daily, 2
// detailed); Arg 2: 1 for one file, 2 for two.
void BM_LastMonth(benchmark::State& state) {
  const Files& files = MakeFiles(static_cast<std::size_t>(state.range(0)));
  static const ReportKind kKinds[] = {ReportKind::kSummary, ReportKind::kDaily,
                                      ReportKind::kDetailed};
  hr::ReportRequest request;
  request.kind = kKinds[state.range(1)];
  request.start = files.lastMonthStart;
  request.end = files.lastMonthEnd;
  const bool two = state.range(2) == 2;
  hr::TimeDatabase db;
  db.SetFileName(files.whole);
  hr::bench::DiscardBuffer buffer;
  std::ostream out(&buffer);
  for (auto _ : state) {
    const hr::ReportResult result = two ? hr::WriteReportFromDatabases(request, files.halves, out)
                                        : hr::WriteReportFromDatabase(request, db, out);
    if (result != hr::ReportResult::kWritten) state.SkipWithError("database not readable");
  }
  static const char* const kNames[] = {"summary", "daily", "detailed"};
  state.SetLabel(std::string(kNames[state.range(1)]) + (two ? ", two files" : ", one file"));
}
BENCHMARK(BM_LastMonth)
    ->ArgsProduct({{100000, 1000000, 10000000}, {0, 1, 2}, {1, 2}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
