/*
 * Runs the X server, window manager and scripted client that the hook tests need, each as a child
 * process started, fed and reaped through Child. XServer::Start puts its display number into this
 * process's DISPLAY, so it has to run before the window manager, which inherits that variable.
 * XClient speaks a line protocol over the child's pipes, one answer for each command. The waits
 * for a child's output or exit are bounded by steady-clock deadlines, so a helper that hangs fails
 * a test instead of stalling it.
 */
#include "x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace hr::test {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as "wait forever": a deadline 5 ms past gives
// 0, not -5.
int MillisLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

// True means that the fork worked, not that the program runs: a failed exec shows only as exit
// status 127.
bool Child::Start(const std::vector<std::string>& argv, bool piped, int keepFd) {
  int toChild[2] = {-1, -1};
  int fromChild[2] = {-1, -1};
  // Close-on-exec keeps the raw pipe ends out of the program; the dup2 copies on 0 and 1 lack the
  // flag and survive. A child still holding the write end of its own input would never see it end.
  if (piped && (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(piped ? toChild[0] : null, 0);
    dup2(piped ? fromChild[1] : null, 1);
    dup2(null, 2);
    // Cleared in the child only, so other children of the tests do not inherit the descriptor.
    if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
    execvp(args[0], args.data());
    _exit(127);
  }
  // With the child's ends closed here, reading out_ reports end of file once the last writer is
  // gone.
  if (piped) {
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
  }
  return pid_ > 0;
}

void Child::Kill() {
  if (in_ >= 0) close(in_);
  if (out_ >= 0) close(out_);
  in_ = out_ = -1;
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

// True only if the child ended within the limit after SIGTERM; otherwise it is killed.
bool Child::Terminate(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return false;
  kill(pid_, SIGTERM);
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      // Already reaped, so its number may be reused: cleared first, Kill only closes the pipes and
      // signals nobody.
      pid_ = -1;
      Kill();
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Kill();
  return false;
}

// Closing the input lets a child that reads commands to the end leave by itself. Answers its exit
// status, 128 plus the signal number (SIGKILL, 9, gives 137), or -1 if it had to be killed or none
// was running.
int Child::Finish(std::chrono::milliseconds limit) {
  if (in_ >= 0) close(in_);
  in_ = -1;
  const auto deadline = Clock::now() + limit;
  while (pid_ > 0 && Clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      Kill();
      return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Kill();
  return -1;
}

// One read may bring several lines or part of one. From "ok\nrea" the call returns "ok" and leaves
// "rea" in buffered_ for the next call to complete. The timeout covers the whole line, not each
// read.
bool Child::ReadLine(std::string& line, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const auto nl = buffered_.find('\n');
    if (nl != std::string::npos) {
      line = buffered_.substr(0, nl);
      buffered_.erase(0, nl + 1);
      return true;
    }
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, MillisLeft(deadline)) <= 0) return false;
    char chunk[256];
    const ssize_t n = read(out_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffered_.append(chunk, static_cast<std::size_t>(n));
  }
}

bool Child::WriteLine(const std::string& line) {
  const std::string data = line + "\n";
  return write(in_, data.data(), data.size()) == static_cast<ssize_t>(data.size());
}

bool XServer::Start(std::string& error) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = "pipe";
    return false;
  }
  // -displayfd: a number of its own, never one another server holds;
  // -noreset: it stays up when its last client leaves.
  const bool started = server_.Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset",
                                      "-nolisten", "tcp", "-screen", "0", "640x480x24"},
                                     false, fds[1]);
  // With this copy closed, a server that dies early ends the pipe, and the loop stops at once
  // rather than after 20 seconds.
  close(fds[1]);
  std::string number;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (started) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, MillisLeft(deadline)) <= 0) break;
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    error = "Xvfb did not start";
    return false;
  }
  display_ = ":" + number;
  setenv("DISPLAY", display_.c_str(), 1);
  return true;
}

bool WindowManager::Installed() { return OnPath("openbox"); }

bool WindowManager::Start(std::string& error) {
  if (!wm_.Start({"openbox", "--sm-disable"}, false)) {
    error = "openbox did not start";
    return false;
  }
  // A map request made while openbox still starts up is lost for good, and
  // the root's redirect is taken well before that: ready once a window of
  // our own is managed (has WM_STATE), asking again until then.
  xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
  const char name[] = "WM_STATE";
  auto* atomReply =
      xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, sizeof name - 1, name), nullptr);
  const xcb_atom_t wmState = atomReply ? atomReply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(atomReply);
  const xcb_window_t probe = xcb_generate_id(conn);
  xcb_create_window(conn, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  bool managed = false;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  for (int round = 0; !managed && !xcb_connection_has_error(conn) && Clock::now() < deadline;
       ++round) {
    // Asked again about every 200 ms (10 rounds of 20 ms); waiting for the property reply below
    // also flushes this request.
    if (round % 10 == 0) xcb_map_window(conn, probe);
    auto* state = xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, probe, wmState, wmState, 0, 1), nullptr);
    managed = state && state->type == wmState;
    std::free(state);
    if (!managed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  xcb_destroy_window(conn, probe);
  xcb_disconnect(conn);
  if (!managed) error = "openbox does not manage windows";
  return managed;
}

// `wrap` is a command prefix, such as one that switches user; empty, the client runs directly. It
// says "ready" only once connected to the display.
bool XClient::Start(std::string& error, std::vector<std::string> wrap) {
  std::string line;
  wrap.push_back(HR_X_CLIENT);
  if (!client_.Start(wrap, true) || !client_.ReadLine(line, std::chrono::seconds(10)) ||
      line != "ready") {
    error = "x_client did not start: " + line;
    return false;
  }
  return true;
}

bool XClient::Do(const std::string& command, std::string* error) {
  std::string line;
  const bool ok = client_.WriteLine(command) && client_.ReadLine(line, std::chrono::seconds(10)) &&
                  line == "ok";
  if (!ok && error) *error = command + ": " + line;
  return ok;
}

// Leaves the answer unread, so a test can act while a long command runs. Answered must collect it
// before the next Do, which would otherwise take it for its own.
bool XClient::Send(const std::string& command) { return client_.WriteLine(command); }

bool XClient::Answered(std::string* error, std::chrono::milliseconds timeout) {
  std::string line;
  const bool ok = client_.ReadLine(line, timeout) && line == "ok";
  if (!ok && error) *error = line;
  return ok;
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    // The last entry has no colon after it. For "/bin:/usr/bin" (13 characters) start goes 0, 5,
    // then 14, which ends the loop.
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace hr::test
