// Helpers shared by the tests: a temporary directory that removes itself,
// whole-file reads and writes, and byte strings written as hex.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace hr::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);
bool FileExists(const std::string& path);

// "12 00 FF" → the three bytes; blanks are ignored.
std::string Hex(std::string_view hex);
// The bytes as "12 00 FF", for readable failure messages.
std::string ToHex(std::string_view bytes);

// Runs `body` in a child process and gives its exit code (128 + the signal
// when killed). As root, where permission bits bind nobody, `dir` is first
// handed to an unprivileged user and the child becomes that user, so a
// read-only file refuses writes as it does for a user.
int AsUnprivileged(const std::string& dir, const std::function<int()>& body);

// The process listening on the Unix socket at `path`, as the kernel tells
// its peer; 0 when none listens. The connection sends nothing: the main
// program takes it as a probe and drops it.
pid_t ListenerOn(const std::string& path);

// Sets or unsets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

}  // namespace hr::test
