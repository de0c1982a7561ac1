// The channel's framing over any bytes, arriving in pieces of any size: the
// receiver gives a message exactly when the bytes begin with a well-formed
// one (number, length, a block ending in its only zero), with that number
// and text, says "partial" only while the bytes so far cannot decide, and
// reads no byte past the message, which stays for the next reader.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/channel.h"

namespace {

using State = hr::platform::IncomingMessage::State;

std::uint32_t Le32(std::string_view b) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[3])) << 24;
}

// What the first `have` bytes of `wire` decide: none while more may come.
std::optional<State> Decided(std::string_view wire, std::size_t have) {
  if (have < 8) return std::nullopt;
  const std::uint32_t length = Le32(wire.substr(4));
  if (length == 0 || length > hr::platform::kMaxBlockSize) return State::kBroken;
  if (have < 8 + static_cast<std::size_t>(length)) return std::nullopt;
  const std::string_view block = wire.substr(8, length);
  if (block.back() != '\0' || block.find('\0') != length - 1) return State::kBroken;
  return State::kComplete;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte sets the size of the pieces the bytes arrive in.
  const std::size_t piece = 1 + data[0] % 16 * (data[0] >= 128 ? 512 : 1);
  const std::string_view wire(reinterpret_cast<const char*>(data + 1), size - 1);
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) {
    std::abort();
  }
  hr::platform::IncomingMessage message;
  State state = State::kPartial;
  std::size_t sent = 0;
  while (state == State::kPartial) {
    const std::size_t n = std::min(piece, wire.size() - sent);
    if (n > 0) {
      if (::send(fds[1], wire.data() + sent, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n)) {
        std::abort();
      }
      sent += n;
    } else {
      ::shutdown(fds[1], SHUT_WR);  // the peer ends: nothing more comes
    }
    state = message.ReadAvailable(fds[0]);
    const std::optional<State> expected = Decided(wire, sent);
    if (state == State::kPartial) {
      if (expected || n == 0) std::abort();
    } else if (expected ? state != *expected : state != State::kBroken || n != 0) {
      std::abort();
    }
  }
  if (state == State::kComplete) {
    const std::size_t length = Le32(wire.substr(4));
    if (message.Number() != Le32(wire) ||
        message.TakeBlock() != wire.substr(8, length - 1)) {
      std::abort();
    }
    // Every byte past the message is still there, unread.
    std::string left(sent - 8 - length, '\0');
    if (!left.empty() &&
        ::recv(fds[0], left.data(), left.size(), 0) != static_cast<ssize_t>(left.size())) {
      std::abort();
    }
    if (left != wire.substr(8 + length, left.size())) std::abort();
  }
  ::close(fds[0]);
  ::close(fds[1]);
  return 0;
}
