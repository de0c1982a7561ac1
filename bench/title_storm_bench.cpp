// A storm of titles over a crowd of windows, as the window watch meets it:
// one X client's 4,000 windows retitled in turn without pause for a minute,
// on a bare Xvfb (a headless Sway here takes more than five minutes to
// show 4,000 XWayland windows, so it has no case). The watch runs in this
// process, dispatched as the main program's loop dispatches it. The
// counters: the
// longest dispatch (what a launcher's command waits for the watch at
// most), the growth of this process's resident memory over the storm, and
// the share of windows whose Close carried the title they were given last.
// Needs Xvfb, as the tests do.
#include <poll.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "hook/hrhook.h"
#include "support/test_support.h"
#include "x_session.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kCrowd = 4000;
constexpr const char* kStormSeconds = "60";

struct Closes {
  int closed = 0;
  int last = 0;  // closes that carried "c<i> end"

  static void Deliver(void* context, int code, const char* title) {
    auto* self = static_cast<Closes*>(context);
    if (code != HRHOOK_CODE_DESTROYED) return;
    ++self->closed;
    if (std::string_view(title).ends_with(" end")) ++self->last;
  }
};

double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// One dispatch when the descriptor is readable within `wait`; how long it took.
Clock::duration DispatchOnce(std::chrono::milliseconds wait) {
  pollfd p{HOOKDESCRIPTOR(), POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return {};
  const auto before = Clock::now();
  HOOKDISPATCH();
  return Clock::now() - before;
}

// The crowd made, stormed and ended by the client, the watch dispatched
// throughout; the counters into `state`.
void Storm(benchmark::State& state, hr::test::XClient& client) {
  Closes closes;
  const HrHookTarget target{&Closes::Deliver, &closes};
  INITHOOKSDLL(&target);
  if (INSTALLFILTER(1) != 1) {
    state.SkipWithError("the watch does not run");
    return;
  }
  std::string error;
  client.Send("crowd c " + std::to_string(kCrowd));
  bool made = false;
  for (const auto end = Clock::now() + 300s; !made && Clock::now() < end;) {
    DispatchOnce(10ms);
    made = client.Answered(&error, 0ms);
  }
  // Until every window is shown and reported.
  for (const auto end = Clock::now() + 5s; Clock::now() < end;) DispatchOnce(10ms);
  if (!made) {
    state.SkipWithError(("no crowd: " + error).c_str());
    INSTALLFILTER(0);
    return;
  }
  for (auto _ : state) {
    const double before = ResidentMegabytes();
    Clock::duration longest{};
    client.Send(std::string("crowdstorm c ") + kStormSeconds);
    bool calm = false;
    for (const auto end = Clock::now() + 300s; !calm && Clock::now() < end;) {
      longest = std::max(longest, DispatchOnce(10ms));
      calm = client.Answered(&error, 0ms);
    }
    state.counters["longest_dispatch_ms"] =
        std::chrono::duration<double, std::milli>(longest).count();
    state.counters["rss_growth_MB"] = ResidentMegabytes() - before;
    if (!calm) state.SkipWithError("the storm did not end");
  }
  // A quieted window is heard again within a quarter second; then ending
  // the client closes its windows, each with the title it has now.
  for (const auto end = Clock::now() + 1s; Clock::now() < end;) DispatchOnce(10ms);
  client.Send("quit");
  for (const auto end = Clock::now() + 60s; closes.closed < kCrowd && Clock::now() < end;) {
    DispatchOnce(10ms);
  }
  state.counters["last_titles"] = static_cast<double>(closes.last) / kCrowd;
  INSTALLFILTER(0);
  WEP(0);
}

void BM_TitleStorm_X11(benchmark::State& state) {
  hr::test::XServer server;
  hr::test::XClient client;
  std::string error;
  if (!server.Start(error) || !client.Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  hr::test::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  Storm(state, client);
}
BENCHMARK(BM_TitleStorm_X11)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
