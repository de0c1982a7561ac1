#include "wayland_session.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace hr::test {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Until `ready` or ten seconds.
template <typename Ready>
bool WaitUntil(Ready ready) {
  const auto end = Clock::now() + std::chrono::seconds(10);
  while (!ready()) {
    // Looked at only after ready() has failed, so a condition that holds at the first try succeeds
    // without any wait.
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

// As root the result reads "setpriv ... -- env -i VARS argv", otherwise it begins at "env".
// setpriv wants to be told what becomes of the supplementary groups when the group id changes,
// hence --clear-groups.
std::vector<std::string> AsUser(const std::vector<std::string>& argv,
                                const std::vector<std::string>& env) {
  std::vector<std::string> words;
  if (geteuid() == 0) {
    const std::string id = std::to_string(kUnprivilegedId);
    words = {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--"};
  }
  words.push_back("env");
  // The caller's environment is dropped, so a DISPLAY or bus address of the tester's own desktop
  // cannot reach the program.
  words.push_back("-i");
  // The assignments go before the program: env takes the first word without "=" as the command.
  words.insert(words.end(), env.begin(), env.end());
  words.insert(words.end(), argv.begin(), argv.end());
  return words;
}

// Changes only what exists at the time of the call, so files written later need a call of their
// own, as the script in Probe does.
void GiveToUser(const std::string& path) {
  if (geteuid() != 0) return;
  std::error_code ignored;
  [[maybe_unused]] int rc = chown(path.c_str(), kUnprivilegedId, kUnprivilegedId);
  // The walk leaves out the path itself, which is why it is changed first. For a plain file the
  // iterator cannot open a directory, sets the error code, and the loop does not run.
  for (const auto& entry : fs::recursive_directory_iterator(path, ignored)) {
    rc = chown(entry.path().c_str(), kUnprivilegedId, kUnprivilegedId);
  }
}

bool Sway::Installed() { return OnPath("sway") && OnPath("swaymsg"); }

std::vector<std::string> Sway::ClientEnv() const {
  return {"PATH=/usr/bin:/bin", "HOME=" + dir_.File("home"), "XDG_RUNTIME_DIR=" + runtime_,
          "WAYLAND_DISPLAY=" + socket_, "LANG=C.UTF-8"};
}

bool Sway::Start(bool xwayland, std::string& error) {
  runtime_ = dir_.File("run");
  fs::create_directory(runtime_);
  fs::create_directory(dir_.File("home"));
  fs::permissions(runtime_, fs::perms::owner_all);
  const std::string displayFile = dir_.File("xdisplay");
  // With XWayland on, sway itself runs the exec line, which leaves the display's name in a file
  // for the wait further down.
  WriteFile(dir_.File("config"),
            xwayland ? "xwayland enable\nexec sh -c 'echo $DISPLAY >" + displayFile + "'\n"
                     : std::string("xwayland disable\n"));
  fs::permissions(dir_.Path(), fs::perms::owner_all | fs::perms::group_exec |
                                   fs::perms::others_exec);
  GiveToUser(dir_.Path());
  // The WLR_ variables have wlroots run with no monitor, no input devices and software rendering.
  const std::vector<std::string> env = {
      "PATH=/usr/bin:/bin",       "HOME=" + dir_.File("home"), "XDG_RUNTIME_DIR=" + runtime_,
      "WLR_BACKENDS=headless",    "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman",
      "XDG_CURRENT_DESKTOP=sway", "LANG=C.UTF-8"};
  if (!sway_.Start(AsUser({"sway", "-c", dir_.File("config")}, env), false)) {
    error = "sway did not start";
    return false;
  }
  const bool up = WaitUntil([&] {
    DIR* dir = opendir(runtime_.c_str());
    if (!dir) return false;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      // Sway picks the socket's name, such as wayland-1, and a wayland-1.lock lies beside it,
      // which must not be taken for the socket.
      if (name.starts_with("wayland-") && !name.ends_with(".lock")) socket_ = name;
    }
    closedir(dir);
    return !socket_.empty();
  });
  if (!up) {
    error = "sway made no Wayland socket";
    return false;
  }
  if (xwayland) {
    // The shell creates the file empty before echo fills it, and an unset DISPLAY would leave a
    // lone newline. More than one byte, as in ":0" and its newline, means that a name is there.
    if (!WaitUntil([&] { return ReadFile(displayFile).size() > 1; })) {
      error = "sway started no XWayland";
      return false;
    }
    xdisplay_ = ReadFile(displayFile);
    while (!xdisplay_.empty() && xdisplay_.back() == '\n') xdisplay_.pop_back();
  }
  return true;
}

// Its tree, one JSON member a line: in each node "focused" comes before
// "name", and its children after both.
std::vector<std::string> Sway::Tree() const {
  // No lines come back when the directory, the IPC socket or swaymsg is missing, so callers cannot
  // tell that from an empty tree.
  std::vector<std::string> lines;
  DIR* dir = opendir(runtime_.c_str());
  std::string ipc;
  while (dir && !ipc.size()) {
    const dirent* entry = readdir(dir);
    if (!entry) break;
    if (std::string(entry->d_name).starts_with("sway-ipc.")) ipc = runtime_ + "/" + entry->d_name;
  }
  if (dir) closedir(dir);
  if (ipc.empty()) return lines;
  Child tool;
  // The socket is named with -s, so SWAYSOCK need not be set in the test's own environment.
  if (!tool.Start({"swaymsg", "-s", ipc, "-t", "get_tree", "-r"}, true)) return lines;
  std::string line;
  while (tool.ReadLine(line, std::chrono::seconds(5))) lines.push_back(line);
  return lines;
}

namespace {

// The value of a line `"name": "value",`; empty for other lines.
std::string NameIn(const std::string& line) {
  const std::size_t at = line.find("\"name\": \"");
  if (at == std::string::npos) return {};
  // Nine characters are skipped: the quoted word name, the colon, the blank and the opening quote.
  // A null name has no such quote and counts as no name.
  std::string name = line.substr(at + 9);
  // Cuts at the last quote, so quotes inside a title survive, still with their JSON backslashes.
  if (const std::size_t end = name.rfind('"'); end != std::string::npos) name.erase(end);
  return name;
}

}  // namespace

// Every named node is listed, so outputs and workspaces stand among the window titles.
std::vector<std::string> Sway::Titles() const {
  std::vector<std::string> titles;
  for (const std::string& line : Tree()) {
    if (std::string name = NameIn(line); !name.empty()) titles.push_back(name);
  }
  return titles;
}

std::string Sway::Focused() const {
  // Holds the latest "focused" value and so belongs to the node whose name comes next. After
  // false, "root", true, "Notepad" the answer is "Notepad". A focused node without a name is
  // passed over, and the next node sets the flag anew.
  bool focused = false;
  for (const std::string& line : Tree()) {
    if (line.find("\"focused\": ") != std::string::npos) {
      focused = line.find("true") != std::string::npos;
    } else if (std::string name = NameIn(line); !name.empty() && focused) {
      return name;
    }
  }
  return {};
}

}  // namespace hr::test

namespace hr::test {

namespace {

pid_t PidIn(const std::string& file) {
  const std::string text = ReadFile(file);
  // A file just created may still be empty. That gives -1, and the polling loops in Start read it
  // again.
  return text.empty() ? -1 : static_cast<pid_t>(std::stol(text));
}

void StopPid(pid_t pid) {
  // Zero or a negative number would make kill signal a whole group of processes, and -1 is what
  // the ids hold before Start has found them.
  if (pid <= 0 || kill(pid, SIGTERM) != 0) return;
  const auto end = Clock::now() + std::chrono::seconds(5);
  // Signal 0 is not delivered; it only asks whether the process still exists. One that outlasts
  // the five seconds gets SIGKILL.
  while (kill(pid, 0) == 0 && Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
}

}  // namespace

bool GnomeShell::Installed() {
  return OnPath("gnome-shell") && OnPath("dbus-run-session") && OnPath("dbus-daemon") &&
         OnPath("gnome-extensions");
}

std::vector<std::string> GnomeShell::ClientEnv() const {
  // The Wayland name must match the --wayland-display option in shell.sh. The bus address is empty
  // until Start has read it.
  return {"PATH=/usr/bin:/bin",         "HOME=" + dir_.File("home"),
          "XDG_RUNTIME_DIR=" + runtime_, "WAYLAND_DISPLAY=gnome-test",
          "DBUS_SESSION_BUS_ADDRESS=" + bus_, "XDG_CURRENT_DESKTOP=GNOME",
          "LANG=C.UTF-8"};
}

// Runs a program as the session's user and returns its output by lines. An empty result means that
// it did not start or printed nothing, which Start takes as "not yet".
std::vector<std::string> GnomeShell::Tool(const std::vector<std::string>& argv) const {
  Child tool;
  std::vector<std::string> lines;
  if (!tool.Start(AsUser(argv, ClientEnv()), true)) return lines;
  std::string line;
  while (tool.ReadLine(line, std::chrono::seconds(10))) lines.push_back(line);
  return lines;
}

bool GnomeShell::Start(const std::string& extensionsDir, const std::string& uuid,
                       std::string& error, const std::string& language) {
  const std::string d = dir_.Path();
  runtime_ = dir_.File("run");
  fs::create_directory(runtime_);
  fs::permissions(runtime_, fs::perms::owner_all);
  const fs::path extensions = dir_.File("home") + "/.local/share/gnome-shell/extensions";
  fs::create_directories(extensions);
  fs::copy(extensionsDir, extensions, fs::copy_options::recursive);
  WriteFile(dir_.File("system.conf"),
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>system</type><listen>unix:path=" + runtime_ + "/system_bus</listen>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
            "</policy></busconfig>\n");
  // The user's part: a system bus, then the session with the shell in it.
  WriteFile(dir_.File("session.sh"),
            "dbus-daemon --config-file=" + d + "/system.conf --fork --print-pid >" + d +
                "/system_bus.pid || exit 1\n"
                "export DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + runtime_ + "/system_bus\n"
                "exec dbus-run-session -- sh " + d + "/shell.sh\n");
  WriteFile(dir_.File("shell.sh"),
            "echo \"$DBUS_SESSION_BUS_ADDRESS\" >" + d + "/session_bus.tmp\n"
            "mv " + d + "/session_bus.tmp " + d + "/session_bus\n"
            "echo $$ >" + d + "/shell.pid\n"
            "exec gnome-shell --headless --wayland --no-x11 --virtual-monitor 1280x800 "
            "--wayland-display gnome-test\n");
  fs::permissions(d, fs::perms::owner_all | fs::perms::others_exec);
  GiveToUser(d);
  std::vector<std::string> argv =
      AsUser({"sh", dir_.File("session.sh")}, {"PATH=/usr/bin:/bin", "HOME=" + dir_.File("home"),
                                               "XDG_RUNTIME_DIR=" + runtime_, "LANG=" + language});
  if (geteuid() == 0) {
    // Its own /run/systemd, empty: no logind to take a seat from.
    argv.insert(argv.begin(), {"unshare", "-m", "sh", "-c",
                               "mount -t tmpfs tmpfs /run/systemd 2>/dev/null; exec \"$@\"",
                               "unshare"});
  }
  if (!session_.Start(argv, false)) {
    error = "the GNOME session did not start";
    return false;
  }
  const auto end = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < end) {
    if (shellPid_ < 0) shellPid_ = PidIn(dir_.File("shell.pid"));
    if (systemBusPid_ < 0) systemBusPid_ = PidIn(dir_.File("system_bus.pid"));
    if (bus_.empty() && fs::exists(dir_.File("session_bus"))) {
      bus_ = ReadFile(dir_.File("session_bus"));
      while (!bus_.empty() && bus_.back() == '\n') bus_.pop_back();
    }
    if (!bus_.empty() && fs::exists(runtime_ + "/gnome-test")) {
      if (uuid.empty()) {
        // Up once it answers on the bus.
        const auto version = Tool({"busctl", "--user", "get-property", "org.gnome.Shell",
                                   "/org/gnome/Shell", "org.gnome.Shell", "ShellVersion"});
        if (!version.empty() && version[0].starts_with("s ")) return true;
      } else {
        // The shell is up once its extensions can be enabled.
        Tool({"gnome-extensions", "enable", uuid});
        const auto listed = Tool({"busctl", "--user", "call", "org.gnome.Shell",
                                  "/org/chronotallyware/Windows", "org.chronotallyware.Windows",
                                  "List"});
        if (!listed.empty() && listed[0].starts_with("a(tssb)")) return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  error = "GNOME Shell did not come up with the extension";
  return false;
}

// The shell goes first, while its buses still run. The system bus was started with --fork and so
// is ended by its own id. The ids are then reset, so a second call signals neither process again.
void GnomeShell::Stop() {
  StopPid(shellPid_);
  StopPid(systemBusPid_);
  shellPid_ = systemBusPid_ = -1;
  session_.Kill();
}

}  // namespace hr::test

namespace hr::test {

bool KWin::Installed() {
  return fs::exists("/usr/bin/kwin_wayland") && OnPath("dbus-run-session");
}

std::vector<std::string> KWin::ClientEnv() const {
  return {"PATH=/usr/bin:/bin",           "HOME=" + dir_.File("home"),
          "XDG_RUNTIME_DIR=" + runtime_,   "WAYLAND_DISPLAY=kwin-test",
          "DBUS_SESSION_BUS_ADDRESS=" + bus_, "XDG_CURRENT_DESKTOP=KDE",
          "LANG=C.UTF-8"};
}

std::vector<std::string> KWin::ScriptLines() const {
  std::vector<std::string> lines;
  const std::string log = ReadFile(dir_.File("kwin.log"));
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    // A last line without its newline is still taken; start then lies past the end of the log and
    // the loop stops.
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    if (line.starts_with("js: ")) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

bool KWin::Start(std::string& error) {
  const std::string d = dir_.Path();
  runtime_ = dir_.File("run");
  fs::create_directories(runtime_);
  fs::create_directories(dir_.File("home"));
  fs::create_directories(dir_.File("bin"));
  fs::permissions(runtime_, fs::perms::owner_all);
  std::error_code copied;
  // kwin.sh runs this copy. File capabilities set on the installed program do not come along with
  // its bytes.
  fs::copy_file("/usr/bin/kwin_wayland", dir_.File("bin/kwin_wayland"), copied);
  if (copied) {
    error = "kwin_wayland cannot be copied: " + copied.message();
    return false;
  }
  // Address and process id are left as in GnomeShell::Start. Both output streams go to kwin.log,
  // where ScriptLines finds what the scripts print.
  WriteFile(dir_.File("kwin.sh"),
            "echo \"$DBUS_SESSION_BUS_ADDRESS\" >" + d + "/session_bus.tmp\n"
            "mv " + d + "/session_bus.tmp " + d + "/session_bus\n"
            "echo $$ >" + d + "/kwin.pid\n"
            "exec " + d + "/bin/kwin_wayland --virtual --socket kwin-test --width 1280 "
            "--height 800 >" + d + "/kwin.log 2>&1\n");
  fs::permissions(d, fs::perms::owner_all | fs::perms::others_exec);
  GiveToUser(d);
  if (!session_.Start(AsUser({"dbus-run-session", "--", "sh", dir_.File("kwin.sh")},
                             {"PATH=/usr/bin:/bin", "HOME=" + dir_.File("home"),
                              "XDG_RUNTIME_DIR=" + runtime_, "LANG=C.UTF-8"}),
                      false)) {
    error = "the KWin session did not start";
    return false;
  }
  const auto end = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < end) {
    if (kwinPid_ < 0) kwinPid_ = PidIn(dir_.File("kwin.pid"));
    if (bus_.empty() && fs::exists(dir_.File("session_bus"))) {
      bus_ = ReadFile(dir_.File("session_bus"));
      while (!bus_.empty() && bus_.back() == '\n') bus_.pop_back();
    }
    if (!bus_.empty() && fs::exists(runtime_ + "/kwin-test")) {
      Child tool;
      std::string line;
      // A question that changes nothing: "b false" is as good as "b true", since any boolean shows
      // that the scripting interface answers.
      if (tool.Start(AsUser({"busctl", "--user", "call", "org.kde.KWin", "/Scripting",
                             "org.kde.kwin.Scripting", "isScriptLoaded", "s", "none"},
                            ClientEnv()),
                     true) &&
          tool.ReadLine(line, std::chrono::seconds(5)) && line.starts_with("b ")) {
        // Reached once, at the first answer, so the probe is loaded a single time and its result
        // is that of Start.
        return Probe(error);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  error = "KWin did not come up: " + ReadFile(dir_.File("kwin.log")).substr(0, 2000);
  return false;
}

// A script of the test's own prints the windows that come and go, and
// which are kept above the others.
bool KWin::Probe(std::string& error) {
  const std::string probe = dir_.File("probe.js");
  // The signals are taken under whichever of two names this KWin has. A window's keepAbove changes
  // are printed only if it was added after the script started.
  WriteFile(probe,
            "const added = workspace.windowAdded || workspace.clientAdded;\n"
            "const removed = workspace.windowRemoved || workspace.clientRemoved;\n"
            "added.connect(function (w) {\n"
            "  print('added ' + w.caption);\n"
            "  w.keepAboveChanged.connect(function () {\n"
            "    print('above ' + w.caption + ' ' + w.keepAbove);\n"
            "  });\n"
            "});\n"
            "removed.connect(function (w) { print('removed ' + w.caption); });\n");
  GiveToUser(probe);
  // The order matters: loadScript registers the file under the name "probe", and start then runs
  // what is loaded.
  for (const std::vector<std::string>& call :
       {std::vector<std::string>{"loadScript", "ss", probe, "probe"}, {"start"}}) {
    std::vector<std::string> argv = {"busctl", "--user", "call", "org.kde.KWin", "/Scripting",
                                     "org.kde.kwin.Scripting"};
    argv.insert(argv.end(), call.begin(), call.end());
    Child tool;
    std::string line;
    if (!tool.Start(AsUser(argv, ClientEnv()), true)) {
      error = "busctl did not start";
      return false;
    }
    // Waits for the reply, so that loading is over before start is called; the text itself is not
    // looked at.
    tool.ReadLine(line, std::chrono::seconds(5));
  }
  return true;
}

// Counts instead of looking for the last line, so two windows of one caption with one of them
// closed give 2 - 1 = 1, still shown. The caption must match to the end of the line.
bool KWin::Shown(const std::string& caption) const {
  int count = 0;
  for (const std::string& line : ScriptLines()) {
    if (line == "js: added " + caption) ++count;
    if (line == "js: removed " + caption) --count;
  }
  return count > 0;
}

// KWin is asked to end before the session around it is killed, and its bus outlives it.
void KWin::Stop() {
  StopPid(kwinPid_);
  kwinPid_ = -1;
  session_.Kill();
}

}  // namespace hr::test
