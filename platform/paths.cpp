/*
 * Composes the program's paths from environment variables, the user database and fixed fallbacks.
 * Nothing is cached, so a changed variable shows in the next call. RuntimeDirectory gathers the
 * inputs for ChooseRuntimeDirectory, and CandidateRuntimeDirectories puts that choice ahead of the
 * fallbacks. Of all these functions only MakeDirectories creates anything; the others return names
 * that may not exist yet.
 */
#include "platform/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace hr::platform {

namespace {
std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // The record lies in static storage that a later lookup may overwrite, so the directory is
  // copied into the returned string at once.
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

// An XDG base directory: the variable's value when it is an absolute path
// (a relative one counts as unset), else `fallback` under home.
std::string BaseDirectory(const char* variable, const char* fallback) {
  if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
  const std::string home = HomeDirectory();
  // A home of "/" is dropped, giving "/.cache" instead of "//.cache".
  return (home == "/" ? std::string() : home) + fallback;
}
}  // namespace

std::string SettingsDirectory() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
    return std::string(config) + "/chronotallyware";
  }
  return HomeDirectory() + "/.config/chronotallyware";
}

std::string SettingsFilePath() { return SettingsDirectory() + "/HRLOG.INI"; }

std::string DataDirectory() {
  return BaseDirectory("XDG_DATA_HOME", "/.local/share") + "/chronotallyware";
}

std::string CacheDirectory() { return BaseDirectory("XDG_CACHE_HOME", "/.cache"); }

namespace {

constexpr char kRuntimeName[] = "/chronotallyware";

// The per-user folder the login manager makes, as /run/user/<uid>.
std::string UserRunDirectory() { return "/run/user/" + std::to_string(::geteuid()); }

// A real folder of this user; a link to one could be replaced by anyone
// who can write where the link lies.
bool IsOwnDirectory(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

std::string CacheRuntimeDirectory(const std::string& cache) {
  return cache + "/chronotallyware/runtime";
}

}  // namespace

std::string ChooseRuntimeDirectory(const char* xdgRuntimeDir, const std::string& userRunDir,
                                   const std::string& cache) {
  if (xdgRuntimeDir && *xdgRuntimeDir) return std::string(xdgRuntimeDir) + kRuntimeName;
  // The ownership test is on the parent folder; the program's own folder below it need not exist
  // yet.
  if (IsOwnDirectory(userRunDir)) return userRunDir + kRuntimeName;
  return CacheRuntimeDirectory(cache);
}

std::string RuntimeDirectory() {
  return ChooseRuntimeDirectory(std::getenv("XDG_RUNTIME_DIR"), UserRunDirectory(),
                                CacheDirectory());
}

std::vector<std::string> CandidateRuntimeDirectories() {
  std::vector<std::string> places{RuntimeDirectory()};
  auto add = [&places](const std::string& place) {
    // Places are compared as text: with XDG_RUNTIME_DIR=/run/user/1000 for uid 1000 the second
    // place repeats the first and is left out.
    if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
  };
  if (IsOwnDirectory(UserRunDirectory())) add(UserRunDirectory() + kRuntimeName);
  add(CacheRuntimeDirectory(CacheDirectory()));
  return places;
}

bool MakeDirectories(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  // "/a/b" makes "/a", then "/a/b"; starting at 1 skips the root's slash. The break must come
  // before ++pos, which would wrap npos to 0.
  for (std::size_t pos = 1;; ++pos) {
    pos = path.find('/', pos);
    std::string part = path.substr(0, pos);
    if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    if (pos == std::string::npos) break;
  }
  struct stat st;
  // EEXIST also comes from a plain file, so the end result is checked; stat accepts a link to a
  // directory.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FullPath(const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  // With a null buffer glibc allocates the result, hence the free below.
  char* cwd = ::getcwd(nullptr, 0);
  if (!cwd) return name;
  std::string full(cwd);
  std::free(cwd);
  if (full != "/") full += '/';
  return full + name;
}

}  // namespace hr::platform
