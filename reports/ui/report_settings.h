// The settings the report dialogs read and write, in section "Options".
#pragma once

namespace hr::report_settings {

inline constexpr const char* kSection = "Options";
// Integer: 0 durations as hours, minutes and seconds, anything else decimal.
inline constexpr const char* kTimeFormat = "TimeFormat";
// Text: the one program that opens a finished report.
inline constexpr const char* kEditor = "Editor";
// Opens a file with the desktop's own choice of program.
inline constexpr const char* kDefaultEditor = "xdg-open";

}  // namespace hr::report_settings
