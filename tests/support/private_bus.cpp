#include "support/private_bus.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "support/program.h"

namespace hr::test {

BusDaemon::BusDaemon(const TempDir& dir, bool system, const std::string& systemConfig) {
  const std::string socket = dir.File(system ? "system_bus" : "session_bus");
  address_ = "unix:path=" + socket;
  std::vector<std::string> args{"dbus-daemon", "--nofork"};
  if (system) {
    const std::string config = dir.File("system.conf");
    std::string text = ReadFile(systemConfig);
    text.replace(text.find("@LISTEN@"), 8, address_);
    WriteFile(config, text);
    args.push_back("--config-file=" + config);
  } else {
    args.push_back("--session");
    args.push_back("--address=" + address_);
  }
  ProgramSpec daemon;
  daemon.path = "/usr/bin/dbus-daemon";
  daemon.args = args;
  daemon.outPath = dir.File(system ? "system.log" : "session.log");
  daemon.errPath = daemon.outPath + ".err";
  pid_ = StartProgram(daemon);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!FileExists(socket) && std::chrono::steady_clock::now() < until) usleep(20000);
}

BusDaemon::~BusDaemon() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace hr::test
