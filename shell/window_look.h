// How the main window shows the punch state: its title and the names of
// its two state icons.
#pragma once

#include <string>

#include "database/time_database.h"

namespace hr {

inline constexpr const char* kTimeIcon = "TIMEICON";
inline constexpr const char* kOutIcon = "OUTICON";

// The name of the icon the window shows for `icon`.
const char* StateIconName(PunchView::StateIcon icon);

// The window title for a punch state: "Chronotallyware" while restored,
// "HrLog" or "HrLog - <project>" while minimized.
std::string WindowTitle(bool minimized, bool punchedIn, const std::string& project);

}  // namespace hr
