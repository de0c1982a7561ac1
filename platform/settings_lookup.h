// Finding the database through the settings file HRLOG.INI, the way the
// command-line programs do it without the main program.
#pragma once

#include <string>
#include <string_view>

namespace hr::platform {

struct DatabaseLookup {
  std::string iniPath;       // the settings file found
  std::string databaseName;  // its [Database] Filename= value
  // Why the lookup failed, for a program that words it its own way.
  enum class Failure { kNone, kNoSettingsFile, kUnreadable, kNoDatabaseNamed } failure =
      Failure::kNone;
};

// Searches hrlog.ini (any letter case) in the current directory, each
// directory of PATH in order, then the settings directory, and scans it for
// [Database] Filename=. On failure `errorText` holds the lines to print on
// standard error, each ending in a line end, and the caller ends with 255;
// they name the caller's own option for a database, `dbOption`.
bool LookUpDatabase(DatabaseLookup& found, std::string& errorText,
                    std::string_view dbOption = "-db");

}  // namespace hr::platform
