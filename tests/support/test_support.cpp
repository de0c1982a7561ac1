/*
 * Gives tests their surroundings: scratch directories, whole-file access, hex conversion, a child
 * process without root rights, environment changes and a query for a socket's listener. TempDir
 * and ScopedEnv undo their work in their destructors, so what a test does with them lasts only as
 * long as the object.
 */
#include "support/test_support.h"

#include <grp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace hr::test {

TempDir::TempDir() {
  // mkdtemp overwrites the six X characters in place, so pattern then holds the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "hrtest-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, remove_all reports a failure there instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

std::string Hex(std::string_view hex) {
  std::string bytes;
  std::string digits;
  for (char c : hex) {
    if (c == ' ' || c == '\n') continue;
    // Digits pair up across blanks, so "1 2" gives the byte 0x12, and a lone last digit adds
    // nothing.
    digits += c;
    if (digits.size() == 2) {
      bytes += static_cast<char>(std::stoi(digits, nullptr, 16));
      digits.clear();
    }
  }
  return bytes;
}

std::string ToHex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps c >> 4 within 0 to 15; a signed char from 0x80 up would index before
  // the table.
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

int AsUnprivileged(const std::string& dir, const std::function<int()>& body) {
  constexpr uid_t kNobody = 65534;
  const bool root = ::geteuid() == 0;
  if (root) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      // lchown changes a symbolic link itself, not the file it points to, which may lie outside
      // dir.
      if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return -1;
    }
    if (::chown(dir.c_str(), kNobody, kNobody) != 0) return -1;
  }
  // body runs in the child's copy of memory, so what it changes in variables is lost to the
  // caller; only its exit code and its effects on files come back.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The groups go before the user: once setuid has given up root, the process may no longer
    // change them.
    if (root &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(126);
    }
    ::_exit(body());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  if (root) {
    // Back to root, so the directory can be removed and looked into.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      ::lchown(entry.path().c_str(), 0, 0);
    }
    ::chown(dir.c_str(), 0, 0);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // had_ tells a variable that was unset from one that was empty, so the destructor restores
  // either state. Objects for the same name must end in reverse order of creation.
  if (const char* old = std::getenv(name)) {
    had_ = true;
    old_ = old;
  }
  if (value) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
  ::tzset();
}

ScopedEnv::~ScopedEnv() {
  if (had_) {
    ::setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
  ::tzset();
}

pid_t ListenerOn(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // One byte less than the array is copied into a zeroed address, so the path stays terminated; a
  // longer one is cut.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  pid_t pid = 0;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
    ucred cred{};
    socklen_t size = sizeof cred;
    // The kernel supplies these credentials, so the listener need not answer or even accept the
    // connection.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0) pid = cred.pid;
  }
  ::close(fd);
  return pid;
}

}  // namespace hr::test
