// A host that loads the hook library as a plug-in, starts the watch and
// ends with it still running: prints "seen: " and the watch's line at the
// start and at each change until its standard input ends, then returns
// from main ("exit") or unloads the library first ("dlclose").
//   hook_unload_probe LIBRARY exit|dlclose
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "hook/hrhook.h"

namespace {

void Ignore(void*, int, const char*) {}

// The type comes from the header alone (never the function's address, which
// this program, linked without the library, has not got).
template <typename F>
F* Find(void* library, const char* name) {
  return reinterpret_cast<F*>(dlsym(library, name));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[2], "exit") != 0 && std::strcmp(argv[2], "dlclose") != 0)) {
    std::fprintf(stderr, "usage: hook_unload_probe LIBRARY exit|dlclose\n");
    return 2;
  }
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::printf("error %s\n", dlerror());
    return 2;
  }
  auto* init = Find<decltype(INITHOOKSDLL)>(library, "INITHOOKSDLL");
  auto* install = Find<decltype(INSTALLFILTER)>(library, "INSTALLFILTER");
  auto* descriptor = Find<decltype(HOOKDESCRIPTOR)>(library, "HOOKDESCRIPTOR");
  auto* dispatch = Find<decltype(HOOKDISPATCH)>(library, "HOOKDISPATCH");
  auto* seen = Find<decltype(HOOKSEEN)>(library, "HOOKSEEN");
  if (!init || !install || !descriptor || !dispatch || !seen) return 2;
  const HrHookTarget target{&Ignore, nullptr};
  init(&target);
  install(1);
  std::string said;
  for (;;) {
    if (said != seen()) {
      said = seen();
      std::printf("seen: %s\n", said.c_str());
      std::fflush(stdout);
    }
    pollfd p[2] = {{descriptor(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (poll(p, 2, -1) < 0) return 2;
    if (p[1].revents != 0) break;
    if (p[0].revents != 0) dispatch();
  }
  if (std::strcmp(argv[2], "dlclose") == 0 && dlclose(library) != 0) return 3;
  return 0;
}
