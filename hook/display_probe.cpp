#include "hook/display_probe.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace hr::hook {

namespace {

using Clock = std::chrono::steady_clock;

int MillisLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = poll(&p, 1, MillisLeft(deadline));
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

// One address: connect without blocking, send the setup request with no
// authorisation, and wait for any first byte (success, failure or
// authenticate all prove a live server).
bool Answers(int family, const sockaddr* addr, socklen_t len, Clock::time_point deadline) {
  const int fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = false;
  if (connect(fd, addr, len) == 0 || errno == EINPROGRESS) {
    int err = 0;
    socklen_t errLen = sizeof err;
    if (WaitFor(fd, POLLOUT, deadline) &&
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &errLen) == 0 && err == 0) {
      // Byte order 'l', protocol 11.0, no authorisation name or data.
      const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
      unsigned char first;
      ok = send(fd, setup, sizeof setup, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof setup) &&
           WaitFor(fd, POLLIN, deadline) && recv(fd, &first, 1, 0) == 1;
    }
  }
  close(fd);
  return ok;
}

bool AnswersAtPath(const std::string& path, bool abstract, Clock::time_point deadline) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  if (path.size() + offset >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path + offset, path.data(), path.size());
  const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() +
                                          (abstract ? 0 : 1));
  return Answers(AF_UNIX, reinterpret_cast<const sockaddr*>(&addr), len, deadline);
}

}  // namespace

bool DisplayAnswers(const char* display, std::chrono::milliseconds budget) {
  if (!display || !*display) return false;
  const auto deadline = Clock::now() + budget;
  char* hostRaw = nullptr;
  int number = 0;
  if (!xcb_parse_display(display, &hostRaw, &number, nullptr)) return false;
  const std::string host = hostRaw;
  std::free(hostRaw);

  if (!host.empty() && host[0] == '/') return AnswersAtPath(host, false, deadline);
  if (host.empty() || host == "unix") {
    // The abstract name first, as xcb tries them.
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    return AnswersAtPath(path, true, deadline) || AnswersAtPath(path, false, deadline);
  }
  // A name the resolver must look up is not bounded here; numeric and local
  // names answer at once.
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_ADDRCONFIG;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(6000 + number);
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
  bool ok = false;
  for (addrinfo* a = found; a && !ok && MillisLeft(deadline) > 0; a = a->ai_next) {
    ok = Answers(a->ai_family, a->ai_addr, a->ai_addrlen, deadline);
  }
  freeaddrinfo(found);
  return ok;
}

}  // namespace hr::hook
