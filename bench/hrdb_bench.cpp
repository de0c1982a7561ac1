// hrdb beside what it is measured against, in one run:
// - check of 1,000,000 records next to reading the same file once;
// - an import of 100,000 Timewarrior intervals next to `timew export` of
//   the same history (both as programs, each from its own data folder),
//   and of 1,000,000, with hrdb's peak memory;
// - imports of the same 500,000 sessions from Timewarrior's folder,
//   Hamster's database and KTimeTracker's file, with hrdb's peak memory;
// - the detailed report over two databases of 500,000 records each next to
//   one database of the same 1,000,000, and hrreport's peak memory for both;
// - hrdb export of 1,000,000 records next to hrreport's JSON of them.
// The pairs run for seconds each: on a shared machine short runs of the
// report differ by half their time from one run to the next.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
#include <ostream>
#include <streambuf>
#include <string>

#include "bench/bench_scratch.h"
#include "database/history_merge.h"
#include "database/time_database.h"
#include "dbtool/check.h"
#include "dbtool/exports.h"
#include "reports/report_request.h"

namespace {

namespace fs = std::filesystem;

using hr::bench::DiscardBuffer;

struct ScratchView {
  const fs::path& dir;
};
ScratchView Dir() { return {hr::bench::ScratchDir("hrdb")}; }

constexpr std::int32_t kStart = 1451606400;  // 2016-01-01

// `sessions` sessions of 5 minutes every 10, every `stride`-th of them
// taken from `offset` on, so two such files interleave as two machines'.
std::string MakeDatabase(const std::string& name, int sessions, int stride = 1, int offset = 0) {
  const std::string path = (Dir().dir / name).string();
  if (fs::exists(path)) return path;
  hr::TimeDatabase db;
  db.SetFileName(path);
  for (int i = offset; i < sessions; i += stride) {
    const std::int32_t t = kStart + i * 600;
    const std::string project = "Project " + std::to_string(i % 50);
    db.Records().push_back({project, t, hr::kPunchIn, i % 4 ? "" : "a comment"});
    db.Records().push_back({project, t + 300, hr::kPunchOut, ""});
  }
  if (!db.RewriteFile()) std::abort();
  return path;
}

void BM_ReadFileOnce(benchmark::State& state) {
  const std::string path = MakeDatabase("million.hrd", 500000);
  for (auto _ : state) {
    std::size_t records = 0;
    hr::DatabaseHeader header;
    hr::ScanDatabaseFile(path, header, [&](hr::TimeDBObject&&) { ++records; });
    benchmark::DoNotOptimize(records);
  }
  state.counters["records"] = 1000000;
}
BENCHMARK(BM_ReadFileOnce)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_Check(benchmark::State& state) {
  const std::string path = MakeDatabase("million.hrd", 500000);
  for (auto _ : state) {
    const hr::dbtool::CheckResult r = hr::dbtool::CheckDatabase(path, kStart + 400000000);
    if (r.records != 1000000 || !r.Clean()) state.SkipWithError("unexpected verdict");
  }
}
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond)->MinTime(2);

// Runs a program with its output discarded; its exit code.
int RunQuiet(const std::vector<std::string>& args, const std::string& timewDb) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::setenv("TIMEWARRIORDB", timewDb.c_str(), 1);
    ::setenv("TZ", "UTC", 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// `count` intervals in Timewarrior's data folder, as it stores them: 100,000
// of 20 minutes every 30, or a million of 5 every 10 (within 2038).
std::string MakeTimewarriorFolder(int count = 100000) {
  const fs::path folder = Dir().dir / ("timew-" + std::to_string(count));
  if (fs::exists(folder)) return folder.string();
  fs::create_directories(folder / "data");
  std::ofstream(folder / "timewarrior.cfg");
  std::map<std::string, std::ofstream> months;
  const int every = count > 100000 ? 600 : 1800, lasts = count > 100000 ? 300 : 1200;
  for (int i = 0; i < count; ++i) {
    const std::int32_t t = kStart + i * every;
    const std::string start = hr::dbtool::BasicUtcText(t);
    const std::string month = start.substr(0, 4) + "-" + start.substr(4, 2) + ".data";
    auto& out = months[month];
    if (!out.is_open()) out.open(folder / "data" / month);
    out << "inc " << start << " - " << hr::dbtool::BasicUtcText(t + lasts) << " # Project"
        << (i % 50) << "\n";
  }
  return folder.string();
}

// The peak resident memory GNU time wrote for the last run, in kilobytes.
long PeakKilobytes(const std::string& peakFile) {
  std::ifstream in(peakFile);
  long kilobytes = 0;
  in >> kilobytes;
  return kilobytes;
}

bool HaveTimew() { return std::system("command -v timew >/dev/null 2>&1") == 0; }

// hrdb import of 100,000 or 1,000,000 Timewarrior intervals into a new
// file, as a program under GNU time for its peak memory.
void BM_ImportTimewarrior(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string folder = MakeTimewarriorFolder(count);
  const std::string into = (Dir().dir / "imported.hrd").string();
  const std::string peakFile = (Dir().dir / "timew-import.peak").string();
  long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(into);
    state.ResumeTiming();
    if (RunQuiet({"/usr/bin/time", "-f", "%M", "-o", peakFile, HRDB_PATH, "import",
                  "--from=timewarrior", folder, "--into=" + into},
                 folder) != 0) {
      state.SkipWithError("hrdb import failed (is GNU time installed?)");
      break;
    }
    peak = std::max(peak, PeakKilobytes(peakFile));
  }
  state.counters["intervals"] = static_cast<double>(count);
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_ImportTimewarrior)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_TimewExport(benchmark::State& state) {
  if (!HaveTimew()) {
    state.SkipWithError("timew is not installed");
    return;
  }
  const std::string folder = MakeTimewarriorFolder();
  for (auto _ : state) {
    if (RunQuiet({"timew", "export"}, folder) != 0) state.SkipWithError("timew export failed");
  }
  state.counters["intervals"] = 100000;
}
BENCHMARK(BM_TimewExport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same 500,000 sessions of 10 minutes every 15 in each tracker's own
// form: Timewarrior's month files, Hamster's tables, KTimeTracker's
// events under a task tree.
constexpr int kDesktopSessions = 500000;
std::int32_t SessionStart(int i) { return kStart + i * 900; }

std::string LocalText(std::int32_t t, const char* format) {
  const std::time_t time = t;
  std::tm tm{};
  gmtime_r(&time, &tm);  // the runs are in UTC
  char text[32];
  std::strftime(text, sizeof text, format, &tm);
  return text;
}

std::string MakeSameTimewarrior() {
  const fs::path folder = Dir().dir / "same-timew";
  if (fs::exists(folder)) return folder.string();
  fs::create_directories(folder / "data");
  std::map<std::string, std::ofstream> months;
  for (int i = 0; i < kDesktopSessions; ++i) {
    const std::string start = hr::dbtool::BasicUtcText(SessionStart(i));
    auto& out = months[start.substr(0, 4) + "-" + start.substr(4, 2) + ".data"];
    if (!out.is_open()) out.open(folder / "data" / (start.substr(0, 4) + "-" + start.substr(4, 2) + ".data"));
    out << "inc " << start << " - " << hr::dbtool::BasicUtcText(SessionStart(i) + 600)
        << " # Work/Project" << (i % 50) << " \"a note\"\n";
  }
  return folder.string();
}

std::string MakeSameHamster() {
  const std::string path = (Dir().dir / "same-hamster.db").string();
  if (fs::exists(path)) return path;
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  std::string sql =
      "CREATE TABLE activities(id integer primary key, name varchar2(500), work integer, "
      "activity_order integer, deleted integer, category_id integer, search_name varchar2);"
      "CREATE TABLE categories(id integer primary key, name varchar2(500), color_code "
      "varchar2(50), category_order integer, search_name varchar2);"
      "CREATE TABLE tags(id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, name TEXT NOT NULL, "
      "autocomplete BOOL DEFAULT true);"
      "CREATE TABLE fact_tags(fact_id integer, tag_id integer);"
      "CREATE TABLE facts(id integer primary key autoincrement, activity_id integer, "
      "start_time timestamp, end_time timestamp, description varchar2);"
      "INSERT INTO categories(id, name) VALUES (1, 'Work');";
  for (int a = 0; a < 50; ++a) {
    sql += "INSERT INTO activities(id, name, category_id) VALUES (" + std::to_string(a + 1) +
           ", 'Project" + std::to_string(a) + "', 1);";
  }
  sqlite3_exec(db, (sql + "BEGIN").c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO facts VALUES (?, ?, ?, ?, 'a note')", -1, &insert, nullptr);
  for (int i = 0; i < kDesktopSessions; ++i) {
    const std::string start = LocalText(SessionStart(i), "%Y-%m-%d %H:%M:%S");
    const std::string end = LocalText(SessionStart(i) + 600, "%Y-%m-%d %H:%M:%S");
    sqlite3_bind_int(insert, 1, i + 1);
    sqlite3_bind_int(insert, 2, i % 50 + 1);
    sqlite3_bind_text(insert, 3, start.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, end.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return path;
}

std::string MakeSameKtimetracker() {
  const std::string path = (Dir().dir / "same-ktimetracker.ics").string();
  if (fs::exists(path)) return path;
  std::ofstream out(path);
  out << "BEGIN:VCALENDAR\r\nPRODID:-//K Desktop Environment//NONSGML libkcal 4.3//EN\r\n"
         "VERSION:2.0\r\nBEGIN:VTODO\r\nUID:work\r\nSUMMARY:Work\r\nEND:VTODO\r\n";
  for (int a = 0; a < 50; ++a) {
    out << "BEGIN:VTODO\r\nUID:p" << a << "\r\nSUMMARY:Project" << a
        << "\r\nRELATED-TO:work\r\nEND:VTODO\r\n";
  }
  for (int i = 0; i < kDesktopSessions; ++i) {
    // As KTimeTracker writes them: floating local time.
    out << "BEGIN:VEVENT\r\nDTSTAMP:20260101T000000Z\r\nX-KDE-ktimetracker-duration:600\r\n"
           "UID:event-" << i << "\r\nSUMMARY:Project" << (i % 50)
        << "\r\nDESCRIPTION:a note\r\nCATEGORIES:KTimeTracker\r\nRELATED-TO:p" << (i % 50)
        << "\r\nDTSTART:" << LocalText(SessionStart(i), "%Y%m%dT%H%M%S")
        << "\r\nDTEND:" << LocalText(SessionStart(i) + 600, "%Y%m%dT%H%M%S")
        << "\r\nTRANSP:OPAQUE\r\nEND:VEVENT\r\n";
  }
  out << "END:VCALENDAR\r\n";
  return path;
}

// hrdb import of the same sessions from each tracker, into a new file, as
// a program under GNU time for its peak memory.
void BM_ImportSameSessions(benchmark::State& state) {
  static const char* const kFormats[] = {"timewarrior", "hamster", "ktimetracker"};
  const std::string format = kFormats[state.range(0)];
  const std::string source = state.range(0) == 0   ? MakeSameTimewarrior()
                             : state.range(0) == 1 ? MakeSameHamster()
                                                   : MakeSameKtimetracker();
  const std::string into = (Dir().dir / "same.hrd").string();
  const std::string peakFile = (Dir().dir / "import.peak").string();
  long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(into);
    state.ResumeTiming();
    if (RunQuiet({"/usr/bin/time", "-f", "%M", "-o", peakFile, HRDB_PATH, "import",
                  "--from=" + format, source, "--into=" + into},
                 "") != 0) {
      state.SkipWithError("hrdb import failed (is GNU time installed?)");
      break;
    }
    std::ifstream in(peakFile);
    long kilobytes = 0;
    in >> kilobytes;
    peak = std::max(peak, kilobytes);
  }
  state.SetLabel(format);
  state.counters["sessions"] = kDesktopSessions;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_ImportSameSessions)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

hr::ReportRequest DetailedReport() {
  hr::ReportRequest request;
  request.kind = hr::ReportKind::kDetailed;
  request.start = kStart;
  request.end = INT32_MAX;
  return request;
}

void BM_ReportOneDatabase(benchmark::State& state) {
  const std::string path = MakeDatabase("million.hrd", 500000);
  DiscardBuffer discard;
  std::ostream out(&discard);
  for (auto _ : state) {
    hr::TimeDatabase db;
    db.SetFileName(path);
    if (hr::WriteReportFromDatabase(DetailedReport(), db, out) != hr::ReportResult::kWritten) {
      state.SkipWithError("report failed");
    }
  }
}
BENCHMARK(BM_ReportOneDatabase)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_ReportTwoDatabases(benchmark::State& state) {
  // The same sessions, every other one on the second machine.
  const std::vector<std::string> paths = {MakeDatabase("even.hrd", 500000, 2, 0),
                                          MakeDatabase("odd.hrd", 500000, 2, 1)};
  DiscardBuffer discard;
  std::ostream out(&discard);
  for (auto _ : state) {
    if (hr::WriteReportFromDatabases(DetailedReport(), paths, out) !=
        hr::ReportResult::kWritten) {
      state.SkipWithError("report failed");
    }
  }
}
BENCHMARK(BM_ReportTwoDatabases)->Unit(benchmark::kMillisecond)->MinTime(3);

// hrreport's peak resident memory (GNU time) for the detailed report over
// one database of 1,000,000 records or two of 500,000: reading both files
// at once keeps it flat.
void BM_HrreportPeak(benchmark::State& state) {
  std::vector<std::string> args = {"/usr/bin/time", "-f", "%M", "-o"};
  const std::string peakFile = (Dir().dir / "hrreport.peak").string();
  const std::string report = (Dir().dir / "hrreport.report").string();
  args.insert(args.end(), {peakFile, HRREPORT_PATH, "--type=detailed", "--from=2016-01-01",
                           "--to=2030-12-31", "--output=" + report});
  if (state.range(0) == 1) {
    args.insert(args.end(), {"--db", MakeDatabase("million.hrd", 500000)});
  } else {
    args.insert(args.end(), {"--db", MakeDatabase("even.hrd", 500000, 2, 0), "--db",
                             MakeDatabase("odd.hrd", 500000, 2, 1)});
  }
  long peak = 0;
  for (auto _ : state) {
    if (RunQuiet(args, "") != 0) {
      state.SkipWithError("hrreport did not run (is GNU time installed?)");
      break;
    }
    std::ifstream in(peakFile);
    long kilobytes = 0;
    in >> kilobytes;
    peak = std::max(peak, kilobytes);
  }
  fs::remove(peakFile);
  fs::remove(report);
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_HrreportPeak)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

// hrdb export --to=timewarrior of 1,000,000 records (500,000 sessions)
// beside hrreport --format=json of the same range (Arg 0 and 1), each as a
// program under GNU time for its peak memory: the export is streamed, so
// it stays flat and about as fast as the report.
void BM_ExportBesideJsonReport(benchmark::State& state) {
  const std::string peakFile = (Dir().dir / "export.peak").string();
  const std::string output = (Dir().dir / "export.out").string();
  const std::string db = MakeDatabase("million.hrd", 500000);
  std::vector<std::string> args = {"/usr/bin/time", "-f", "%M", "-o", peakFile};
  if (state.range(0) == 0) {
    args.insert(args.end(), {HRDB_PATH, "export", "--to=timewarrior", db, "--output=" + output});
  } else {
    args.insert(args.end(), {HRREPORT_PATH, "--type=detailed", "--format=json",
                             "--from=2016-01-01", "--to=2030-12-31", "--db", db,
                             "--output=" + output});
  }
  long peak = 0;
  for (auto _ : state) {
    // hrdb exits 1 for problems it names; both write their file.
    if (RunQuiet(args, "") > 1) {
      state.SkipWithError("the program did not run (is GNU time installed?)");
      break;
    }
    std::ifstream in(peakFile);
    long kilobytes = 0;
    in >> kilobytes;
    peak = std::max(peak, kilobytes);
  }
  fs::remove(peakFile);
  fs::remove(output);
  state.SetLabel(state.range(0) == 0 ? "hrdb export --to=timewarrior" : "hrreport --format=json");
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_ExportBesideJsonReport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The merge alone, on the records of both files loaded once.
void BM_MergeTwoHistories(benchmark::State& state) {
  std::vector<std::vector<hr::TimeDBObject>> loaded;
  for (const std::string& path :
       {MakeDatabase("even.hrd", 500000, 2, 0), MakeDatabase("odd.hrd", 500000, 2, 1)}) {
    hr::TimeDatabase db;
    db.SetFileName(path);
    db.LoadRecords();
    loaded.push_back(std::move(db.Records()));
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::vector<hr::TimeDBObject>> histories = loaded;
    state.ResumeTiming();
    benchmark::DoNotOptimize(hr::MergeHistories(histories).size());
  }
}
BENCHMARK(BM_MergeTwoHistories)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
