// Each report over ten years of punches (about 100,000 records, 200
// projects) for the whole range: the one-pass walks next to the plain walks
// per project and per day. Twenty years show how each grows with the
// history. Loading the records is part of every report and is measured alone
// as the floor.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>

#include "database/time_database.h"
#include "database/time_text.h"
#include "reports/report_request.h"
#include "tests/reports/reference_walk.h"

namespace {

// Counts what a report writes and keeps nothing, so the figures are the
// writers' own and not a disk's.
class DiscardBuffer : public std::streambuf {
 public:
  std::size_t written = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    written += static_cast<std::size_t>(n);
    return n;
  }
  int_type overflow(int_type c) override {
    ++written;
    return traits_type::not_eof(c);
  }
};

struct History {
  std::string path;
  std::int32_t start = 0;
  std::int32_t end = 0;
  std::size_t records = 0;
};

// Working days of about 14 sessions between 7 a.m. and the evening, now and
// then one over midnight, from 2016 on. `disordered` swaps one record in a
// hundred with the next, so the times are no longer ascending.
const History& Years(int years, bool disordered = false) {
  // The files go when the program ends.
  static struct Made : std::map<int, History> {
    ~Made() {
      for (const auto& [years, history] : *this) std::filesystem::remove(history.path);
    }
  } made;
  const int key = disordered ? -years : years;
  auto found = made.find(key);
  if (found != made.end()) return found->second;
  ::setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  ::tzset();
  History h;
  h.path =
      (std::filesystem::temp_directory_path() / ("hrbench-reports-" + std::to_string(key) + ".hrd"))
          .string();
  h.start = *hr::MakePunchTime(16, 1, 1, 0, 0, 0);
  h.end = *hr::MakePunchTime(15 + years, 12, 31, 23, 59, 59);
  std::mt19937 rng(20160101);
  hr::TimeDatabase db;
  db.SetFileName(h.path);
  auto& records = db.Records();
  for (std::int32_t day = h.start; day < h.end; day += 86400) {
    std::int32_t t = day + 7 * 3600 + static_cast<std::int32_t>(rng() % 3600);
    const int sessions = 13 + static_cast<int>(rng() % 2);
    for (int i = 0; i < sessions; ++i) {
      const std::string project = "Project " + std::to_string(rng() % 200);
      records.push_back({project, t, hr::kPunchIn, rng() % 4 ? "" : "a comment"});
      t += 300 + static_cast<std::int32_t>(rng() % 2700);
      if (i + 1 == sessions && rng() % 20 == 0) t += 6 * 3600;  // over midnight
      records.push_back({project, t, hr::kPunchOut, ""});
      t += static_cast<std::int32_t>(rng() % 600);
    }
  }
  if (disordered) {
    for (std::size_t n = records.size() / 100; n-- > 0;) {
      const std::size_t i = rng() % (records.size() - 1);
      std::swap(records[i], records[i + 1]);
    }
  }
  h.records = records.size();
  db.RewriteFile();
  return made.emplace(key, h).first->second;
}

// Each iteration loads the records, as every report does, and writes the
// report by the writers' walk or the reference walk.
void RunReport(benchmark::State& state, hr::ReportKind kind, hr::test::ReportWalk walk,
               bool disordered = false) {
  const History& h = Years(static_cast<int>(state.range(0)), disordered);
  hr::TimeDatabase db;
  db.SetFileName(h.path);
  DiscardBuffer buffer;
  std::ostream out(&buffer);
  hr::ReportRequest request;
  request.kind = kind;
  request.start = h.start;
  request.end = h.end;
  request.format = hr::ReportFormat::kText;
  for (auto _ : state) {
    bool read = false;
    if (walk == hr::test::ReportWalk::kFast) {
      read = hr::WriteReportFromDatabase(request, db, out) == hr::ReportResult::kWritten;
    } else {
      hr::WriteReportHeading(request, out);
      read = db.LoadRecords();
      if (read) hr::test::WriteReferenceBody(request, db.Records(), out);
      db.FreeRecords();
    }
    if (!read) state.SkipWithError("database not readable");
  }
  state.counters["records"] = static_cast<double>(h.records);
  state.counters["bytes"] = static_cast<double>(buffer.written / state.iterations());
}

void BM_LoadRecords(benchmark::State& state) {
  const History& h = Years(static_cast<int>(state.range(0)));
  hr::TimeDatabase db;
  db.SetFileName(h.path);
  for (auto _ : state) {
    db.LoadRecords();
    benchmark::DoNotOptimize(db.Records().data());
    db.FreeRecords();
  }
  state.counters["records"] = static_cast<double>(h.records);
}
BENCHMARK(BM_LoadRecords)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

using hr::ReportKind;
using hr::test::ReportWalk;

void BM_DetailedReport(benchmark::State& state) {
  RunReport(state, ReportKind::kDetailed, ReportWalk::kFast);
}
BENCHMARK(BM_DetailedReport)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_ProjectSummary_Fast(benchmark::State& state) {
  RunReport(state, ReportKind::kSummary, ReportWalk::kFast);
}
BENCHMARK(BM_ProjectSummary_Fast)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_ProjectSummary_Plain(benchmark::State& state) {
  RunReport(state, ReportKind::kSummary, ReportWalk::kPlain);
}
BENCHMARK(BM_ProjectSummary_Plain)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_DailySummary_Fast(benchmark::State& state) {
  RunReport(state, ReportKind::kDaily, ReportWalk::kFast);
}
BENCHMARK(BM_DailySummary_Fast)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_DailySummary_Plain(benchmark::State& state) {
  RunReport(state, ReportKind::kDaily, ReportWalk::kPlain);
}
BENCHMARK(BM_DailySummary_Plain)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// Times out of order take the fast walk's other path; the summary's walk is
// the same for any order.
void BM_DailySummary_Fast_Disordered(benchmark::State& state) {
  RunReport(state, ReportKind::kDaily, ReportWalk::kFast, true);
}
BENCHMARK(BM_DailySummary_Fast_Disordered)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_DailySummary_Plain_Disordered(benchmark::State& state) {
  RunReport(state, ReportKind::kDaily, ReportWalk::kPlain, true);
}
BENCHMARK(BM_DailySummary_Plain_Disordered)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
