// The window watch in a process of its own, for a desktop whose session
// bus only its user may join: prints "seen: " and the watch's line at the
// start and at each change, and "event: " with the code and title of each
// window event it delivers, until its standard input ends or SECONDS pass.
//   hook_seen_probe SECONDS
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hook/hrhook.h"

namespace {

void Print(void*, int code, const char* title) {
  std::printf("event: %d %s\n", code, title);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hook_seen_probe SECONDS\n");
    return 2;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
  const HrHookTarget target{&Print, nullptr};
  INITHOOKSDLL(&target);
  INSTALLFILTER(1);
  std::string said;
  while (std::chrono::steady_clock::now() < end) {
    if (said != HOOKSEEN()) {
      said = HOOKSEEN();
      std::printf("seen: %s\n", said.c_str());
      std::fflush(stdout);
    }
    pollfd p[2] = {{HOOKDESCRIPTOR(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (poll(p, 2, 50) > 0) {
      if (p[1].revents != 0) break;  // the test is done
      if (p[0].revents != 0) HOOKDISPATCH();
    }
  }
  INSTALLFILTER(0);
  WEP(0);
  return 0;
}
