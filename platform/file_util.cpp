#include "platform/file_util.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace hr::file {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

namespace {

void RefuseKind(mode_t kind) { errno = S_ISDIR(kind) ? EISDIR : EINVAL; }

}  // namespace

UniqueFd OpenRegular(const std::string& path, int flags, mode_t mode) {
  struct stat st;
  // Looked at before the open too: opening a device may already act on it.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    RefuseKind(st.st_mode);
    return UniqueFd();
  }
  // O_NONBLOCK: a FIFO put there meanwhile opens at once instead of waiting
  // for its other end, and is then refused.
  UniqueFd fd(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode));
  if (!fd.Valid()) return fd;
  if (::fstat(fd.Get(), &st) != 0) return UniqueFd();
  if (!S_ISREG(st.st_mode)) {
    fd.Reset();
    RefuseKind(st.st_mode);
    return fd;
  }
  if (!(flags & O_NONBLOCK)) {
    const int current = ::fcntl(fd.Get(), F_GETFL);
    if (current < 0 || ::fcntl(fd.Get(), F_SETFL, current & ~O_NONBLOCK) != 0) return UniqueFd();
  }
  return fd;
}

ReadResult ReadWholeFile(const std::string& path, std::string& contents) {
  contents.clear();
  UniqueFd fd = OpenRegular(path, O_RDONLY);
  if (!fd.Valid()) return errno == ENOENT ? ReadResult::kMissing : ReadResult::kFailed;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n > 0) {
      contents.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return ReadResult::kRead;
    } else if (errno != EINTR) {
      contents.clear();
      return ReadResult::kFailed;
    }
  }
}

UniqueFd OpenLocked(const std::string& path, int flags, int lockOp, mode_t mode) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    UniqueFd fd = OpenRegular(path, flags, mode);
    if (!fd.Valid()) return fd;
    int rc;
    do {
      rc = ::flock(fd.Get(), lockOp);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return fd;  // a file system without locks: go on unlocked
    struct stat held, named;
    if (::fstat(fd.Get(), &held) != 0) return UniqueFd();
    if (::stat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
        named.st_dev == held.st_dev) {
      return fd;
    }
  }
  return UniqueFd();
}

bool WriteAll(int fd, const void* data, std::size_t size, off_t offset) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::pwrite(fd, p, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

bool ReadAll(int fd, void* data, std::size_t size, off_t offset) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = ::pread(fd, p, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

std::string ResolvedPath(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string resolved(real);
  std::free(real);
  return resolved;
}

namespace {
std::string DirectoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}
}  // namespace

bool ReplaceFile(const std::string& pathIn, const std::string& contents) {
  const std::string path = ResolvedPath(pathIn);
  std::string temp;
  UniqueFd out;
  for (int i = 0; i < 100 && !out.Valid(); ++i) {
    temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(i);
    out = UniqueFd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!out.Valid() && errno != EEXIST) return false;
  }
  if (!out.Valid()) return false;
  struct stat old;
  bool ok = true;
  if (::stat(path.c_str(), &old) == 0) ok = ::fchmod(out.Get(), old.st_mode & 07777) == 0;
  ok = ok && WriteAll(out.Get(), contents.data(), contents.size(), 0) && ::fsync(out.Get()) == 0;
  ok = ::close(out.Release()) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // Flush the directory entry too, so the rename itself survives a crash.
  UniqueFd dir(::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Valid()) ::fsync(dir.Get());
  return true;
}

}  // namespace hr::file
