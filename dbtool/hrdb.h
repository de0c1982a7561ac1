// hrdb: the database as a whole from the command line: check and repair a
// file, import another tracker's history, export it again, and merge the
// files of several machines.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hr::dbtool {

// Exit codes: 0 done (or clean), 1 problems found (nothing written where a
// write was asked for), 2 errors.
inline constexpr int kClean = 0;
inline constexpr int kProblems = 1;
inline constexpr int kError = 2;

// One run: `args` as the program receives them (args[0] its own name). The
// environment gives PATH, TZ and the settings directory.
int RunHrdb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The database `named`, else the one the settings name; false after a
// message.
bool NamedDatabase(const std::optional<std::string>& named, std::string& name, std::ostream& err);

// Test seam: called when import or merge has found the database it writes
// missing, before it writes; a test makes the file there as another
// program could.
void SetMissingTargetHookForTesting(std::function<void()> hook);

}  // namespace hr::dbtool
