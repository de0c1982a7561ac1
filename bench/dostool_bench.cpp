// Cost of hrdos runs, program start included, on an empty database and on
// histories of 100,000 and 1,000,000 records in both shapes of file: a
// status query, and a punch in followed by a punch out. hrdos reads the
// last record back from the end, so the history's length should not show.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_history.h"

extern char** environ;

namespace {

using hr::bench::Shape;

// hrdos is built beside this program.
std::string HrdosPath() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "hrdos").string();
}

// A fresh copy of the history to punch into.
std::string CopyOf(std::size_t records, Shape shape) {
  const std::string path = (std::filesystem::temp_directory_path() / "hrbench-dos.hrd").string();
  if (records == 0) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << std::string("\x12\x00\x00\x00\x00\x00\x00\x00", 8);
  } else {
    std::filesystem::copy_file(hr::bench::MakeHistory(records, shape).path, path,
                               std::filesystem::copy_options::overwrite_existing);
  }
  return path;
}

bool Run(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions) {
  static const std::string program = HrdosPath();
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid;
  int status = -1;
  return posix_spawn(&pid, program.c_str(), actions, nullptr, argv.data(), environ) == 0 &&
         ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_Hrdos(benchmark::State& state, std::size_t records, Shape shape, bool punch) {
  const std::string path = CopyOf(records, shape);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    const bool ran = punch ? Run({"hrdos", "-db", path, "Alpha"}, &actions) &&
                                 Run({"hrdos", "-db", path, "-out"}, &actions)
                           : Run({"hrdos", "-db", path, "-status"}, &actions);
    if (!ran) {
      state.SkipWithError("hrdos did not run");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  std::filesystem::remove(path);
}

}  // namespace

int main(int argc, char** argv) {
  for (bool punch : {false, true}) {
    const std::string what = punch ? "HrdosInThenOut/" : "HrdosStatus/";
    benchmark::RegisterBenchmark((what + "0").c_str(), BM_Hrdos, std::size_t{0}, Shape::kPunched,
                                 punch)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    for (Shape shape : {Shape::kPunched, Shape::kRewritten}) {
      for (std::size_t records : {std::size_t{100000}, std::size_t{1000000}}) {
        benchmark::RegisterBenchmark(
            (what + std::to_string(records) + "/" + hr::bench::ShapeName(shape)).c_str(),
            BM_Hrdos, records, shape, punch)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
