// Each report on histories of 100,000 and 1,000,000 records in both shapes
// of file, for the whole range and for one month, in every format; the
// week timesheet of one week, the balance of one month and the HTML pages
// of a month beside the text of the same month at 1,000,000 records; the
// writers' one-pass walks next to the plain walks per project and per day;
// and the peak memory of hrreport itself; the summary of one month on dense
// histories of up to 10,000,000 records, with and without the names kept by
// an earlier run. Loading every record, which the reports no longer do, is
// measured alone for comparison.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "bench/bench_history.h"
#include "bench/bench_scratch.h"
#include "database/time_database.h"
#include "database/time_text.h"
#include "reports/calendar.h"
#include "reports/report_request.h"
#include "reports/summary_cache.h"
#include "tests/reports/reference_walk.h"

// POSIX leaves the declaration of environ to the program; BM_Hrreport hands it on so that the
// child runs with this process's environment.
extern char** environ;

namespace {

using hr::ReportFormat;
using hr::ReportKind;
using hr::bench::History;
using hr::bench::Shape;
using hr::test::ReportWalk;

// Counts what a report writes and keeps nothing, so the figures are the
// writers' own and not a disk's.
class DiscardBuffer : public std::streambuf {
 public:
  std::size_t written = 0;

 protected:
  // No put area is ever set, so blocks of characters arrive here and single ones in overflow; both
  // must count. Returning n reports the whole block as taken, since a smaller number would put the
  // stream into an error state.
  std::streamsize xsputn(const char*, std::streamsize n) override {
    written += static_cast<std::size_t>(n);
    return n;
  }
  int_type overflow(int_type c) override {
    ++written;
    // The result must differ from eof, which the stream would take for a failed write.
    return traits_type::not_eof(c);
  }
};

enum class Range { kWhole, kMonth, kWeek };

// The whole history, or the last whole month or week (Monday to Sunday)
// of it.
void SetRange(const History& h, Range range, hr::ReportRequest& request) {
  request.start = h.first;
  request.end = h.last;
  if (range == Range::kWhole) return;
  if (range == Range::kWeek) {
    const std::int64_t monday = hr::WeekStartOf(hr::LocalDayOf(h.last), 1) - 7;
    request.start = static_cast<std::int32_t>(hr::LocalMidnight(monday));
    request.end = static_cast<std::int32_t>(hr::LocalMidnight(monday + 7) - 1);
    return;
  }
  hr::LocalParts last = hr::ToLocal(h.last);
  int year = last.year, month = last.month - 1;
  if (month == 0) {
    month = 12;
    --year;
  }
  request.start = *hr::MakePunchTimeOfYear(year, month, 1, 0, 0, 0);
  request.end = *hr::MakePunchTimeOfYear(last.year, last.month, 1, 0, 0, 0) - 1;
}

struct Options {
  ReportKind kind;
  ReportFormat format;
  Range range;
  std::size_t records;
  Shape shape;
  ReportWalk walk = ReportWalk::kFast;
  bool toFile = false;
  int roundMinutes = 0;
};

void RunReport(benchmark::State& state, Options o) {
  const History& h = hr::bench::MakeHistory(o.records, o.shape);
  hr::TimeDatabase db;
  db.SetFileName(h.path);
  DiscardBuffer buffer;
  std::ostream discard(&buffer);
  const std::string outPath = h.path + ".report";
  hr::ReportRequest request;
  request.kind = o.kind;
  request.format = o.format;
  SetRange(h, o.range, request);
  // A working week's targets, so the balance has something to count against.
  for (int day = 1; day <= 5; ++day) request.targets.day[day] = 8 * 3600;
  request.rounding.minutes = o.roundMinutes;
  std::size_t bytes = 0;
  for (auto _ : state) {
    bool read = false;
    std::ofstream file;
    if (o.toFile) file.open(outPath, std::ios::binary | std::ios::trunc);
    std::ostream& out = o.toFile ? static_cast<std::ostream&>(file) : discard;
    if (o.walk == ReportWalk::kFast) {
      read = hr::WriteReportFromDatabase(request, db, out) == hr::ReportResult::kWritten;
    } else {
      hr::WriteReportHeading(request, out);
      read = db.LoadRecords();
      if (read) hr::test::WriteReferenceBody(request, db.Records(), out);
      db.FreeRecords();
    }
    if (o.toFile) {
      file.close();
      bytes = std::filesystem::file_size(outPath);
    }
    if (!read) state.SkipWithError("database not readable");
  }
  std::filesystem::remove(outPath);
  state.counters["records"] = static_cast<double>(h.records);
  state.counters["bytes"] =
      static_cast<double>(o.toFile ? bytes : buffer.written / state.iterations());
}

// One record in a hundred swapped with the next, so the times no longer
// ascend: the daily summary reads such a file whole.
void BM_DailyDisordered(benchmark::State& state, ReportWalk walk) {
  // A function-local static is built once per process, on the first call, so repeated calls and
  // both walks read the same disordered file.
  static const std::string path = [] {
    std::vector<hr::TimeDBObject> records = hr::bench::HistoryRecords(100000);
    // The fixed seed gives the same swaps in every run, which keeps results comparable.
    std::mt19937 rng(7);
    // For 100,000 records this makes 1,000 swaps. The index stays at or below 99,998, so its
    // neighbour i + 1 is still a valid element.
    for (std::size_t n = records.size() / 100; n-- > 0;) {
      const std::size_t i = rng() % (records.size() - 1);
      std::swap(records[i], records[i + 1]);
    }
    hr::TimeDatabase db;
    db.SetFileName((std::filesystem::temp_directory_path() / "hrbench-disordered.hrd").string());
    db.Records() = std::move(records);
    db.RewriteFile();
    return db.FileName();
  }();
  hr::TimeDatabase db;
  db.SetFileName(path);
  DiscardBuffer buffer;
  std::ostream out(&buffer);
  hr::ReportRequest request;
  request.kind = ReportKind::kDaily;
  // Both walks get the same fixed range, so their times and byte counts can be compared directly.
  request.start = *hr::MakePunchTimeOfYear(1992, 1, 1, 0, 0, 0);
  request.end = *hr::MakePunchTimeOfYear(1996, 12, 31, 23, 59, 59);
  for (auto _ : state) {
    if (walk == ReportWalk::kFast) {
      hr::WriteReportFromDatabase(request, db, out);
    } else {
      hr::WriteReportHeading(request, out);
      db.LoadRecords();
      hr::test::WriteReferenceBody(request, db.Records(), out);
      db.FreeRecords();
    }
  }
  state.counters["bytes"] = static_cast<double>(buffer.written / state.iterations());
}

// The summary of the last month on the dense histories, whose last month
// holds as many records at every size: with the names kept by the run
// before (warm) and with none kept (cold, a walk of every record).
void BM_MonthSummary(benchmark::State& state, std::size_t records, Shape shape, bool warm) {
  const History& h = hr::bench::MakeDenseHistory(records, shape, hr::bench::ScratchDir("reports"));
  hr::TimeDatabase db;
  db.SetFileName(h.path);
  DiscardBuffer buffer;
  std::ostream out(&buffer);
  hr::ReportRequest request;
  request.kind = ReportKind::kSummary;
  SetRange(h, Range::kMonth, request);
  const std::string kept = hr::SummaryNamesPath(h.path);
  std::filesystem::remove(kept);
  if (warm) hr::WriteReportFromDatabase(request, db, out);
  buffer.written = 0;
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      std::filesystem::remove(kept);
      state.ResumeTiming();
    }
    if (hr::WriteReportFromDatabase(request, db, out) != hr::ReportResult::kWritten) {
      state.SkipWithError("database not readable");
    }
  }
  state.counters["records"] = static_cast<double>(h.records);
  state.counters["bytes"] = static_cast<double>(buffer.written / state.iterations());
}

// The baseline for the reports: each iteration loads the full history and frees it again, so the
// release of the memory is timed too.
void BM_LoadRecords(benchmark::State& state, std::size_t records, Shape shape) {
  const History& h = hr::bench::MakeHistory(records, shape);
  hr::TimeDatabase db;
  db.SetFileName(h.path);
  for (auto _ : state) {
    db.LoadRecords();
    // Keeps the compiler from treating the loaded records as unused.
    benchmark::DoNotOptimize(db.Records().data());
    db.FreeRecords();
  }
  state.counters["records"] = static_cast<double>(h.records);
}

// hrreport as a user runs it, program start included; its peak resident
// memory as GNU time reports it (a child spawned from this large process
// would count this process's memory as its own until its exec).
void BM_Hrreport(benchmark::State& state, const char* type, const char* format, std::size_t records,
                 Shape shape, Range range) {
  const History& h = hr::bench::MakeHistory(records, shape);
  hr::ReportRequest dates;
  SetRange(h, range, dates);
  const std::string program =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "hrreport").string();
  const std::string peakFile = h.path + ".peak";
  std::vector<std::string> args = {"/usr/bin/time",
                                   "-f",
                                   "%M",
                                   "-o",
                                   peakFile,
                                   program,
                                   "--db",
                                   h.path,
                                   std::string("--type=") + type,
                                   std::string("--format=") + format,
                                   "--from=" + hr::DateText(dates.start, "%Y-%m-%d"),
                                   "--to=" + hr::DateText(dates.end, "%Y-%m-%d"),
                                   "--output=" + h.path + ".report"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  long peak = 0;
  for (auto _ : state) {
    pid_t pid;
    int status = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
        ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("hrreport did not run (is GNU time installed?)");
      break;
    }
    std::ifstream in(peakFile);
    long kilobytes = 0;
    in >> kilobytes;
    peak = std::max(peak, kilobytes);
  }
  std::filesystem::remove(h.path + ".report");
  std::filesystem::remove(peakFile);
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  hr::bench::UseBenchZone();
  // The summary's kept names, of this process and of the hrreport it runs,
  // in the run's own folder.
  ::setenv("XDG_CACHE_HOME", (hr::bench::ScratchDir("reports") / "cache").c_str(), 1);
  struct Kind {
    const char* name;
    ReportKind kind;
    ReportFormat format;
  };
  const Kind kinds[] = {{"summary/text", ReportKind::kSummary, ReportFormat::kText},
                        {"summary/json", ReportKind::kSummary, ReportFormat::kJson},
                        {"daily/text", ReportKind::kDaily, ReportFormat::kText},
                        {"daily/json", ReportKind::kDaily, ReportFormat::kJson},
                        {"detailed/text", ReportKind::kDetailed, ReportFormat::kText},
                        {"detailed/csv", ReportKind::kDetailed, ReportFormat::kCsv},
                        {"detailed/json", ReportKind::kDetailed, ReportFormat::kJson}};
  for (Shape shape : {Shape::kPunched, Shape::kRewritten}) {
    for (std::size_t records : {std::size_t{100000}, std::size_t{1000000}}) {
      const std::string tail = hr::bench::Tail(records, shape);
      benchmark::RegisterBenchmark(("LoadRecords" + tail).c_str(), BM_LoadRecords, records, shape)
          ->Unit(benchmark::kMillisecond);
      for (const Kind& k : kinds) {
        for (Range range : {Range::kWhole, Range::kMonth}) {
          const std::string name = std::string("Report/") + k.name +
                                   (range == Range::kWhole ? "/whole" : "/month") + tail;
          benchmark::RegisterBenchmark(name.c_str(), RunReport,
                                       Options{k.kind, k.format, range, records, shape})
              ->Unit(benchmark::kMillisecond);
        }
      }
      for (const Kind& k : {kinds[4], kinds[5]}) {
        benchmark::RegisterBenchmark(
            (std::string("Report/") + k.name + "/whole/file" + tail).c_str(), RunReport,
            Options{k.kind, k.format, Range::kWhole, records, shape, ReportWalk::kFast, true})
            ->Unit(benchmark::kMillisecond);
      }
    }
    for (const char* type : {"summary", "daily", "detailed"}) {
      for (const char* format : {"text", "json"}) {
        benchmark::RegisterBenchmark((std::string("Hrreport/") + type + "/" + format +
                                      "/whole/1000000/" + hr::bench::ShapeName(shape))
                                         .c_str(),
                                     BM_Hrreport, type, format, std::size_t{1000000}, shape,
                                     Range::kWhole)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  // The later kinds where a user runs them: a week, a month; HTML of a
  // month beside the text of that month.
  const struct {
    const char* name;
    ReportKind kind;
    ReportFormat format;
    Range range;
    int roundMinutes;
  } later[] = {
      {"week/text/week", ReportKind::kWeek, ReportFormat::kText, Range::kWeek, 0},
      {"week/text/week/round15", ReportKind::kWeek, ReportFormat::kText, Range::kWeek, 15},
      {"week/html/week", ReportKind::kWeek, ReportFormat::kHtml, Range::kWeek, 0},
      {"balance/text/month", ReportKind::kBalance, ReportFormat::kText, Range::kMonth, 0},
      {"balance/html/month", ReportKind::kBalance, ReportFormat::kHtml, Range::kMonth, 0},
      {"week/text/month", ReportKind::kWeek, ReportFormat::kText, Range::kMonth, 0},
      {"week/html/month", ReportKind::kWeek, ReportFormat::kHtml, Range::kMonth, 0},
      {"daily/html/month", ReportKind::kDaily, ReportFormat::kHtml, Range::kMonth, 0},
      {"summary/html/month", ReportKind::kSummary, ReportFormat::kHtml, Range::kMonth, 0},
      {"detailed/html/month", ReportKind::kDetailed, ReportFormat::kHtml, Range::kMonth, 0},
  };
  for (Shape shape : {Shape::kPunched, Shape::kRewritten}) {
    for (const auto& l : later) {
      Options options{l.kind, l.format, l.range, 1000000, shape};
      options.roundMinutes = l.roundMinutes;
      benchmark::RegisterBenchmark(
          (std::string("Report/") + l.name + hr::bench::Tail(1000000, shape)).c_str(), RunReport,
          options)
          ->Unit(benchmark::kMillisecond);
    }
    for (const auto& [type, format] : {std::pair{"week", "text"}, std::pair{"balance", "text"},
                                       std::pair{"daily", "html"}, std::pair{"week", "html"}}) {
      for (Range range : {Range::kWhole, Range::kMonth}) {
        benchmark::RegisterBenchmark(
            (std::string("Hrreport/") + type + "/" + format +
             (range == Range::kWhole ? "/whole/1000000/" : "/month/1000000/") +
             hr::bench::ShapeName(shape))
                .c_str(),
            BM_Hrreport, type, format, std::size_t{1000000}, shape, range)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  // The reference walks, a pass over the records per project and per day.
  for (const Kind& k : {kinds[0], kinds[2]}) {
    benchmark::RegisterBenchmark((std::string("Plain/") + k.name + "/whole/100000").c_str(),
                                 RunReport,
                                 Options{k.kind, k.format, Range::kWhole, 100000,
                                         Shape::kRewritten, ReportWalk::kPlain})
        ->Unit(benchmark::kMillisecond);
  }
  for (Shape shape : {Shape::kPunched, Shape::kRewritten}) {
    for (std::size_t records : {std::size_t{100000}, std::size_t{1000000}, std::size_t{10000000}}) {
      for (bool warm : {false, true}) {
        benchmark::RegisterBenchmark(
            ("MonthSummary" + hr::bench::Tail(records, shape) + (warm ? "/warm" : "/cold")).c_str(),
            BM_MonthSummary, records, shape, warm)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  benchmark::RegisterBenchmark("Disordered/daily/text/100000/fast", BM_DailyDisordered,
                               ReportWalk::kFast)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Disordered/daily/text/100000/plain", BM_DailyDisordered,
                               ReportWalk::kPlain)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
