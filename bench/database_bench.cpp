// Cost of the database's file operations as the history grows.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/time_database.h"

namespace {

std::string MakeDatabase(int records) {
  std::string path =
      (std::filesystem::temp_directory_path() / ("hrbench-" + std::to_string(records) + ".hrd"))
          .string();
  hr::TimeDatabase db;
  db.SetFileName(path);
  for (int i = 0; i < records; ++i) {
    db.Records().push_back({"Project " + std::to_string(i % 200), 700000000 + i * 600,
                            static_cast<std::int16_t>(i % 2 == 0), i % 7 ? "" : "a comment"});
  }
  db.RewriteFile();
  return path;
}

void BM_AppendRecord(benchmark::State& state) {
  std::string path = MakeDatabase(static_cast<int>(state.range(0)));
  hr::TimeDatabase db;
  db.SetFileName(path);
  for (auto _ : state) {
    benchmark::DoNotOptimize(db.AppendRecord({"Alpha", 900000000, hr::kPunchIn, ""}, false));
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_AppendRecord)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_LoadRecords(benchmark::State& state) {
  std::string path = MakeDatabase(1000000);
  hr::TimeDatabase db;
  db.SetFileName(path);
  for (auto _ : state) {
    db.LoadRecords();
    benchmark::DoNotOptimize(db.Records().size());
    db.FreeRecords();
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadRecords)->Unit(benchmark::kMillisecond);

// The floor: reading the same bytes and nothing else.
void BM_PlainRead(benchmark::State& state) {
  std::string path = MakeDatabase(1000000);
  std::string buffer(64 * 1024, '\0');
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t total = 0;
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += n;
    ::close(fd);
    benchmark::DoNotOptimize(total);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
