// Where the sources are read from: regular files refused when too big,
// Timewarrior's folder of month files, Watson's state after its frames,
// and the places the desktop trackers keep their history.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "database/civil_date.h"
#include "database/stored_text.h"
#include "dbtool/sources.h"
#include "platform/file_util.h"

namespace hr::dbtool {

bool OpenSourceFile(const std::string& path, int& fd, std::string& error) {
  file::UniqueFd opened = file::OpenRegular(path, O_RDONLY);
  struct stat st;
  if (!opened.Valid() || ::fstat(opened.Get(), &st) != 0) {
    error = path + ": cannot be opened as a regular file";
    return false;
  }
  if (st.st_size > kMaxSourceBytes) {
    error = path + ": " + std::to_string(st.st_size) + " bytes, more than the " +
            std::to_string(kMaxSourceBytes) + " hrdb reads from one source";
    return false;
  }
  fd = opened.Release();
  return true;
}

namespace {

// The whole regular file, refused when too large to read whole.
bool ReadSourceFile(const std::string& path, std::string& contents, std::string& error) {
  int raw = -1;
  if (!OpenSourceFile(path, raw, error)) return false;
  const file::UniqueFd fd(raw);
  struct stat st;
  if (::fstat(fd.Get(), &st) != 0) {
    error = path + ": read error";
    return false;
  }
  contents.resize(static_cast<std::size_t>(st.st_size));
  if (!file::ReadAll(fd.Get(), contents.data(), contents.size(), 0)) {
    error = path + ": read error";
    return false;
  }
  return true;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The month files of a Timewarrior data folder (YYYY-MM.data), in order.
std::vector<std::string> MonthFiles(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string n = entry->d_name;
      int y, m;
      if (n.size() == 12 && n.ends_with(".data") && ReadDigits(n, 0, 4, y) && n[4] == '-' &&
          ReadDigits(n, 5, 2, m)) {
        names.push_back(folder + "/" + n);
      }
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// With `take` the intervals go there as they are read, else into the
// result; their texts as read.
SourceResult ReadRawSource(SourceFormat format, const std::string& path, TagMode tags,
                           const IntervalSink* take) {
  SourceResult result;
  if (format == SourceFormat::kHamster) return ReadHamsterDatabase(path, take);
  if (format == SourceFormat::kKtimetracker) return ReadKtimetrackerFile(path, take);
  if (format == SourceFormat::kTimewarrior && IsDirectory(path)) {
    // The TIMEWARRIORDB folder or its data folder.
    const std::string data = IsDirectory(path + "/data") ? path + "/data" : path;
    long long total = 0;
    const std::vector<std::string> months = MonthFiles(data);
    if (months.empty()) {
      return {{}, path + ": no Timewarrior data files (YYYY-MM.data) in this folder", {}};
    }
    for (const std::string& month : months) {
      std::string text;
      if (!ReadSourceFile(month, text, result.error)) return {{}, result.error, {}};
      total += static_cast<long long>(text.size());
      if (total > kMaxSourceBytes) {
        return {{}, path + ": more than the " + std::to_string(kMaxSourceBytes) +
                        " bytes hrdb reads from one source", {}};
      }
      // Lines of several files: each named with its file.
      const std::string file = month.substr(month.rfind('/') + 1) + ":";
      const IntervalSink named = [&](Interval&& interval) {
        interval.where.insert(0, file);
        if (take) {
          (*take)(std::move(interval));
        } else {
          result.intervals.push_back(std::move(interval));
        }
      };
      SourceResult part = ParseTimewarriorData(text, month, tags, &named);
      if (!part.error.empty()) return part;
      for (std::string& note : part.notes) result.notes.push_back(std::move(note));
    }
    return result;
  }
  std::string text;
  if (!ReadSourceFile(path, text, result.error)) return result;
  switch (format) {
    case SourceFormat::kTimewarrior: {
      const std::size_t first = text.find_first_not_of(" \t\r\n");
      if (first != std::string::npos && text[first] == '[') {
        return ParseTimewarriorExport(text, path, tags, take);
      }
      return ParseTimewarriorData(text, path, tags, take);
    }
    case SourceFormat::kWatson:
      return ParseWatsonFrames(text, path, tags, take);
    case SourceFormat::kCsv:
      return ParseCsv(text, path, take);
    case SourceFormat::kKtimetracker:
    case SourceFormat::kHamster:
      break;
  }
  return result;
}

// Watson's running frame after the frames.
bool AddWatsonState(const std::string& watsonState, TagMode tags, const IntervalSink* take,
                    SourceResult& result) {
  if (!result.error.empty() || watsonState.empty()) return true;
  std::string text;
  if (!ReadSourceFile(watsonState, text, result.error)) {
    result.intervals.clear();
    return false;
  }
  SourceResult state = ParseWatsonState(text, watsonState, tags, take);
  if (!state.error.empty()) {
    result = std::move(state);
    return false;
  }
  for (Interval& running : state.intervals) result.intervals.push_back(std::move(running));
  return true;
}

}  // namespace

SourceResult ReadSource(SourceFormat format, const std::string& path, TagMode tags,
                        const std::string& watsonState) {
  SourceResult result = ReadRawSource(format, path, tags, nullptr);
  AddWatsonState(watsonState, tags, nullptr, result);
  // Stored as every text from outside is: a NUL or a batch start in a name
  // would hide records from readers, a line break would split report lines.
  for (Interval& interval : result.intervals) {
    interval.project = StoredText(interval.project);
    interval.comment = StoredText(interval.comment);
  }
  return result;
}

SourceResult StreamSource(SourceFormat format, const std::string& path, TagMode tags,
                          const std::string& watsonState, const IntervalSink& take) {
  SourceResult result = ReadRawSource(format, path, tags, &take);
  AddWatsonState(watsonState, tags, &take, result);
  return result;
}

std::string DefaultSource(SourceFormat format) {
  const char* home = std::getenv("HOME");
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const std::string data = xdg && *xdg ? xdg : std::string(home ? home : "") + "/.local/share";
  if (format == SourceFormat::kHamster) {
    // Hamster 3's place first, then where the older releases kept it.
    for (const char* folder : {"hamster", "hamster-time-tracker", "hamster-applet"}) {
      const std::string path = data + "/" + folder + "/hamster.db";
      struct stat st;
      if (::stat(path.c_str(), &st) == 0) return path;
    }
    return data + "/hamster/hamster.db";
  }
  if (format == SourceFormat::kKtimetracker) return data + "/ktimetracker/ktimetracker.ics";
  return "";
}


}  // namespace hr::dbtool
