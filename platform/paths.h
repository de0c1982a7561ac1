// Where the system keeps its files on this platform.
#pragma once

#include <string>

namespace hr::platform {

// $XDG_CONFIG_HOME/chronotallyware, or ~/.config/chronotallyware: the
// directory that holds HRLOG.INI.
std::string SettingsDirectory();
// The settings file HRLOG.INI in the settings directory.
std::string SettingsFilePath();
// $XDG_RUNTIME_DIR/chronotallyware, or /tmp/chronotallyware-<uid>: the
// directory of the main window's socket.
std::string RuntimeDirectory();

// Creates `path` and missing parents with the given mode.
bool MakeDirectories(const std::string& path, unsigned mode = 0700);

// A relative name completed against the current directory.
std::string FullPath(const std::string& name);

}  // namespace hr::platform
