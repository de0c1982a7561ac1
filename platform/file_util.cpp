/*
 * Opens, locks, reads, writes and replaces files through descriptors, with failures told by the
 * return value and often by errno. Opening goes through OpenRegular, which OpenLocked wraps with a
 * flock and OpenOrCreateLocked wraps once more to create a missing file. Contents are replaced by
 * writing a temporary file beside the target and renaming it over the name, so a reader finds
 * either the old file or the new one. Copies kept beside a file take the first free numbered name.
 * The only shared state is the read-failure offset, which every read through ReadSome obeys.
 */
#include "platform/file_util.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace hr::file {

namespace {

// Negative means off; otherwise ReadSome fails for bytes from this offset on, in any file.
off_t gFailReadsFrom = -1;

// Marks a rewrite's temporary file, so one left behind is known as ours.
constexpr std::string_view kTemporaryMark = ".hrtmp-";

std::string DirectoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Best effort: the result is dropped, since callers have already finished their change when they
// come here.
void FlushDirectoryOf(const std::string& path) {
  UniqueFd dir(::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Valid()) ::fsync(dir.Get());
}

// The pid in a temporary name of `base` ("<base>.hrtmp-<pid>-<n>"), or 0.
long TemporaryOwner(std::string_view name, std::string_view base) {
  // With base "log", "log.hrtmp-123-4" gives 123, while "log.hrtmp-123", "log.hrtmp-123-" and
  // "log.hrtmp-123-4x" all give 0 and are left alone.
  if (!name.starts_with(base)) return 0;
  name.remove_prefix(base.size());
  if (!name.starts_with(kTemporaryMark)) return 0;
  name.remove_prefix(kTemporaryMark.size());
  long pid = 0;
  std::size_t i = 0;
  // The bound stops the number before it can overflow; a longer run of digits then fails the test
  // for '-' below.
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && pid < 1L << 40; ++i) {
    pid = pid * 10 + (name[i] - '0');
  }
  if (i == 0 || i >= name.size() || name[i] != '-' || i + 1 == name.size()) return 0;
  for (++i; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
  }
  return pid;
}

// Temporaries of this file whose writer no longer runs: it was killed
// part-way, and nobody else will ever remove them.
void RemoveStaleTemporaries(const std::string& path) {
  const std::string dirName = DirectoryOf(path);
  const std::string base = BaseNameOf(path);
  DIR* dir = ::opendir(dirName.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const long pid = TemporaryOwner(entry->d_name, base);
    // Names with our own pid may belong to a rewrite still going on in this process;
    // ReplaceFileWith steps past them by its counter.
    if (pid <= 0 || pid == ::getpid()) continue;
    // Signal 0 only asks whether the process exists. EPERM means it runs under another user, so
    // nothing but ESRCH lets the file go.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// Creates the first free name `path` + `suffix` + n with `make`, which
// returns 0 on success or the errno of its failure.
template <typename Make>
std::string FirstFreeName(const std::string& path, const std::string& suffix, Make make) {
  // With suffix ".bak", "log" gives "log.bak1", then "log.bak2" when that is taken, up to 999.
  // Only EEXIST moves on to the next number; any other error, or no free number, gives an empty
  // string.
  for (int n = 1; n < 1000; ++n) {
    const std::string name = path + suffix + std::to_string(n);
    const int error = make(name);
    if (error == 0) {
      FlushDirectoryOf(name);
      return name;
    }
    if (error != EEXIST) return "";
  }
  return "";
}

// Copies `length` bytes of `from` at `offset` into a new file `name`.
int CopyIntoNewFile(const std::string& name, int from, off_t offset, off_t length) {
  UniqueFd out(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!out.Valid()) return errno;
  char buffer[64 * 1024];
  bool ok = true;
  for (off_t done = 0; ok && done < length;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<off_t>(length - done, sizeof buffer));
    const ssize_t n = ReadSome(from, buffer, want, offset + done);
    // A source that ends before `length` bytes gives n == 0 and counts as a failure, so a short
    // copy is never kept.
    ok = n > 0 && WriteAll(out.Get(), buffer, static_cast<std::size_t>(n), done);
    done += n;
  }
  if (ok && ::fsync(out.Get()) == 0) return 0;
  ::unlink(name.c_str());
  // A fixed code, never EEXIST, so that FirstFreeName stops here instead of trying the next
  // number.
  return EIO;
}

}  // namespace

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
    // Closed before errno is set, because the close could overwrite the reason the caller reads.
    fd.Reset();
    RefuseKind(st.st_mode);
    return fd;
  }
  // The flag was only for the open; it is taken off again unless the caller asked for it.
  if (!(flags & O_NONBLOCK)) {
    const int current = ::fcntl(fd.Get(), F_GETFL);
    if (current < 0 || ::fcntl(fd.Get(), F_SETFL, current & ~O_NONBLOCK) != 0) return UniqueFd();
  }
  return fd;
}

// Another program may rename a new file over the path between our open and our lock. The lock
// would then guard a file nobody finds by name, so both are repeated until descriptor and path
// show the same inode.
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
    if (::stat(path.c_str(), &named) == 0 && SameFile(named, held)) return fd;
  }
  return UniqueFd();
}

UniqueFd OpenOrCreateLocked(const std::string& path, bool mayCreate, bool* created) {
  if (created) *created = false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    UniqueFd fd = OpenLocked(path, O_RDWR, LOCK_EX);
    // Only a missing file leads on to creation; any other failure goes back with its errno.
    if (fd.Valid() || errno != ENOENT || !mayCreate) return fd;
    // O_EXCL lets just one of several racing programs create the file, so `created` is true for
    // that one alone; the losers get EEXIST and open the file on the next round.
    fd = OpenLocked(path, O_RDWR | O_CREAT | O_EXCL, LOCK_EX);
    if (fd.Valid()) {
      if (created) *created = true;
      return fd;
    }
    if (errno != EEXIST) return fd;  // else made by another program just now
  }
  return UniqueFd();
}

ssize_t ReadSome(int fd, void* data, std::size_t size, off_t offset) {
  // With the limit at 100, a read of 64 bytes at 80 is cut to 20, and the next one at 100 fails
  // with EIO.
  if (gFailReadsFrom >= 0 && size > 0 && offset + static_cast<off_t>(size) > gFailReadsFrom) {
    if (offset >= gFailReadsFrom) {
      errno = EIO;
      return -1;
    }
    size = static_cast<std::size_t>(gFailReadsFrom - offset);
  }
  for (;;) {
    const ssize_t n = ::pread(fd, data, size, offset);
    if (n >= 0 || errno != EINTR) return n;
  }
}

bool WriteAll(int fd, const void* data, std::size_t size, off_t offset) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::pwrite(fd, p, size, offset);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes written counts as failure too; otherwise the loop might never end.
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
    const ssize_t n = ReadSome(fd, p, size, offset);
    // The end of the file before `size` bytes is a failure here, unlike in ReadWholeFile, where it
    // ends the reading.
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

// Reads until the end rather than to a size asked beforehand. On any result but kRead, `contents`
// is empty.
ReadResult ReadWholeFile(const std::string& path, std::string& contents) {
  contents.clear();
  UniqueFd fd = OpenRegular(path, O_RDONLY);
  if (!fd.Valid()) return errno == ENOENT ? ReadResult::kMissing : ReadResult::kFailed;
  char buffer[64 * 1024];
  for (off_t offset = 0;;) {
    const ssize_t n = ReadSome(fd.Get(), buffer, sizeof buffer, offset);
    if (n == 0) return ReadResult::kRead;
    if (n < 0) {
      contents.clear();
      return ReadResult::kFailed;
    }
    contents.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
}

bool MayWrite(const std::string& path) {
  // Opening tells what the permission bits alone do not: a read-only mount,
  // an access list, root's rights. O_NONBLOCK keeps a FIFO from waiting.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  // A missing file passes, since the rewrite will create it.
  return fd.Valid() || errno == ENOENT;
}

std::string TemporaryName(const std::string& path, long pid, int n) {
  return path + std::string(kTemporaryMark) + std::to_string(pid) + "-" + std::to_string(n);
}

// ReplaceFileWith renames over this path; renaming over a link would replace the link and leave
// its target unchanged. A link that cannot be resolved is returned as it is.
std::string ResolvedPath(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string resolved(real);
  std::free(real);
  return resolved;
}

bool ReplaceFile(const std::string& path, const std::string& contents) {
  return ReplaceFileWith(
      path, [&](int fd) { return WriteAll(fd, contents.data(), contents.size(), 0); });
}

bool ReplaceFileWith(const std::string& pathIn, const std::function<bool(int fd)>& write) {
  const std::string path = ResolvedPath(pathIn);
  if (!MayWrite(path)) return false;
  RemoveStaleTemporaries(path);
  std::string temp;
  UniqueFd out;
  for (int i = 0; i < 100 && !out.Valid(); ++i) {
    // In the target's own directory, because rename cannot cross file systems.
    temp = TemporaryName(path, ::getpid(), i);
    out = UniqueFd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!out.Valid() && errno != EEXIST) return false;
  }
  if (!out.Valid()) return false;
  struct stat old;
  bool ok = true;
  // An existing file's permission bits carry over, for example 0100640 & 07777 = 0640; a new file
  // keeps 0666 less the umask.
  if (::stat(path.c_str(), &old) == 0) ok = ::fchmod(out.Get(), old.st_mode & 07777) == 0;
  // Flushed before the rename, or a crash could leave the name on a file whose data never reached
  // the disk.
  ok = ok && write(out.Get()) && ::fsync(out.Get()) == 0;
  // The close stands first so that it runs even after a failure, and its own error counts.
  ok = ::close(out.Release()) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // Flush the directory entry too, so the rename itself survives a crash.
  FlushDirectoryOf(path);
  return true;
}

std::string KeepBeside(const std::string& path, const std::string& suffix) {
  return FirstFreeName(path, suffix, [&](const std::string& name) {
    // A link shares the inode: a later ReplaceFile leaves the kept name with the old contents, but
    // a write in place would change both.
    if (::link(path.c_str(), name.c_str()) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    // A file system without hard links gets a copy.
    UniqueFd from(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (!from.Valid() || ::fstat(from.Get(), &st) != 0) return EIO;
    return CopyIntoNewFile(name, from.Get(), 0, st.st_size);
  });
}

// Reads at explicit offsets, so the position of `fromFd` does not move; the descriptor stays open
// and remains the caller's.
std::string SaveBeside(const std::string& path, const std::string& suffix, int fromFd, off_t offset,
                       off_t length) {
  return FirstFreeName(path, suffix, [&](const std::string& name) {
    return CopyIntoNewFile(name, fromFd, offset, length);
  });
}

void FailReadsFromForTesting(off_t offset) { gFailReadsFrom = offset; }

}  // namespace hr::file
