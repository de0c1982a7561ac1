// Cost of the database's file operations on histories of 1,000 and
// 1,000,000 records in both shapes of file: a punch (the append with its
// boundary check), the last record as every punch state read finds it,
// and loading every record against a plain read of the same bytes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/bench_history.h"

namespace {

using hr::bench::Shape;

std::string CopyOf(std::size_t records, Shape shape) {
  const std::string path = (std::filesystem::temp_directory_path() / "hrbench-db.hrd").string();
  std::filesystem::copy_file(hr::bench::MakeHistory(records, shape).path, path,
                             std::filesystem::copy_options::overwrite_existing);
  return path;
}

void BM_AppendRecord(benchmark::State& state, std::size_t records, Shape shape) {
  const std::string path = CopyOf(records, shape);
  for (auto _ : state) {
    // A new object each time, as each hrdos run is: the boundary check runs.
    hr::TimeDatabase db;
    db.SetFileName(path);
    benchmark::DoNotOptimize(db.AppendRecord({"Alpha", 1800000000, hr::kPunchIn, ""}, false));
  }
  std::filesystem::remove(path);
}

void BM_ReadLastRecord(benchmark::State& state, std::size_t records, Shape shape) {
  const hr::bench::History& h = hr::bench::MakeHistory(records, shape);
  hr::TimeDatabase db;
  db.SetFileName(h.path);
  hr::TimeDBObject last;
  bool any = false;
  for (auto _ : state) {
    db.ReadLastRecord(last, any);
    benchmark::DoNotOptimize(last.time);
  }
}

void BM_LoadRecords(benchmark::State& state, std::size_t records, Shape shape) {
  const hr::bench::History& h = hr::bench::MakeHistory(records, shape);
  hr::TimeDatabase db;
  db.SetFileName(h.path);
  for (auto _ : state) {
    db.LoadRecords();
    benchmark::DoNotOptimize(db.Records().size());
    db.FreeRecords();
  }
}

// The floor: reading the same bytes and nothing else.
void BM_PlainRead(benchmark::State& state, std::size_t records, Shape shape) {
  const hr::bench::History& h = hr::bench::MakeHistory(records, shape);
  std::string buffer(64 * 1024, '\0');
  for (auto _ : state) {
    int fd = ::open(h.path.c_str(), O_RDONLY);
    std::size_t total = 0;
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += n;
    ::close(fd);
    benchmark::DoNotOptimize(total);
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (Shape shape : {Shape::kPunched, Shape::kRewritten}) {
    for (std::size_t records : {std::size_t{1000}, std::size_t{1000000}}) {
      const std::string tail = hr::bench::Tail(records, shape);
      benchmark::RegisterBenchmark(("AppendRecord" + tail).c_str(), BM_AppendRecord, records,
                                   shape)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("ReadLastRecord" + tail).c_str(), BM_ReadLastRecord, records,
                                   shape)
          ->Unit(benchmark::kMicrosecond);
    }
    const std::string tail = std::string("/1000000/") + hr::bench::ShapeName(shape);
    benchmark::RegisterBenchmark(("LoadRecords" + tail).c_str(), BM_LoadRecords,
                                 std::size_t{1000000}, shape)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("PlainRead" + tail).c_str(), BM_PlainRead, std::size_t{1000000},
                                 shape)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
