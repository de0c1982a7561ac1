// The hook library in a host that ends, or unloads it, while a watch
// still runs: on each kind of source, against what the other tests run
// (an Xvfb, the stand-in compositor, a headless Sway, a session bus with
// the stand-in GNOME Shell).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "wayland_session.h"
#include "x_session.h"

namespace hr::test {
namespace {

using namespace std::chrono_literals;

// What one case runs the host on: its servers and the environment that
// names them, for as long as it lives.
struct Desktop {
  void Env(const char* name, const char* value) {
    env.push_back(std::make_unique<ScopedEnv>(name, value));
  }
  // Starts a server that first prints a line, and gives that line.
  bool Start(Child& child, const std::vector<std::string>& argv, std::string& line) {
    return child.Start(argv, true) && child.ReadLine(line, 10s);
  }
  bool Say(Child& child, const std::string& command) {
    std::string line;
    return child.WriteLine(command) && child.ReadLine(line, 10s) && line == "ok";
  }

  TempDir runtime;
  XServer x;
  Sway sway;
  Child server, shell;
  std::vector<std::unique_ptr<ScopedEnv>> env;
};

TEST(HookUnloadTest, AHostEndsCleanlyWithAWatchStillRunning) {
  struct Case {
    const char* name;
    std::function<bool(Desktop&)> start;
    const char* seen;
    bool sway = false;
  } cases[] = {
      {"X11",
       [](Desktop& d) {
         std::string error;
         d.Env("WAYLAND_DISPLAY", nullptr);
         return d.x.Start(error);
       },
       "Windows seen: all applications (X11)"},
      {"the toplevel list",
       [](Desktop& d) {
         std::string line;
         d.Env("XDG_RUNTIME_DIR", d.runtime.Path().c_str());
         if (!d.Start(d.server, {HR_TOPLEVEL_SERVER}, line) || !line.starts_with("ready ")) {
           return false;
         }
         d.Env("WAYLAND_DISPLAY", line.substr(6).c_str());
         d.Env("XDG_CURRENT_DESKTOP", nullptr);
         d.Env("DISPLAY", nullptr);
         return true;
       },
       "Windows seen: all applications (toplevel_server)"},
      {"Sway's IPC",
       [](Desktop& d) {
         std::string error;
         if (!d.sway.Start(false, error)) return false;
         d.Env("XDG_RUNTIME_DIR", d.sway.RuntimeDir().c_str());
         d.Env("WAYLAND_DISPLAY", d.sway.Socket().c_str());
         d.Env("XDG_CURRENT_DESKTOP", "sway");
         d.Env("SWAYSOCK", nullptr);
         d.Env("DISPLAY", nullptr);
         return true;
       },
       "Windows seen: all applications (Sway)", true},
      {"GNOME Shell",
       [](Desktop& d) {
         std::string address, ready;
         if (!d.Start(d.server, {"dbus-daemon", "--session", "--nofork", "--print-address"},
                      address)) {
           return false;
         }
         d.Env("DBUS_SESSION_BUS_ADDRESS", address.c_str());
         d.Env("WAYLAND_DISPLAY", "wayland-gnome");
         d.Env("XDG_CURRENT_DESKTOP", "GNOME");
         d.Env("DISPLAY", nullptr);
         return d.Start(d.shell, {"/usr/bin/python3", HR_FAKE_GNOME_SHELL}, ready) &&
                ready == "ready" && d.Say(d.shell, "own 43.9") && d.Say(d.shell, "enable");
       },
       "Windows seen: all applications (GNOME)"},
  };
  for (const Case& c : cases) {
    if (c.sway && !Sway::Installed()) {
      if (std::getenv("CI")) ADD_FAILURE() << "sway is needed in CI";
      continue;
    }
    for (const char* end : {"exit", "dlclose"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + end);
      Desktop desktop;
      ASSERT_TRUE(c.start(desktop));
      Child host;
      ASSERT_TRUE(host.Start({HR_UNLOAD_PROBE, HR_HOOK_LIBRARY, end}, true));
      std::string line, said;
      while (said != std::string("seen: ") + c.seen && host.ReadLine(line, 10s)) said = line;
      EXPECT_EQ(said, std::string("seen: ") + c.seen);
      EXPECT_EQ(host.Finish(10s), 0);
    }
  }
}

}  // namespace
}  // namespace hr::test
