// A program's command line on this platform: its arguments joined with
// single blanks, so `hrlog Project X` carries the command line "Project X".
#pragma once

#include <string>
#include <vector>

namespace hr::platform {

std::string JoinCommandLine(const std::vector<std::string>& arguments);

// What a program is asked when its one argument is exactly -h or --help
// (kHelp) or --version (kVersion); any other word, or more than one, is a
// command of the program's own (a project may be named "--helpdesk").
enum class InformationRequest { kNone, kHelp, kVersion };
InformationRequest ReadInformationRequest(const std::vector<std::string>& arguments);

}  // namespace hr::platform
