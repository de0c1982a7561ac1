// Plays the services of away detection for the end-to-end test:
//   bus_peer screensaver SECONDS  owns org.freedesktop.ScreenSaver on the
//                                 session bus, locks, unlocks SECONDS later
//   bus_peer spoof                sends the screensaver's lock without
//                                 owning its name
//   bus_peer logind SECONDS       owns org.freedesktop.login1 on the system
//                                 bus, hands out delay inhibitors, and
//                                 sleeps for SECONDS (PrepareForSleep true,
//                                 twice, then false); prints "released" when
//                                 the inhibitor was let go before the sleep
// Each signal goes out once the bus has taken what came before.
#include <fcntl.h>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kScreenSaver = "org.freedesktop.ScreenSaver";
constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";

int held = -1;  // the read end of the last inhibitor handed out
int inhibitors = 0;

// Answers what comes in for a while.
void Serve(sd_bus* bus, std::chrono::milliseconds time) {
  const auto until = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < until) {
    while (sd_bus_process(bus, nullptr) > 0) {
    }
    sd_bus_wait(bus, 50000);
  }
}

bool Emit(sd_bus* bus, const char* path, const char* interface, const char* member, int value) {
  return sd_bus_emit_signal(bus, path, interface, member, "b", value) >= 0 &&
         sd_bus_flush(bus) >= 0;
}

int OnCall(sd_bus_message* m, void*, sd_bus_error*) {
  if (sd_bus_message_is_method_call(m, kManager, "Inhibit")) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return 0;
    if (held >= 0) close(held);
    held = ends[0];
    ++inhibitors;
    sd_bus_reply_method_return(m, "h", ends[1]);
    close(ends[1]);
    return 1;
  }
  if (sd_bus_message_is_method_call(m, kManager, "GetSessionByPID")) {
    sd_bus_reply_method_return(m, "o", "/org/freedesktop/login1/session/_1");
    return 1;
  }
  return 0;
}

bool Released() {
  pollfd p{held, POLLIN, 0};
  return held >= 0 && poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 0;
  if (!((mode == "screensaver" || mode == "logind") && argc == 3) &&
      !(mode == "spoof" && argc == 2)) {
    std::fprintf(stderr, "usage: bus_peer screensaver SECONDS | spoof | logind SECONDS\n");
    return 2;
  }
  sd_bus* bus = nullptr;
  if ((mode == "logind" ? sd_bus_open_system(&bus) : sd_bus_open_user(&bus)) < 0) {
    std::fprintf(stderr, "bus_peer: no bus\n");
    return 1;
  }
  int result = 1;
  if (mode == "spoof") {
    result = Emit(bus, "/org/freedesktop/ScreenSaver", kScreenSaver, "ActiveChanged", 1) ? 0 : 1;
  } else if (mode == "screensaver" && sd_bus_request_name(bus, kScreenSaver, 0) >= 0) {
    // The watchers learn the new owner before the first signal.
    Serve(bus, std::chrono::milliseconds(500));
    const char* path = "/org/freedesktop/ScreenSaver";
    result = Emit(bus, path, kScreenSaver, "ActiveChanged", 1) ? 0 : 1;
    Serve(bus, std::chrono::seconds(seconds));
    if (!Emit(bus, path, kScreenSaver, "ActiveChanged", 0)) result = 1;
    Serve(bus, std::chrono::milliseconds(500));
  } else if (mode == "logind") {
    sd_bus_add_filter(bus, nullptr, &OnCall, nullptr);
    if (sd_bus_request_name(bus, kLogind, 0) >= 0) {
      // Until the watcher holds its delay lock, as logind waits for it.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (inhibitors == 0 && std::chrono::steady_clock::now() < until) {
        Serve(bus, std::chrono::milliseconds(100));
      }
      const char* path = "/org/freedesktop/login1";
      result = Emit(bus, path, kManager, "PrepareForSleep", 1) ? 0 : 1;
      Serve(bus, std::chrono::milliseconds(500));
      if (Released()) std::printf("released\n");
      if (!Emit(bus, path, kManager, "PrepareForSleep", 1)) result = 1;
      Serve(bus, std::chrono::seconds(seconds));
      if (!Emit(bus, path, kManager, "PrepareForSleep", 0)) result = 1;
      Serve(bus, std::chrono::milliseconds(500));
      std::printf("inhibitors %d\n", inhibitors);
    }
  }
  std::fflush(stdout);
  sd_bus_flush_close_unref(bus);
  return result;
}
