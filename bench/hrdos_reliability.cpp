// Reliability run, not a test: 8 hrdos writers punch 200 times each into one
// database at the same time; then every record is parsed and the In/Out
// sequence checked (no In while in, no Out while out, every Out naming the
// open project). Prints the figures; exits 1 on any anomaly.
//
//   hrdos_reliability [writers] [punches]     (hrdos is built beside it)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "database/time_database.h"

namespace {

namespace fs = std::filesystem;

// Runs one hrdos command with its output thrown away; its exit code.
int RunHrdos(const std::string& program, const std::string& database, const std::string& command) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execl(program.c_str(), "hrdos", "-db", database.c_str(), command.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
  const int writers = argc > 1 ? std::atoi(argv[1]) : 8;
  const int punches = argc > 2 ? std::atoi(argv[2]) : 200;
  const std::string program = (fs::read_symlink("/proc/self/exe").parent_path() / "hrdos").string();
  std::string dirPattern = (fs::temp_directory_path() / "hrdos-reliability-XXXXXX").string();
  if (!::mkdtemp(dirPattern.data())) return 2;
  const fs::path dir = dirPattern;
  fs::create_directory(dir / "run");
  // No main program listens here, and nothing says Windows runs.
  ::setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
  ::unsetenv("windir");
  const std::string database = (dir / "reliability.hrd").string();
  {
    hr::TimeDatabase db;
    db.SetFileName(database);
    db.WriteHeader(/*createNew=*/true);
  }

  const auto start = std::chrono::steady_clock::now();
  std::vector<pid_t> children;
  for (int w = 0; w < writers; ++w) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int failed = 0;
      for (int i = 0; i < punches; ++i) {
        // Two punches in (the second switches projects), then one out.
        const std::string command =
            i % 3 == 2 ? "-out" : "W" + std::to_string(w) + "-" + std::to_string(i % 5);
        failed += RunHrdos(program, database, command) != 0;
      }
      ::_exit(failed > 0 ? 1 : 0);
    }
    children.push_back(pid);
  }
  int failedWriters = 0;
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    failedWriters += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  hr::TimeDatabase db;
  db.SetFileName(database);
  if (!db.LoadRecords()) {
    std::printf("cannot read %s\n", database.c_str());
    return 2;
  }
  long inWhileIn = 0, outWhileOut = 0, outOfAnother = 0;
  std::string open;
  for (const hr::TimeDBObject& record : db.Records()) {
    if (record.IsPunchIn()) {
      inWhileIn += !open.empty();
      open = record.project;
    } else {
      outWhileOut += open.empty();
      outOfAnother += !open.empty() && record.project != open;
      open.clear();
    }
  }
  const long anomalies = inWhileIn + outWhileOut + outOfAnother + failedWriters +
                         (db.LastLoad().end != hr::LoadEnd::kWhole);
  std::printf("writers %d x punches %d: %d runs in %.2f s (%.0f runs/s)\n", writers, punches,
              writers * punches, seconds, writers * punches / seconds);
  std::printf("records %zu, bytes skipped %llu, writers failing %d\n", db.Records().size(),
              static_cast<unsigned long long>(db.LastLoad().skippedBytes), failedWriters);
  std::printf("In while in %ld, Out while out %ld, Out of another project %ld\n", inWhileIn,
              outWhileOut, outOfAnother);
  std::printf("anomalies %ld\n", anomalies);
  fs::remove_all(dir);
  return anomalies == 0 ? 0 : 1;
}
