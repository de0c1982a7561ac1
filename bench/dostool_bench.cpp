// Cost of one `hrdos -status` run, program start included, on a long
// history: the tool reads every record but keeps only the last.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "database/time_database.h"

extern char** environ;

namespace {

// hrdos is built beside this program.
std::string HrdosPath() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "hrdos").string();
}

std::string MakeDatabase(int records) {
  std::string path =
      (std::filesystem::temp_directory_path() / ("hrdos-bench-" + std::to_string(records) + ".hrd"))
          .string();
  hr::TimeDatabase db;
  db.SetFileName(path);
  db.Header().punchedInByte = 1;  // so the records are read
  for (int i = 0; i < records; ++i) {
    db.Records().push_back({"Project " + std::to_string(i % 200), 700000000 + i * 600,
                            static_cast<std::int16_t>(i % 2 == 0), i % 7 ? "" : "a comment"});
  }
  db.RewriteFile();
  return path;
}

void BM_HrdosStatus(benchmark::State& state) {
  const std::string program = HrdosPath();
  const std::string path = MakeDatabase(static_cast<int>(state.range(0)));
  std::string args[] = {"hrdos", "-db", path, "-status"};
  char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid;
    int status = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0 ||
        ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("hrdos did not run");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  std::filesystem::remove(path);
}
BENCHMARK(BM_HrdosStatus)->Arg(0)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
