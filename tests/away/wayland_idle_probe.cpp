// Runs the Wayland idle source against the compositor of WAYLAND_DISPLAY
// and prints each event on its own line ("idle", "active") as it comes,
// for at most the seconds of its argument.
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "away/wayland_idle_source.h"

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  std::string why;
  auto source = hr::OpenWaylandIdleSource(
      [](const hr::AwayEvent& e) {
        std::printf("%s\n", e.kind == hr::AwayEvent::Kind::kIdle ? "idle" : "active");
        std::fflush(stdout);
      },
      1000, why);
  if (!source) {
    std::printf("no source: %s\n", why.c_str());
    return 1;
  }
  std::printf("source: %s\n", source->Name().c_str());
  std::fflush(stdout);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until && source->Descriptor() >= 0) {
    pollfd p{source->Descriptor(), POLLIN, 0};
    if (source->WantsWrite()) p.events |= POLLOUT;
    poll(&p, 1, 100);
    source->Dispatch();
  }
  return 0;
}
