#include "platform/channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "platform/byte_order.h"
#include "platform/paths.h"
#include "platform/unique_fd.h"

namespace hr::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kSocketName[] = "HRLOGCLASS";
constexpr std::size_t kHeadSize = 8;

bool MakeAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.data(), path.size());
  return true;
}

// The effective user is the one the kernel records for a socket's peer and
// the owner of the files we create.
bool PeerIsSameUser(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
  return size == sizeof cred && cred.uid == ::geteuid();
}

// Others must not be able to place or replace a socket where the launcher
// looks, so the directory must be ours alone; a symbolic link could point
// anywhere and is refused rather than followed.
bool PrepareRuntimeDirectory(const std::string& dir, std::string* problem = nullptr) {
  auto fail = [&](const std::string& why) {
    if (problem) *problem = "the runtime directory " + dir + " " + why;
    return false;
  };
  if (::mkdir(dir.c_str(), 0700) != 0) {
    if (errno == ENOENT) {
      const std::string parent = dir.substr(0, dir.rfind('/'));
      if (!MakeDirectories(parent, 0700) || (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)) {
        return fail(std::string("cannot be made: ") + std::strerror(errno));
      }
    } else if (errno != EEXIST) {
      return fail(std::string("cannot be made: ") + std::strerror(errno));
    }
  }
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0)
    return fail(std::string("is unusable: ") + std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return fail("is not a directory");
  if (st.st_uid != ::geteuid()) return fail("belongs to another user");
  if ((st.st_mode & 077) != 0) return fail("may be used by other users (it must have mode 0700)");
  return true;
}

enum class LockResult { kTaken, kBusy, kFailed };

// The lock file may be removed by the program that held it just as we
// open it; a lock won on a file the path no longer names is worthless, so the
// open is repeated until lock and path agree.
LockResult TakeLock(const std::string& path, UniqueFd* lock) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.Valid()) return LockResult::kFailed;
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return LockResult::kBusy;
      if (errno == EINTR) continue;
      return LockResult::kFailed;
    }
    struct stat held, named;
    if (::fstat(fd.Get(), &held) != 0) return LockResult::kFailed;
    if (::lstat(path.c_str(), &named) == 0 && file::SameFile(held, named)) {
      lock->Reset(fd.Release());
      return LockResult::kTaken;
    }
  }
  return LockResult::kFailed;
}

// Removed while still held: a program that opened the old file meanwhile
// sees that the path names another file and opens it again.
void ReleaseLock(int fd, const std::string& path) {
  struct stat held, named;
  if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
      file::SameFile(held, named)) {
    ::unlink(path.c_str());
  }
  ::close(fd);
}

enum class SocketFile { kAbsent, kLive, kStale, kFailed };

SocketFile ProbeSocketFile(const std::string& path, const sockaddr_un& addr) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0)
    return errno == ENOENT ? SocketFile::kAbsent : SocketFile::kFailed;
  // Whatever else sits at the name in our own directory is not a listener.
  if (!S_ISSOCK(st.st_mode)) return SocketFile::kStale;
  // Non-blocking, so that a live listener with a full backlog cannot hold us.
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return SocketFile::kFailed;
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
    return SocketFile::kLive;
  }
  switch (errno) {
    case EAGAIN:
      return SocketFile::kLive;
    case ECONNREFUSED:
      return SocketFile::kStale;
    case ENOENT:
      return SocketFile::kAbsent;
    default:
      return SocketFile::kFailed;
  }
}

enum class ReadOutcome { kRead, kLate, kBroken };

// Reads `size` bytes, waiting at most until `deadline`; without one as long
// as it takes, since the main window may keep a message for as long as its
// message boxes stay open. Inlined, so the fortified recv checks each
// caller's buffer.
[[gnu::always_inline]] inline ReadOutcome ReadAll(int fd, unsigned char* data, std::size_t size,
                                                  std::optional<Clock::time_point> deadline) {
  std::size_t done = 0;
  while (done < size) {
    if (deadline) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) return ReadOutcome::kLate;
      pollfd pfd{fd, POLLIN, 0};
      const int ready = ::poll(&pfd, 1, static_cast<int>(left));
      if (ready == 0) return ReadOutcome::kLate;
      if (ready < 0) {
        if (errno == EINTR) continue;
        return ReadOutcome::kBroken;
      }
    }
    ssize_t n = ::recv(fd, data + done, size - done, 0);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      return ReadOutcome::kBroken;
    }
  }
  return ReadOutcome::kRead;
}

// MSG_NOSIGNAL: a peer that went away must not end this program by SIGPIPE.
bool SendAll(int fd, const unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
    if (n >= 0) {
      done += static_cast<std::size_t>(n);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd pfd{fd, POLLOUT, 0};
      if (::poll(&pfd, 1, kReceiveWaitMilliseconds) <= 0) return false;
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

// A connection to the main window of this user, or an invalid descriptor with
// the reason in `failure`.
UniqueFd ConnectToMainWindow(const std::string& socketPath, SendResult* failure) {
  sockaddr_un addr;
  // No listener can have bound a name that does not fit an address.
  *failure = SendResult::kNoWindow;
  if (!MakeAddress(socketPath, &addr)) return UniqueFd();
  *failure = SendResult::kFailed;
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return UniqueFd();
  int rc;
  do {
    rc = ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Whatever the reason, no window could be reached and nothing was sent.
    *failure = SendResult::kNoWindow;
    return UniqueFd();
  }
  if (!PeerIsSameUser(fd.Get())) return UniqueFd();
  return fd;
}

}  // namespace

std::string ChannelSocketPath() { return RuntimeDirectory() + "/" + kSocketName; }

std::string ChannelLockPath() { return ChannelSocketPath() + ".lock"; }

ChannelServer::ListenResult ChannelServer::Listen() {
  Close();
  if (!PrepareRuntimeDirectory(RuntimeDirectory())) return ListenResult::kFailed;
  const std::string socketPath = ChannelSocketPath();
  const std::string lockPath = ChannelLockPath();
  sockaddr_un addr;
  if (!MakeAddress(socketPath, &addr)) return ListenResult::kFailed;

  UniqueFd lock;
  switch (TakeLock(lockPath, &lock)) {
    case LockResult::kTaken:
      break;
    case LockResult::kBusy:
      return ListenResult::kAlreadyRunning;
    case LockResult::kFailed:
      return ListenResult::kFailed;
  }

  // Whatever stops us here, the lock file goes again with the lock.
  auto fail = [&](ListenResult result) {
    ReleaseLock(lock.Release(), lockPath);
    return result;
  };

  // The lock keeps out programs of this system; the connect also catches a
  // listener that came without it.
  switch (ProbeSocketFile(socketPath, addr)) {
    case SocketFile::kAbsent:
      break;
    case SocketFile::kLive:
      return fail(ListenResult::kAlreadyRunning);
    case SocketFile::kStale:
      if (::unlink(socketPath.c_str()) != 0 && errno != ENOENT) return fail(ListenResult::kFailed);
      break;
    case SocketFile::kFailed:
      return fail(ListenResult::kFailed);
  }

  UniqueFd sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!sock.Valid()) return fail(ListenResult::kFailed);
  if (::bind(sock.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    if (errno == EADDRINUSE && ProbeSocketFile(socketPath, addr) == SocketFile::kLive) {
      return fail(ListenResult::kAlreadyRunning);
    }
    return fail(ListenResult::kFailed);
  }
  struct stat st;
  if (::listen(sock.Get(), SOMAXCONN) != 0 || ::lstat(socketPath.c_str(), &st) != 0) {
    ::unlink(socketPath.c_str());
    return fail(ListenResult::kFailed);
  }

  listenFd_ = sock.Release();
  lockFd_ = lock.Release();
  socketPath_ = socketPath;
  lockPath_ = lockPath;
  socket_ = file::IdentityOf(st);
  return ListenResult::kListening;
}

IncomingMessage::State IncomingMessage::ReadAvailable(int fd) {
  if (complete_) return State::kComplete;
  for (;;) {
    unsigned char* into;
    std::size_t want;
    if (headDone_ < kHeadSize) {
      into = head_ + headDone_;
      want = kHeadSize - headDone_;
    } else {
      into = reinterpret_cast<unsigned char*>(block_.data()) + blockDone_;
      want = block_.size() - blockDone_;
    }
    const ssize_t n = ::recv(fd, into, want, 0);
    if (n == 0) return State::kBroken;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? State::kPartial : State::kBroken;
    }
    if (headDone_ < kHeadSize) {
      headDone_ += static_cast<std::size_t>(n);
      if (headDone_ < kHeadSize) continue;
      const std::uint32_t length = GetLittleEndian32(head_ + 4);
      if (length == 0 || length > kMaxBlockSize) return State::kBroken;
      block_.assign(length, '\0');
      continue;
    }
    blockDone_ += static_cast<std::size_t>(n);
    if (blockDone_ < block_.size()) continue;
    if (block_.back() != '\0') return State::kBroken;
    block_.pop_back();
    if (block_.find('\0') != std::string::npos) return State::kBroken;
    complete_ = true;
    return State::kComplete;
  }
}

std::uint32_t IncomingMessage::Number() const { return GetLittleEndian32(head_); }

int ChannelServer::Accept() {
  if (listenFd_ < 0) return -1;
  for (;;) {
    UniqueFd conn(::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!conn.Valid()) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return -1;
    }
    if (PeerIsSameUser(conn.Get())) return conn.Release();
  }
}

bool ChannelServer::Receive(Message& message) {
  UniqueFd conn(Accept());
  if (!conn.Valid()) return false;
  // One deadline for the whole message, so a peer sending a byte at a time
  // cannot stretch the wait.
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(kReceiveWaitMilliseconds);
  IncomingMessage incoming;
  for (;;) {
    switch (incoming.ReadAvailable(conn.Get())) {
      case IncomingMessage::State::kComplete:
        message.number = incoming.Number();
        message.block = incoming.TakeBlock();
        message.connection = conn.Release();
        return true;
      case IncomingMessage::State::kBroken:
        return false;
      case IncomingMessage::State::kPartial:
        break;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd pfd{conn.Get(), POLLIN, 0};
    const int ready = ::poll(&pfd, 1, static_cast<int>(left));
    if (ready == 0 || (ready < 0 && errno != EINTR)) return false;
  }
}

void ChannelServer::Reply(Message& message, std::uint32_t result) {
  if (message.connection < 0) return;
  unsigned char answer[4];
  PutLittleEndian32(answer, result);
  SendAll(message.connection, answer, sizeof answer);
  ::close(message.connection);
  message.connection = -1;
}

void ChannelServer::ReplyDatabase(Message& message,
                                  const std::optional<file::FileIdentity>& database) {
  if (message.connection < 0) return;
  unsigned char answer[4 + 16] = {};
  std::size_t size = 4;
  if (database) {
    PutLittleEndian32(answer, kDatabaseIdentityFollows);
    PutLittleEndian64(answer + 4, static_cast<std::uint64_t>(database->device));
    PutLittleEndian64(answer + 12, static_cast<std::uint64_t>(database->inode));
    size = sizeof answer;
  }
  SendAll(message.connection, answer, size);
  ::close(message.connection);
  message.connection = -1;
}

void ChannelServer::Close() {
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    // Only our own socket goes; one that replaced it belongs to someone else.
    struct stat st;
    if (::lstat(socketPath_.c_str(), &st) == 0 && file::IdentityOf(st) == socket_) {
      ::unlink(socketPath_.c_str());
    }
  }
  if (lockFd_ >= 0) {
    ReleaseLock(lockFd_, lockPath_);
    lockFd_ = -1;
  }
  socketPath_.clear();
  lockPath_.clear();
}

std::string StartLockPath() { return ChannelSocketPath() + ".start"; }

bool StartLock::Acquire(int waitMilliseconds) {
  Release();
  if (!PrepareRuntimeDirectory(RuntimeDirectory())) return false;
  UniqueFd fd(::open(StartLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.Valid()) return false;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMilliseconds);
  while (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  fd_ = fd.Release();
  return true;
}

void StartLock::Release() {
  // The file stays: removing it could let two launchers lock two files.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool MainWindowExists() {
  SendResult failure;
  return ConnectToMainWindow(ChannelSocketPath(), &failure).Valid();
}

bool MainWindowListensAnywhere() {
  for (const std::string& dir : CandidateRuntimeDirectories()) {
    SendResult failure;
    if (ConnectToMainWindow(dir + "/" + kSocketName, &failure).Valid()) return true;
  }
  return false;
}

bool MainWindowMayHaveOpen(const std::optional<file::FileIdentity>& database) {
  for (const std::string& dir : CandidateRuntimeDirectories()) {
    SendResult failure;
    UniqueFd fd = ConnectToMainWindow(dir + "/" + kSocketName, &failure);
    if (!fd.Valid()) continue;
    unsigned char query[kHeadSize + 1] = {};
    PutLittleEndian32(query, kDatabaseQueryMessage);
    PutLittleEndian32(query + 4, 1);  // the empty text's zero
    // The window answers from its event loop at once, its dialogs open or not.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(kReceiveWaitMilliseconds);
    unsigned char answer[4 + 16];
    if (!SendAll(fd.Get(), query, sizeof query) ||
        ReadAll(fd.Get(), answer, 4, deadline) != ReadOutcome::kRead ||
        GetLittleEndian32(answer) != kDatabaseIdentityFollows ||
        ReadAll(fd.Get(), answer + 4, 16, deadline) != ReadOutcome::kRead) {
      return true;
    }
    const file::FileIdentity open{static_cast<dev_t>(GetLittleEndian64(answer + 4)),
                                  static_cast<ino_t>(GetLittleEndian64(answer + 12))};
    if (database && open == *database) return true;
  }
  return false;
}

bool UsableRuntimeDirectory(std::string* problem) {
  return PrepareRuntimeDirectory(RuntimeDirectory(), problem);
}

SendResult SendMessage(std::uint32_t number, const std::string& block, std::uint32_t* result,
                       int answerWaitMilliseconds) {
  if (block.size() >= kMaxBlockSize) return SendResult::kFailed;
  SendResult failure;
  UniqueFd fd = ConnectToMainWindow(ChannelSocketPath(), &failure);
  if (!fd.Valid()) return failure;

  const std::uint32_t length = static_cast<std::uint32_t>(block.size() + 1);
  std::string wire(kHeadSize, '\0');
  PutLittleEndian32(reinterpret_cast<unsigned char*>(wire.data()), number);
  PutLittleEndian32(reinterpret_cast<unsigned char*>(wire.data()) + 4, length);
  wire += block;
  wire += '\0';
  if (!SendAll(fd.Get(), reinterpret_cast<const unsigned char*>(wire.data()), wire.size())) {
    return SendResult::kFailed;
  }

  std::optional<Clock::time_point> deadline;
  if (answerWaitMilliseconds >= 0) {
    deadline = Clock::now() + std::chrono::milliseconds(answerWaitMilliseconds);
  }
  unsigned char answer[4];
  switch (ReadAll(fd.Get(), answer, sizeof answer, deadline)) {
    case ReadOutcome::kRead:
      break;
    case ReadOutcome::kLate:
      return SendResult::kUnanswered;
    case ReadOutcome::kBroken:
      return SendResult::kFailed;
  }
  if (result) *result = GetLittleEndian32(answer);
  return SendResult::kDelivered;
}

}  // namespace hr::platform
