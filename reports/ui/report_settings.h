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
// Integer: the minutes the Create Report dialog rounds to, 0 for none.
inline constexpr const char* kRoundMinutes = "RoundMinutes";
// Text: nearest, up or down.
inline constexpr const char* kRoundMode = "RoundMode";
// What opens an HTML report: the user's browser, by the desktop's choice.
inline constexpr const char* kBrowser = "xdg-open";

}  // namespace hr::report_settings
