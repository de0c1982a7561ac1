// Plays a screensaver on the session bus for the end-to-end test:
//   screensaver_peer own SECONDS  owns org.freedesktop.ScreenSaver, locks,
//                                 and unlocks SECONDS later
//   screensaver_peer spoof        sends the lock without owning the name
// Each ActiveChanged goes out once the bus has taken what came before.
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr const char* kName = "org.freedesktop.ScreenSaver";

bool Emit(sd_bus* bus, int active) {
  if (sd_bus_emit_signal(bus, "/org/freedesktop/ScreenSaver", kName, "ActiveChanged", "b",
                         active) < 0) {
    return false;
  }
  return sd_bus_flush(bus) >= 0;
}

// Answers what comes in (the bus's own messages) for a while.
void Serve(sd_bus* bus, std::chrono::milliseconds time) {
  const auto until = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < until) {
    while (sd_bus_process(bus, nullptr) > 0) {
    }
    sd_bus_wait(bus, 50000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool own = argc == 3 && std::strcmp(argv[1], "own") == 0;
  if (!own && !(argc == 2 && std::strcmp(argv[1], "spoof") == 0)) {
    std::fprintf(stderr, "usage: screensaver_peer own SECONDS | spoof\n");
    return 2;
  }
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) {
    std::fprintf(stderr, "screensaver_peer: no session bus\n");
    return 1;
  }
  int result = 0;
  if (own) {
    if (sd_bus_request_name(bus, kName, 0) < 0) {
      result = 1;
    } else {
      // The watchers learn the new owner before the first signal.
      Serve(bus, std::chrono::milliseconds(500));
      result = Emit(bus, 1) ? 0 : 1;
      Serve(bus, std::chrono::seconds(std::atoi(argv[2])));
      if (result == 0) result = Emit(bus, 0) ? 0 : 1;
      Serve(bus, std::chrono::milliseconds(500));
    }
  } else {
    result = Emit(bus, 1) ? 0 : 1;
  }
  sd_bus_flush_close_unref(bus);
  return result;
}
