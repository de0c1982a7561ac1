// Runs one idle source against the desktop of the environment and prints
// each event on its own line ("idle", "active") as it comes, for at most
// the given seconds:  idle_probe wayland|gnome SECONDS
// The threshold is one second.
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "away/gnome_idle_source.h"
#include "away/wayland_idle_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: idle_probe wayland|gnome SECONDS\n");
    return 2;
  }
  const int seconds = std::atoi(argv[2]);
  const auto print = [](const hr::AwayEvent& e) {
    std::printf("%s\n", e.kind == hr::AwayEvent::Kind::kIdle ? "idle" : "active");
    std::fflush(stdout);
  };
  std::string why = "no session bus";
  std::unique_ptr<hr::AwaySource> source = std::strcmp(argv[1], "gnome") == 0
                                               ? hr::OpenGnomeIdleSource(print, 1000)
                                               : hr::OpenWaylandIdleSource(print, 1000, why);
  if (!source) {
    std::printf("no source: %s\n", why.c_str());
    return 1;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool named = false;
  while (std::chrono::steady_clock::now() < until && source->Descriptor() >= 0) {
    pollfd p{source->Descriptor(), POLLIN, 0};
    if (source->WantsWrite()) p.events |= POLLOUT;
    const int timeout = source->TimeoutMs();
    poll(&p, 1, timeout >= 0 && timeout < 100 ? timeout : 100);
    source->Dispatch();
    if (!named && !source->Name().empty()) {
      named = true;
      std::printf("source: %s\n", source->Name().c_str());
      std::fflush(stdout);
    }
  }
  return 0;
}
