// Prints the KWin scripts exactly as the watch hands them to KWin, for the
// script test that runs them against a stand-in workspace:
//   kwin_script watch SERVICE | kwin_script above true|false
#include <cstdio>
#include <cstring>
#include <string>

#include "hook/dbus/kwin_source.h"

int main(int argc, char** argv) {
  std::string text;
  if (argc == 3 && std::strcmp(argv[1], "watch") == 0) {
    text = hr::hook::KWinScript(argv[2]);
  } else if (argc == 3 && std::strcmp(argv[1], "above") == 0) {
    text = hr::hook::KWinKeepAboveScript(std::strcmp(argv[2], "true") == 0);
  } else {
    std::fprintf(stderr, "usage: kwin_script watch SERVICE | kwin_script above true|false\n");
    return 2;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
