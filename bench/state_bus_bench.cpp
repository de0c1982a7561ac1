// From a punch to what a panel sees: hrmain on a session bus of the
// bench's own (offscreen), punched in to Alpha and Beta in turn, once by a
// PunchIn call and once by `hrlog PROJECT` as the launcher command path;
// each time until a client of the bus has the PropertiesChanged signal
// with the new project, and until `hrstatus --follow` has printed its
// line. Each should stay under 20 ms. The iteration time is the measured
// span alone (manual time).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_scratch.h"
#include "statebus/state_service.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Beside(const char* program) {
  return (fs::read_symlink("/proc/self/exe").parent_path() / program).string();
}

// Starts `args` with `env`; its standard output to `outFd` (else
// /dev/null), its error to /dev/null.
pid_t Spawn(std::vector<std::string> args, const std::vector<std::string>& env,
            int outFd = -1) {
  std::vector<char*> argv, envp;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> copies = env;
  for (std::string& word : copies) envp.push_back(word.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, args.front().c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
    pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// The main program, its bus, a client of the bus and hrstatus --follow,
// made once for every benchmark of the run.
class World {
 public:
  World() {
    const fs::path root = hr::bench::ScratchDir("state-bus");
    for (const char* dir : {"home", "config/chronotallyware", "run", "work", "data"}) {
      fs::create_directories(root / dir);
    }
    fs::permissions(root / "run", fs::perms::owner_all);
    database_ = (root / "work/work.hrd").string();
    std::ofstream(database_, std::ios::binary) << std::string("\x12\0\0\0\0\0\0\0", 8);
    std::ofstream(root / "config/chronotallyware/HRLOG.INI")
        << "[Database]\r\nFilename=" << database_ << "\r\n";
    const std::string socket = (root / "bus").string();
    const std::string address = "unix:path=" + socket;
    env_ = {"HOME=" + (root / "home").string(), "XDG_CONFIG_HOME=" + (root / "config").string(),
            "XDG_RUNTIME_DIR=" + (root / "run").string(),
            "XDG_DATA_HOME=" + (root / "data").string(), "TZ=UTC0", "LANG=C",
            "PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen",
            "DBUS_SESSION_BUS_ADDRESS=" + address};
    daemon_ = Spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--address=" + address},
                    env_);
    for (int i = 0; i < 500 && !fs::exists(socket); ++i) usleep(10000);
    if (sd_bus_new(&bus_) < 0) return;
    sd_bus_set_address(bus_, address.c_str());
    sd_bus_set_bus_client(bus_, 1);
    if (sd_bus_start(bus_) < 0) return;
    sd_bus_match_signal(bus_, nullptr, nullptr, hr::kStateObjectPath,
                        "org.freedesktop.DBus.Properties", "PropertiesChanged",
                        &World::OnChanged, this);
    main_ = Spawn({Beside("hrmain"), "+wv"}, env_);
    for (int i = 0; i < 1000 && !HasName(); ++i) usleep(10000);
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return;
    follow_ = Spawn({Beside("hrstatus"), "--follow", "--template={project}", "--db=" + database_},
                    env_, pipe[1]);
    ::close(pipe[1]);
    lines_ = pipe[0];
    // Its first line: punched out.
    ready_ = main_ > 0 && follow_ > 0 && HasName() &&
             NextLine(Clock::now() + std::chrono::seconds(5)).empty();
  }
  ~World() {
    Stop(follow_);
    if (lines_ >= 0) ::close(lines_);
    Stop(main_);
    sd_bus_flush_close_unref(bus_);
    Stop(daemon_);
  }

  bool Ready() const { return ready_; }

  // The project of the next punch: the other one, so that the project and
  // hrstatus's line change each time, also from one run to the next.
  const char* NextProject() { return (turn_ ^= 1) ? "Beta" : "Alpha"; }

  // Punches in over the bus or through hrlog; false when it was refused.
  bool PunchIn(const std::string& project, bool launcher) {
    signalled_.clear();
    if (launcher) {
      int status = -1;
      const pid_t pid = Spawn({Beside("hrlog"), project}, env_);
      return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
             WEXITSTATUS(status) == 0;
    }
    // Sent without waiting for the answer: the clock runs from the send.
    return sd_bus_call_method_async(bus_, nullptr, hr::kStateBusName, hr::kStateObjectPath,
                                    hr::kStateInterface, "PunchIn", nullptr, nullptr, "s",
                                    project.c_str()) >= 0 &&
           sd_bus_flush(bus_) >= 0;
  }

  // When the signal with `project` came; the deadline's time if it did not.
  Clock::time_point SignalFor(const std::string& project, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
      while (sd_bus_process(bus_, nullptr) > 0) {
        if (signalled_ == project) return signalledAt_;
      }
      if (signalled_ == project) return signalledAt_;
      sd_bus_wait(bus_, 10'000);
    }
    return deadline;
  }

  // When hrstatus printed `project`; the deadline's time if it did not.
  Clock::time_point LineFor(const std::string& project, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
      if (NextLine(deadline) == project) return Clock::now();
    }
    return deadline;
  }

 private:
  bool HasName() {
    int has = 0;
    sd_bus_message* reply = nullptr;
    const bool ok = sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "NameHasOwner", nullptr, &reply,
                                       "s", hr::kStateBusName) >= 0 &&
                    sd_bus_message_read(reply, "b", &has) >= 0;
    sd_bus_message_unref(reply);
    return ok && has;
  }

  // The next line hrstatus prints, without its line end; "?" at the deadline.
  std::string NextLine(Clock::time_point deadline) {
    for (;;) {
      if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                              Clock::now());
      pollfd p{lines_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return "?";
      char buffer[512];
      const ssize_t n = ::read(lines_, buffer, sizeof buffer);
      if (n <= 0) return "?";
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  static int OnChanged(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* self = static_cast<World*>(data);
    const char* interface = nullptr;
    if (sd_bus_message_read(m, "s", &interface) < 0) return 0;
    if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return 0;
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
      const char* name = nullptr;
      const char* value = nullptr;
      sd_bus_message_read(m, "s", &name);
      if (name && std::strcmp(name, "Project") == 0 &&
          sd_bus_message_read(m, "v", "s", &value) >= 0 && value) {
        self->signalled_ = value;
        self->signalledAt_ = Clock::now();
      } else {
        sd_bus_message_skip(m, "v");
      }
      sd_bus_message_exit_container(m);
    }
    return 0;
  }

  std::string database_;
  std::vector<std::string> env_;
  pid_t daemon_ = -1, main_ = -1, follow_ = -1;
  sd_bus* bus_ = nullptr;
  int lines_ = -1;
  std::string pending_;
  std::string signalled_;
  Clock::time_point signalledAt_;
  bool ready_ = false;
  int turn_ = 0;
};

World& TheWorld() {
  static World world;
  return world;
}

enum class Seen { kSignal, kFollowLine };

void BM_PunchToPanel(benchmark::State& state, bool launcher, Seen seen) {
  World& world = TheWorld();
  if (!world.Ready()) {
    state.SkipWithError("hrmain, its bus or hrstatus did not start");
    return;
  }
  for (auto _ : state) {
    const std::string project = world.NextProject();
    const Clock::time_point start = Clock::now();
    if (!world.PunchIn(project, launcher)) {
      state.SkipWithError("the punch was refused");
      break;
    }
    const Clock::time_point deadline = start + std::chrono::seconds(5);
    // Both are awaited, so the next punch starts from a quiet state.
    const Clock::time_point signal = world.SignalFor(project, deadline);
    const Clock::time_point line = world.LineFor(project, deadline);
    const Clock::time_point end = seen == Seen::kSignal ? signal : line;
    if (end == deadline) {
      state.SkipWithError("nothing seen within 5 s");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

BENCHMARK_CAPTURE(BM_PunchToPanel, call_to_signal, false, Seen::kSignal)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PunchToPanel, call_to_follow_line, false, Seen::kFollowLine)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PunchToPanel, hrlog_to_signal, true, Seen::kSignal)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PunchToPanel, hrlog_to_follow_line, true, Seen::kFollowLine)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
