#include "wayland_session.h"

#include <dirent.h>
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
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

std::vector<std::string> AsUser(const std::vector<std::string>& argv,
                                const std::vector<std::string>& env) {
  std::vector<std::string> words;
  if (geteuid() == 0) {
    const std::string id = std::to_string(kUnprivilegedId);
    words = {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--"};
  }
  words.push_back("env");
  words.push_back("-i");
  words.insert(words.end(), env.begin(), env.end());
  words.insert(words.end(), argv.begin(), argv.end());
  return words;
}

void GiveToUser(const std::string& path) {
  if (geteuid() != 0) return;
  std::error_code ignored;
  [[maybe_unused]] int rc = chown(path.c_str(), kUnprivilegedId, kUnprivilegedId);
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
  WriteFile(dir_.File("config"),
            xwayland ? "xwayland enable\nexec sh -c 'echo $DISPLAY >" + displayFile + "'\n"
                     : std::string("xwayland disable\n"));
  fs::permissions(dir_.Path(), fs::perms::owner_all | fs::perms::group_exec |
                                   fs::perms::others_exec);
  GiveToUser(dir_.Path());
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
    if (!WaitUntil([&] { return ReadFile(displayFile).size() > 1; })) {
      error = "sway started no XWayland";
      return false;
    }
    xdisplay_ = ReadFile(displayFile);
    while (!xdisplay_.empty() && xdisplay_.back() == '\n') xdisplay_.pop_back();
  }
  return true;
}

std::vector<std::string> Sway::Titles() const {
  std::vector<std::string> titles;
  DIR* dir = opendir(runtime_.c_str());
  std::string ipc;
  while (dir && !ipc.size()) {
    const dirent* entry = readdir(dir);
    if (!entry) break;
    if (std::string(entry->d_name).starts_with("sway-ipc.")) ipc = runtime_ + "/" + entry->d_name;
  }
  if (dir) closedir(dir);
  if (ipc.empty()) return titles;
  Child tool;
  if (!tool.Start({"swaymsg", "-s", ipc, "-t", "get_tree", "-r"}, true)) return titles;
  std::string line;
  while (tool.ReadLine(line, std::chrono::seconds(5))) {
    const std::size_t at = line.find("\"name\": \"");
    if (at == std::string::npos) continue;
    std::string name = line.substr(at + 9);
    if (const std::size_t end = name.rfind('"'); end != std::string::npos) name.erase(end);
    titles.push_back(name);
  }
  return titles;
}

}  // namespace hr::test
