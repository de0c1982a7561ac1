#include "platform/profile.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

#include "platform/file_util.h"
#include "platform/paths.h"

namespace hr::platform {

namespace {

std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The section a line opens, if it is a section line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  auto close = line.find(']');
  return Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

// The key and value of a key line.
std::optional<std::pair<std::string_view, std::string_view>> EntryOf(std::string_view line) {
  auto eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view key = Trim(line.substr(0, eq));
  if (key.empty() || key.front() == ';') return std::nullopt;
  return std::pair{key, Trim(line.substr(eq + 1))};
}

// The file's lines; a missing file has none. False when the file is there
// but cannot be read: it must then not be taken for an empty one.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::string contents;
  switch (file::ReadWholeFile(path, contents)) {
    case file::ReadResult::kMissing:
      return true;
    case file::ReadResult::kFailed:
      return false;
    case file::ReadResult::kRead:
      break;
  }
  std::istringstream in(std::move(contents));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace

bool PrivateProfile::Readable() const {
  std::vector<std::string> lines;
  return ReadLines(path_, lines);
}

std::optional<std::string> PrivateProfile::Find(std::string_view section,
                                                std::string_view key) const {
  bool inSection = false;
  std::vector<std::string> lines;
  // An unreadable file reads as one without the key: the defaults hold.
  ReadLines(path_, lines);
  for (const std::string& line : lines) {
    if (auto name = SectionOf(line)) {
      inSection = SameName(*name, section);
    } else if (inSection) {
      if (auto entry = EntryOf(line); entry && SameName(entry->first, key)) {
        return std::string(entry->second.substr(0, kMaxValueLength));
      }
    }
  }
  return std::nullopt;
}

std::string PrivateProfile::ReadText(std::string_view section, std::string_view key,
                                     std::string_view defaultValue) const {
  if (auto value = Find(section, key)) return *value;
  return std::string(defaultValue.substr(0, kMaxValueLength));
}

int PrivateProfile::ReadInt(std::string_view section, std::string_view key,
                            int defaultValue) const {
  auto value = Find(section, key);
  if (!value) return defaultValue;
  std::string_view s = *value;
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  long n = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    n = std::min(n * 10 + (c - '0'), 100000L);
  }
  n = negative ? -n : n;
  return static_cast<int>(std::clamp(n, -32768L, 32767L));
}

// A line break inside a name or value would add lines, even sections, to the
// file; it is stored as a blank.
static std::string OneLine(std::string_view text) {
  std::string line(text);
  std::replace_if(
      line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return line;
}

bool PrivateProfile::WriteText(std::string_view sectionIn, std::string_view keyIn,
                               std::string_view valueIn) const {
  const std::string section = OneLine(sectionIn);
  const std::string key = OneLine(keyIn);
  std::vector<std::string> lines;
  // Written back from what could not be read, the file would lose its
  // other lines.
  if (!ReadLines(path_, lines)) return false;
  const std::string entry = key + "=" + OneLine(valueIn);
  bool inSection = false;
  bool sectionFound = false;
  std::size_t insertAt = lines.size();
  bool done = false;
  for (std::size_t i = 0; i < lines.size() && !done; ++i) {
    if (auto name = SectionOf(lines[i])) {
      if (inSection) break;  // end of our section: insert after its last line
      inSection = SameName(*name, section);
      if (inSection) {
        sectionFound = true;
        insertAt = i + 1;
      }
    } else if (inSection) {
      if (auto e = EntryOf(lines[i]); e && SameName(e->first, key)) {
        lines[i] = entry;
        done = true;
      } else if (!Trim(lines[i]).empty()) {
        insertAt = i + 1;
      }
    }
  }
  if (!done) {
    if (sectionFound) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
    } else {
      if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
      lines.push_back("[" + std::string(section) + "]");
      lines.push_back(entry);
    }
  }
  std::string contents;
  for (const std::string& line : lines) contents += line + "\n";
  auto slash = path_.rfind('/');
  if (slash != std::string::npos && slash > 0) MakeDirectories(path_.substr(0, slash));
  return file::ReplaceFile(path_, contents);
}

bool PrivateProfile::WriteInt(std::string_view section, std::string_view key, int value) const {
  return WriteText(section, key, std::to_string(value));
}

}  // namespace hr::platform
