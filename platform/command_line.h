// A program's command line on this platform: its arguments joined with
// single blanks, so `hrlog Project X` carries the command line "Project X".
#pragma once

#include <string>
#include <vector>

namespace hr::platform {

std::string JoinCommandLine(const std::vector<std::string>& arguments);

}  // namespace hr::platform
