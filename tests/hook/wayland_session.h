// A real Wayland compositor for the tests: Sway headless on software
// rendering, in a runtime directory of its own, run (as compositors want)
// by an unprivileged user when the tests run as root; and native clients
// on it run the same way.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "x_session.h"

namespace hr::test {

// The user the compositor and its clients run as when this process is
// root; else this process's own.
inline constexpr uid_t kUnprivilegedId = 65534;

// argv run as the unprivileged user with exactly `env` (NAME=VALUE).
std::vector<std::string> AsUser(const std::vector<std::string>& argv,
                                const std::vector<std::string>& env);
// Gives `path` and everything below it to that user (nothing when not root).
void GiveToUser(const std::string& path);

class Sway {
 public:
  static bool Installed();
  // With XWayland when `xwayland`; false (and why in `error`) when it does
  // not come up within ten seconds.
  bool Start(bool xwayland, std::string& error);
  void Kill() { sway_.Kill(); }

  // The runtime directory and socket name its clients need.
  const std::string& RuntimeDir() const { return runtime_; }
  const std::string& Socket() const { return socket_; }
  // The X display of its XWayland, when started with one.
  const std::string& XDisplay() const { return xdisplay_; }
  // The environment of a client: its runtime directory, socket, home.
  std::vector<std::string> ClientEnv() const;
  // The windows Sway shows now, from its tree: their titles.
  std::vector<std::string> Titles() const;
  // The title of the window that has the focus; empty when none has.
  std::string Focused() const;

 private:
  std::vector<std::string> Tree() const;

  TempDir dir_;
  std::string runtime_, socket_, xdisplay_;
  Child sway_;
};

// GNOME Shell headless on a virtual monitor, with a session bus and a
// private system bus of its own; as root in a mount namespace whose
// /run/systemd is empty, so that it takes its no-logind path.
class GnomeShell {
 public:
  static bool Installed();
  ~GnomeShell() { Stop(); }
  // With the extensions of `extensionsDir` (one directory per uuid, as the
  // package installs them) in its home and `uuid` enabled (none when
  // empty); false (and why in `error`) when it does not come up within
  // thirty seconds. `language` is the session's LANG.
  bool Start(const std::string& extensionsDir, const std::string& uuid, std::string& error,
             const std::string& language = "C.UTF-8");
  // The shell, then its buses, by their process ids.
  void Stop();

  std::vector<std::string> ClientEnv() const;
  const std::string& SessionBus() const { return bus_; }
  // Its user's home, where a user's extensions go.
  std::string Home() const { return dir_.File("home"); }
  // Runs a tool on its session bus as its user; its output lines.
  std::vector<std::string> Tool(const std::vector<std::string>& argv) const;

 private:
  TempDir dir_;
  std::string runtime_, bus_;
  pid_t shellPid_ = -1, systemBusPid_ = -1;
  Child session_;
};

// KWin headless (kwin_wayland --virtual) with a session bus of its own.
// The installed program carries a file capability that a sandbox may
// refuse to run, so a plain copy runs, under the same file name: KWin's
// platform plugin refuses any other.
class KWin {
 public:
  static bool Installed();
  ~KWin() { Stop(); }
  bool Start(std::string& error);
  void Stop();

  std::vector<std::string> ClientEnv() const;
  // KWin's script output lines ("js: ...") so far.
  std::vector<std::string> ScriptLines() const;
  // Whether a window with this caption shows now.
  bool Shown(const std::string& caption) const;

 private:
  bool Probe(std::string& error);

  TempDir dir_;
  std::string runtime_, bus_;
  pid_t kwinPid_ = -1;
  Child session_;
};

}  // namespace hr::test
