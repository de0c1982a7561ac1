// Which file a name or a descriptor stands for: its device and inode. Two
// names of one file (links, another path) have the same identity; a file
// renamed over a name has another.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace hr::file {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

inline FileIdentity IdentityOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

inline bool SameFile(const struct stat& a, const struct stat& b) {
  return IdentityOf(a) == IdentityOf(b);
}

// The file `path` names now, symbolic links followed; none when it names
// nothing that can be looked at.
inline std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdentityOf(st);
}

}  // namespace hr::file
