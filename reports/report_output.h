// Whether a report's output file would land on a file the system keeps: a
// report must never empty the database, the settings file or the project
// list, whatever name the user gives it.
#pragma once

#include <string>

namespace hr {

// True when writing `output` would write `protectedPath`: the same path, any
// other spelling of it, a symbolic link to it (also one whose target does
// not exist yet) or a hard link to it. Relative paths count from the
// current directory.
bool ReachesFile(const std::string& output, const std::string& protectedPath);

}  // namespace hr
