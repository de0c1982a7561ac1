// From another application's window appearing with its title to the rule's
// punch stored in the database, per source of the window watch: a native
// Qt window on a headless Sway (Sway's IPC) and on a headless KWin (the
// KWin script over the session bus), and the GNOME Shell extension's
// signal on a session bus (the D-Bus side, with the tests' stand-in
// shell). Each iteration opens one window and waits for its
// record; closing it is not timed. Run from any directory; needs sway,
// kwin_wayland, dbus-daemon and python3-dbus, as the tests do.
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "apppunch/shell_event.h"
#include "database/time_database.h"
#include "hook/hrhook.h"
#include "support/test_support.h"
#include "support/notepad_rules.h"
#include "wayland_session.h"

namespace {

using namespace std::chrono_literals;

// The rule's action as the main program carries it out: a punch appended
// to the database file.
struct Punches {
  hr::AppList rules;
  hr::TimeDatabase db;
  int stored = 0;

  static void Deliver(void* context, int code, const char* title) {
    auto* self = static_cast<Punches*>(context);
    const hr::AppObject* rule = hr::FindRule(
        self->rules, code == HRHOOK_CODE_CREATED ? hr::RuleEvent::kStart : hr::RuleEvent::kClose,
        title);
    if (!rule || code != HRHOOK_CODE_CREATED) return;
    if (self->db.AppendRecord({rule->targetProject, 900000000, hr::kPunchIn, title}, true)) {
      ++self->stored;
    }
  }
};

// Dispatches as the main program's loop does until `count` punches are
// stored; false after ten seconds.
bool WaitForPunches(const Punches& punches, int count) {
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (punches.stored < count && std::chrono::steady_clock::now() < end) {
    pollfd p{HOOKDESCRIPTOR(), POLLIN, 0};
    if (poll(&p, 1, 100) > 0) HOOKDISPATCH();
  }
  return punches.stored >= count;
}

// Drains what is pending for `wait`, with no punch expected.
void Drain(std::chrono::milliseconds wait) {
  const auto end = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{HOOKDESCRIPTOR(), POLLIN, 0};
    if (poll(&p, 1, 10) > 0) HOOKDISPATCH();
  }
}

class Watch {
 public:
  explicit Watch(const hr::test::TempDir& dir) {
    punches_.rules.Add(hr::test::kNotepadIn);
    punches_.db.SetFileName(dir.File("DEFAULT.HRD"));
    const HrHookTarget target{&Punches::Deliver, &punches_};
    INITHOOKSDLL(&target);
  }
  ~Watch() {
    INSTALLFILTER(0);
    WEP(0);
  }
  Punches& punches() { return punches_; }

 private:
  Punches punches_;
};

// A client that ended answers no more; its pipe must not end the run.
[[maybe_unused]] const auto kNoPipeSignal = std::signal(SIGPIPE, SIG_IGN);

// Sends a command and waits for its answer, dispatching the watch
// meanwhile as the main program's loop would: a compositor may wait for
// its clients.
bool Command(hr::test::Child& client, const std::string& line) {
  std::string answer;
  if (!client.WriteLine(line)) return false;
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < end) {
    if (client.ReadLine(answer, 1ms)) return answer == "ok";
    pollfd p{HOOKDESCRIPTOR(), POLLIN, 0};
    if (poll(&p, 1, 0) > 0) HOOKDISPATCH();
  }
  return false;
}

void BM_TitleToRecord_Sway(benchmark::State& state) {
  hr::test::TempDir dir;
  hr::test::Sway sway;
  std::string error;
  if (!hr::test::Sway::Installed() || !sway.Start(false, error)) {
    state.SkipWithError(("no Sway: " + error).c_str());
    return;
  }
  hr::test::ScopedEnv runtime("XDG_RUNTIME_DIR", sway.RuntimeDir().c_str());
  hr::test::ScopedEnv wayland("WAYLAND_DISPLAY", sway.Socket().c_str());
  hr::test::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "sway");
  hr::test::Child client;
  if (!client.Start(
          hr::test::AsUser({"env", "QT_QPA_PLATFORM=wayland", HR_QT_WINDOW}, sway.ClientEnv()),
          true)) {
    state.SkipWithError("no Qt client");
    return;
  }
  Watch watch(dir);
  if (INSTALLFILTER(1) != 1) {
    state.SkipWithError("the watch does not run");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    if (!Command(client, "open Notepad - LETTER" + std::to_string(n) + ".TXT")) {
      state.SkipWithError("the Qt client does not answer");
      break;
    }
    if (!WaitForPunches(watch.punches(), ++n)) {
      state.SkipWithError("no punch");
      break;
    }
    state.PauseTiming();
    Command(client, "close");
    Drain(20ms);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TitleToRecord_Sway)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_TitleToRecord_GnomeShellExtension(benchmark::State& state) {
  hr::test::TempDir dir;
  hr::test::Child bus, shell;
  std::string address, line;
  if (!bus.Start({"dbus-daemon", "--session", "--nofork", "--print-address"}, true) ||
      !bus.ReadLine(address, 10s)) {
    state.SkipWithError("no dbus-daemon");
    return;
  }
  hr::test::ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", address.c_str());
  hr::test::ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-gnome");
  hr::test::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
  if (!shell.Start({"/usr/bin/python3", HR_FAKE_GNOME_SHELL}, true) ||
      !shell.ReadLine(line, 10s) || !Command(shell, "own") || !Command(shell, "enable")) {
    state.SkipWithError("no stand-in shell");
    return;
  }
  Watch watch(dir);
  if (INSTALLFILTER(1) != 1) {
    state.SkipWithError("the watch does not run");
    return;
  }
  Drain(200ms);
  int n = 0;
  for (auto _ : state) {
    const std::string id = std::to_string(++n);
    if (!Command(shell, "open " + id + " Notepad - LETTER" + id + ".TXT") ||
        !WaitForPunches(watch.punches(), n)) {
      state.SkipWithError("no punch");
      break;
    }
    state.PauseTiming();
    Command(shell, "close " + id);
    Drain(5ms);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TitleToRecord_GnomeShellExtension)->Unit(benchmark::kMillisecond)->Iterations(200);

// KWin's session bus, like KWin itself, belongs to the unprivileged user
// the tests create, and KWin reads the watch's script only from a file of
// that user's: the watch and the Qt client run as that user in a child
// process, which times each iteration and writes the seconds to `out`.
int TimeKWinIterations(const hr::test::KWin& kwin, const hr::test::TempDir& dir,
                       std::int64_t iterations, int out) {
  if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(hr::test::kUnprivilegedId) != 0 ||
                         setuid(hr::test::kUnprivilegedId) != 0)) {
    return 1;
  }
  clearenv();
  for (const std::string& entry : kwin.ClientEnv()) {
    const std::size_t equals = entry.find('=');
    setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
  }
  hr::test::Child client;
  if (!client.Start({"env", "QT_QPA_PLATFORM=wayland", HR_QT_WINDOW}, true)) return 1;
  Watch watch(dir);
  if (INSTALLFILTER(1) != 1) return 1;
  // Until KWin runs the script.
  const std::string seen = "Windows seen: all applications (KDE Plasma)";
  const auto end = std::chrono::steady_clock::now() + 15s;
  while (HOOKSEEN() != seen && std::chrono::steady_clock::now() < end) Drain(50ms);
  if (HOOKSEEN() != seen) return 1;
  for (int n = 1; n <= iterations; ++n) {
    const auto start = std::chrono::steady_clock::now();
    if (!Command(client, "open Notepad - LETTER" + std::to_string(n) + ".TXT") ||
        !WaitForPunches(watch.punches(), n)) {
      return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (write(out, &seconds, sizeof seconds) != sizeof seconds) return 1;
    Command(client, "close");
    Drain(20ms);
  }
  return 0;
}

void BM_TitleToRecord_KWin(benchmark::State& state) {
  hr::test::KWin kwin;
  std::string error;
  if (!hr::test::KWin::Installed() || !kwin.Start(error)) {
    state.SkipWithError(("no KWin: " + error).c_str());
    return;
  }
  hr::test::TempDir dir;
  hr::test::GiveToUser(dir.Path());
  int times[2];
  if (pipe(times) != 0) {
    state.SkipWithError("no pipe");
    return;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(times[0]);
    _exit(TimeKWinIterations(kwin, dir, state.max_iterations, times[1]));
  }
  close(times[1]);
  for (auto _ : state) {
    double seconds = 0;
    pollfd p{times[0], POLLIN, 0};
    if (child < 0 || poll(&p, 1, 30000) <= 0 ||
        read(times[0], &seconds, sizeof seconds) != sizeof seconds) {
      state.SkipWithError("no punch");
      break;
    }
    state.SetIterationTime(seconds);
  }
  // With the pipe closed the child stops and takes its client with it.
  close(times[0]);
  if (child > 0) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (waitpid(child, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
  }
}
BENCHMARK(BM_TitleToRecord_KWin)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
