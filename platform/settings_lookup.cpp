/*
 * Finds HRLOG.INI and takes the database name out of it. LookUpDatabase drives the work: it walks
 * the directories of SettingsSearchPath, asks FindSettingsFileIn for a matching entry in each, and
 * stops at the first hit. That file is read whole into memory and handed as a stream to
 * ScanForDatabaseName, which pulls it apart with ReadSettingsLine. Each way to fail sets its own
 * Failure value and error text.
 */
#include "platform/settings_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/file_util.h"
#include "platform/paths.h"
#include "platform/settings_scan.h"

namespace hr::platform {

namespace {

// Must stay lower case: IsSettingsName folds only the letters of the name it is given.
constexpr std::string_view kSettingsName = "hrlog.ini";
constexpr std::string_view kWrittenName = "HRLOG.INI";

bool IsSettingsName(std::string_view name) {
  return name.size() == kSettingsName.size() &&
         std::equal(name.begin(), name.end(), kSettingsName.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

std::string Join(const std::string& directory, const std::string& name) {
  if (directory == ".") return name;
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace

// False means that nothing was left to read. A last line without a line end still returns true,
// and the call after it returns false.
bool ReadSettingsLine(std::istream& in, std::string& line) {
  line.clear();
  std::istream::int_type c = in.get();
  if (c == std::istream::traits_type::eof()) return false;
  for (;; c = in.get()) {
    if (c == std::istream::traits_type::eof()) return true;
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    // A line of 300 characters comes back as 259 and then 41. One of exactly 259 gives a single
    // piece, because its line end is consumed here or by the test above, so no empty piece
    // follows.
    if (line.size() == kMaxSettingsLine) {
      // The piece is full. Only its line end may still belong to it; anything
      // else starts the next piece.
      if (c == '\r' && in.peek() == '\n') {
        in.get();
      } else {
        in.clear();
        in.unget();
      }
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
}

bool ScanForDatabaseName(std::istream& in, std::string& databaseName) {
  databaseName.clear();
  bool inSection = false;
  for (std::string line; ReadSettingsLine(in, line);) {
    if (!inSection) {
      inSection = line.starts_with("[Database]");
    } else if (line.starts_with("[")) {
      // The first section ends the scan, so a second [Database] further down is not looked at.
      return false;
    } else if (line.starts_with("Filename=")) {
      // 9 is the length of "Filename=". Blanks after it stay in the value, and the first such line
      // decides even when it is empty.
      databaseName = line.substr(9);
      return !databaseName.empty();
    }
  }
  return false;
}

std::string FindSettingsFileIn(const std::string& directory) {
  DIR* dir = ::opendir(directory.c_str());
  // A directory that cannot be opened counts as one without the file, so the search goes on.
  if (!dir) return {};
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsSettingsName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  // readdir promises no order; sorting makes the choice among several spellings repeatable.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    if ((a == kWrittenName) != (b == kWrittenName)) return a == kWrittenName;
    return a < b;
  });
  for (const std::string& name : names) {
    struct stat st;
    // stat follows links, so a dangling link or a link to a folder is passed over for the next
    // spelling.
    if (::stat(Join(directory, name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return name;
  }
  return {};
}

std::vector<std::string> SettingsSearchPath() {
  std::vector<std::string> directories{"."};
  // An empty PATH entry stands for the current directory, searched already.
  if (const char* path = std::getenv("PATH")) {
    std::string_view rest = path;
    while (!rest.empty()) {
      std::size_t colon = rest.find(':');
      std::string_view entry = rest.substr(0, colon);
      if (!entry.empty()) directories.emplace_back(entry);
      if (colon == std::string_view::npos) break;
      // "/a::/b" yields "/a" and "/b".
      rest.remove_prefix(colon + 1);
    }
  }
  directories.push_back(platform::SettingsDirectory());
  return directories;
}

bool LookUpDatabase(DatabaseLookup& found, std::string& errorText, std::string_view dbOption) {
  found = {};
  errorText.clear();
  for (const std::string& directory : SettingsSearchPath()) {
    std::string name = FindSettingsFileIn(directory);
    if (!name.empty()) {
      found.iniPath = platform::FullPath(Join(directory, name));
      // The first file found settles it: if it is unreadable or names no database, later
      // directories are not tried.
      break;
    }
  }
  if (found.iniPath.empty()) {
    found.failure = DatabaseLookup::Failure::kNoSettingsFile;
    errorText =
        "Error: Cannot find HRLOG.INI.  Make sure it is your path.  This file is\n"
        "       Normally in your Windows directory.  Alternatively, specify a\n"
        "       database file with the " +
        std::string(dbOption) + " option.\n";
    return false;
  }
  // A FIFO or device of that name is refused here rather than waited on.
  std::string contents;
  if (file::ReadWholeFile(found.iniPath, contents) != file::ReadResult::kRead) {
    found.failure = DatabaseLookup::Failure::kUnreadable;
    errorText = "Error: Cannot open " + found.iniPath + "\n";
    return false;
  }
  std::istringstream in(std::move(contents));
  if (!ScanForDatabaseName(in, found.databaseName)) {
    found.failure = DatabaseLookup::Failure::kNoDatabaseNamed;
    errorText =
        "Error: No database file specified"
        " in HRLOG.INI.  Use Windows Chronotallyware\n"
        "       to set up database.\n";
    return false;
  }
  return true;
}

}  // namespace hr::platform
