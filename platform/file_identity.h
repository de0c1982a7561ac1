// Which file a name or a descriptor stands for: its device and inode. Two
// names of one file (links, another path) have the same identity; a file
// renamed over a name has another.
#pragma once

#include <sys/stat.h>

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

}  // namespace hr::file
