#include "platform/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace hr::platform {

namespace {
std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}
}  // namespace

std::string SettingsDirectory() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
    return std::string(config) + "/chronotallyware";
  }
  return HomeDirectory() + "/.config/chronotallyware";
}

std::string SettingsFilePath() { return SettingsDirectory() + "/HRLOG.INI"; }

std::string RuntimeDirectory() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    return std::string(runtime) + "/chronotallyware";
  }
  return "/tmp/chronotallyware-" + std::to_string(::getuid());
}

bool MakeDirectories(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  for (std::size_t pos = 1;; ++pos) {
    pos = path.find('/', pos);
    std::string part = path.substr(0, pos);
    if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    if (pos == std::string::npos) break;
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FullPath(const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  char* cwd = ::getcwd(nullptr, 0);
  if (!cwd) return name;
  std::string full(cwd);
  std::free(cwd);
  if (full != "/") full += '/';
  return full + name;
}

}  // namespace hr::platform
