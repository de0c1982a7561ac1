#include "reports/report_output.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/file_identity.h"

namespace hr {

namespace {

namespace fs = std::filesystem;

// The file a write to `path` would create or open: symbolic links followed,
// also dangling ones, since a write through one creates its target. Empty
// on an error or a loop of links.
fs::path Destination(const std::string& path) {
  std::error_code ec;
  fs::path current = fs::absolute(path, ec);
  if (ec) return {};
  for (int links = 0; links < 40; ++links) {
    // Every directory on the way resolved; the last part may not exist.
    current = fs::weakly_canonical(current.parent_path(), ec) / current.filename();
    if (ec) return {};
    if (!fs::is_symlink(fs::symlink_status(current, ec))) return current.lexically_normal();
    const fs::path target = fs::read_symlink(current, ec);
    if (ec) return {};
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return {};
}

}  // namespace

bool ReachesFile(const std::string& output, const std::string& protectedPath) {
  if (output.empty() || protectedPath.empty()) return false;
  struct stat a {
  }, b{};
  if (::stat(output.c_str(), &a) == 0 && ::stat(protectedPath.c_str(), &b) == 0) {
    return hr::file::SameFile(a, b);
  }
  const fs::path to = Destination(output);
  const fs::path kept = Destination(protectedPath);
  // A path that cannot be worked out is not known to be safe.
  if (to.empty() || kept.empty()) return true;
  return to == kept;
}

}  // namespace hr
