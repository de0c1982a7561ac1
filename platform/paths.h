// Where the system keeps its files on this platform.
#pragma once

#include <string>
#include <vector>

namespace hr::platform {

// $XDG_CONFIG_HOME/chronotallyware, or ~/.config/chronotallyware: the
// directory that holds HRLOG.INI.
std::string SettingsDirectory();
// The settings file HRLOG.INI in the settings directory.
std::string SettingsFilePath();
// $XDG_DATA_HOME/chronotallyware, or ~/.local/share/chronotallyware: where a
// first start makes its database and project list.
std::string DataDirectory();
// $XDG_CACHE_HOME, or ~/.cache.
std::string CacheDirectory();
// The directory of the main window's socket: $XDG_RUNTIME_DIR/chronotallyware;
// without the variable /run/user/<uid>/chronotallyware when /run/user/<uid>
// is this user's, else <CacheDirectory()>/chronotallyware/runtime. Never a
// place another user could create first, as anyone may in /tmp.
std::string RuntimeDirectory();

// The choice RuntimeDirectory makes, given the variable's value (null when
// unset), the user's own /run/user folder and the cache directory.
std::string ChooseRuntimeDirectory(const char* xdgRuntimeDir, const std::string& userRunDir,
                                   const std::string& cache);

// Every place a main program of this user may listen, whatever its
// environment: RuntimeDirectory() first, then the others of the three, each
// once.
std::vector<std::string> CandidateRuntimeDirectories();

// Creates `path` and missing parents with the given mode.
bool MakeDirectories(const std::string& path, unsigned mode = 0700);

// A relative name completed against the current directory.
std::string FullPath(const std::string& name);

}  // namespace hr::platform
