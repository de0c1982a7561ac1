// The pieces of the settings look-up, open to tests: reading HRLOG.INI the
// way the command-line programs read it, and finding the file in a folder.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace hr::platform {

// Settings lines are read in pieces of at most this many characters, not
// counting the line end; a longer line goes on in the next piece, which is
// taken as a line of its own.
inline constexpr std::size_t kMaxSettingsLine = 259;

// The next piece of `in` without its line end (LF, or CR LF); false at the
// end of the input.
bool ReadSettingsLine(std::istream& in, std::string& line);

// Scans for the line "Filename=" after the line that starts with
// "[Database]", up to the next line that starts with "["; both matched
// exactly, letter case counting. False when there is no such line or its
// value is empty.
bool ScanForDatabaseName(std::istream& in, std::string& databaseName);

// The name of the entry of `directory` that is hrlog.ini in any letter
// case and not a folder, or empty. "HRLOG.INI", the name the main program
// writes, wins over other spellings; the rest go by byte order.
std::string FindSettingsFileIn(const std::string& directory);

// The folders searched, in order: the current one ("."), each entry of PATH,
// then the settings directory.
std::vector<std::string> SettingsSearchPath();

}  // namespace hr::platform
