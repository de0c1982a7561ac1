// What the hook tests run against: an Xvfb of their own, optionally a
// window manager on it, and the scripted X client.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace hr::test {

// A child process, ended (SIGKILL) and reaped when the object goes.
class Child {
 public:
  Child() = default;
  // Starts argv with piped standard input and output when `piped`,
  // standard error to /dev/null; `keepFd` stays open in the child.
  bool Start(const std::vector<std::string>& argv, bool piped, int keepFd = -1);
  ~Child() { Kill(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  void Kill();
  // SIGTERM, and SIGKILL when it still runs after `limit`; true when it
  // ended by itself.
  bool Terminate(std::chrono::milliseconds limit);
  bool Running() const { return pid_ > 0; }
  // One line from its standard output, without the newline; false on end
  // of output or when `timeout` passes first.
  bool ReadLine(std::string& line, std::chrono::milliseconds timeout);
  bool WriteLine(const std::string& line);
  // Closes its standard input and waits up to `limit` for it to end: its
  // exit code, 128 + the signal that ended it, or -1 when it still ran
  // (it is killed then).
  int Finish(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffered_;
};

// Xvfb on a display number it picks itself; DISPLAY names it while the
// object lives.
class XServer {
 public:
  // False (and a message in `error`) when the server does not start.
  bool Start(std::string& error);
  void Kill() { server_.Kill(); }
  const std::string& Display() const { return display_; }

 private:
  Child server_;
  std::string display_;
};

// A window manager on DISPLAY; Start returns once it manages the screen.
class WindowManager {
 public:
  static bool Installed();
  bool Start(std::string& error);

 private:
  Child wm_;
};

// The scripted client of x_client.cpp.
class XClient {
 public:
  // `wrap` runs it (as another user, say): wrap followed by the client.
  bool Start(std::string& error, std::vector<std::string> wrap = {});
  // Runs one command; false (and the answer in `error`) when it failed.
  bool Do(const std::string& command, std::string* error = nullptr);
  // Do in two halves, for a command that runs while the test goes on.
  bool Send(const std::string& command);
  bool Answered(std::string* error, std::chrono::milliseconds timeout);

 private:
  Child client_;
};

// Whether `program` is found on PATH.
bool OnPath(const std::string& program);

}  // namespace hr::test
