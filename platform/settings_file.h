// HRLOG.INI seen through the four operations the program uses. There is no
// copy in memory: every read and write goes to the file.
#pragma once

#include <string>
#include <string_view>

#include "platform/profile.h"

namespace hr {

class SettingsFile {
 public:
  // The settings file in the settings directory.
  SettingsFile();
  explicit SettingsFile(std::string path) : profile_(std::move(path)) {}

  const std::string& Path() const { return profile_.Path(); }
  // False when the file is there but cannot be read (see PrivateProfile).
  bool Readable() const { return profile_.Readable(); }

  std::string ReadText(std::string_view section, std::string_view key,
                       std::string_view defaultValue) const {
    return profile_.ReadText(section, key, defaultValue);
  }
  int ReadInt(std::string_view section, std::string_view key, int defaultValue) const {
    return profile_.ReadInt(section, key, defaultValue);
  }
  // Failed writes are not reported to the user; the result is for callers
  // that care.
  bool WriteText(std::string_view section, std::string_view key, std::string_view value) const {
    return profile_.WriteText(section, key, value);
  }
  bool WriteInt(std::string_view section, std::string_view key, int value) const {
    return profile_.WriteInt(section, key, value);
  }

  // Switches are on only for the exact text "YES".
  bool ReadSwitch(std::string_view section, std::string_view key,
                  std::string_view defaultValue) const {
    return ReadText(section, key, defaultValue) == "YES";
  }
  bool WriteSwitch(std::string_view section, std::string_view key, bool on) const {
    return WriteText(section, key, on ? "YES" : "NO");
  }

 private:
  platform::PrivateProfile profile_;
};

}  // namespace hr
