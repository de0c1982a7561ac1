// The main program on an empty database and on 1,000,000 records in both
// shapes of file, as hrlog starts it: the time until its window is mapped
// (on an Xvfb of the bench's own; offscreen, without that figure, where
// Xvfb is missing), until it has started and answered, the first `hrlog
// -in` after that (a named project on the empty one), and its resident
// memory then. It reads only the last record at its start, so none should
// grow with the history. The figures are the counters; the timed loop
// itself is paused around each run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_history.h"
#include "support/test_support.h"
#include "x_session.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using hr::bench::Shape;

std::string Beside(const char* program) {
  return (fs::read_symlink("/proc/self/exe").parent_path() / program).string();
}

struct Home {
  fs::path root;
  std::vector<std::string> env;
  std::string database;

  Home(std::size_t records, Shape shape) {
    root = fs::temp_directory_path() / "hrbench-main";
    fs::remove_all(root);
    for (const char* dir : {"home", "config/chronotallyware", "run", "work"}) {
      fs::create_directories(root / dir);
    }
    fs::permissions(root / "run", fs::perms::owner_all);
    database = (root / "work" / "history.hrd").string();
    if (records == 0) {
      std::ofstream(database, std::ios::binary) << std::string("\x12\0\0\0\0\0\0\0", 8);
    } else {
      fs::copy_file(hr::bench::MakeHistory(records, shape).path, database);
    }
    std::ofstream(root / "config/chronotallyware/HRLOG.INI")
        << "[Database]\r\nFilename=" << database << "\r\n";
    env = {"HOME=" + (root / "home").string(), "XDG_CONFIG_HOME=" + (root / "config").string(),
           "XDG_RUNTIME_DIR=" + (root / "run").string(),
           "XDG_DATA_HOME=" + (root / "data").string(), "TZ=EST5EDT", "LANG=C",
           "PATH=/usr/bin:/bin"};
    if (const char* display = std::getenv("DISPLAY")) {
      env.push_back(std::string("DISPLAY=") + display);
      env.push_back("QT_QPA_PLATFORM=xcb");
    } else {
      env.push_back("QT_QPA_PLATFORM=offscreen");
    }
  }
  ~Home() { fs::remove_all(root); }

  // Runs hrlog with `args` and waits for it: it returns once the main
  // program has answered.
  bool Hrlog(std::vector<std::string> args) const {
    static const std::string program = Beside("hrlog");
    args.insert(args.begin(), program);
    std::vector<char*> argv, envp;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> copies = env;
    for (std::string& word : copies) envp.push_back(word.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string cwd = (root / "work").string();
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid;
    int status = -1;
    const bool ran = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(),
                                 envp.data()) == 0 &&
                     ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
                     WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return ran;
  }

  // The main program listening on its socket.
  pid_t MainProgram() const {
    return hr::test::ListenerOn((root / "run/chronotallyware/HRLOGCLASS").string());
  }
};

// Waits on the display for the first top-level window to be mapped, on a
// thread of its own, so the time is taken when the server tells it.
class MapWatch {
 public:
  explicit MapWatch(xcb_connection_t* conn) : conn_(conn) {
    while (xcb_generic_event_t* old = xcb_poll_for_event(conn_)) std::free(old);
    thread_ = std::thread([this] { Watch(); });
  }
  ~MapWatch() {
    if (thread_.joinable()) thread_.join();
  }
  // When the window was mapped; the start when none was within ten seconds.
  std::chrono::steady_clock::time_point Mapped() {
    if (thread_.joinable()) thread_.join();
    return mapped_;
  }

 private:
  void Watch() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    mapped_ = std::chrono::steady_clock::now();
    pollfd p{xcb_get_file_descriptor(conn_), POLLIN, 0};
    while (std::chrono::steady_clock::now() < deadline) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(conn_)) {
        const bool map = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
        std::free(event);
        if (map) {
          mapped_ = std::chrono::steady_clock::now();
          return;
        }
      }
      ::poll(&p, 1, 10);
    }
  }

  xcb_connection_t* conn_;
  std::thread thread_;
  std::chrono::steady_clock::time_point mapped_;
};

// The bench's own display, when Xvfb is there; its root window reports
// every window mapped on it.
xcb_connection_t* Display() {
  static hr::test::XServer server;
  static xcb_connection_t* conn = [] () -> xcb_connection_t* {
    std::string error;
    if (!hr::test::OnPath("Xvfb") || !server.Start(error)) return nullptr;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return nullptr;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    return c;
  }();
  return conn;
}

double ResidentMegabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

void BM_MainProgram(benchmark::State& state, std::size_t records, Shape shape) {
  xcb_connection_t* display = Display();  // sets DISPLAY for the program
  const Home home(records, shape);
  double mappedMs = 0, startMs = 0, inMs = 0, rss = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<MapWatch> watch;
    if (display) watch.emplace(display);
    const auto t0 = std::chrono::steady_clock::now();
    // hrlog with no command starts the main program and waits for it.
    const bool started = home.Hrlog({});
    const auto t1 = std::chrono::steady_clock::now();
    // -in punches in to the last project; an empty history has none, so
    // a project is named there.
    const bool punched = started && home.Hrlog({records == 0 ? "Alpha" : "-in"});
    const auto t2 = std::chrono::steady_clock::now();
    if (watch) {
      mappedMs += std::chrono::duration<double, std::milli>(watch->Mapped() - t0).count();
      watch.reset();
    }
    const pid_t pid = home.MainProgram();
    if (!punched || pid == 0) {
      state.SkipWithError("the main program did not answer");
      break;
    }
    startMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    inMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    rss = std::max(rss, ResidentMegabytes(pid));
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    for (int i = 0; i < 200 && home.MainProgram() != 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  if (display) state.counters["mapped_ms"] = mappedMs / n;
  state.counters["start_ms"] = startMs / n;
  state.counters["first_in_ms"] = inMs / n;
  state.counters["rss_MB"] = rss;
}

}  // namespace

int main(int argc, char** argv) {
  // hrlog starts the main program in a session of its own and ends; as
  // subreaper this process inherits it and can collect it.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  benchmark::RegisterBenchmark("MainProgram/0", BM_MainProgram, std::size_t{0}, Shape::kPunched)
      ->Iterations(5);
  for (Shape shape : {Shape::kPunched, Shape::kRewritten}) {
    benchmark::RegisterBenchmark(
        (std::string("MainProgram") + hr::bench::Tail(1000000, shape)).c_str(), BM_MainProgram,
        std::size_t{1000000}, shape)
        ->Iterations(5);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
