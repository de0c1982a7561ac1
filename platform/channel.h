// The channel that stands for "a window of class HRLOGCLASS": a Unix stream
// socket named HRLOGCLASS in the runtime directory. The main window listens
// on it for as long as it exists; a client that connects has found it.
//
// A message is the 32-bit message number and the 32-bit length of the block
// (both little-endian), then the block; the receiver answers with a 32-bit
// result. Both sides check that the peer runs as the same user and drop a
// peer that does not.
#pragma once

#include <cstdint>
#include <string>

namespace hr::platform {

// WM_PUNCHCOMMAND: the launcher's command line and its terminating zero.
inline constexpr std::uint32_t kPunchCommandMessage = 0x464;

// RuntimeDirectory()/HRLOGCLASS.
std::string ChannelSocketPath();

class ChannelServer {
 public:
  enum class ListenResult { kListening, kAlreadyRunning, kFailed };

  // One received message; the connection stays open for the answer.
  struct Message {
    std::uint32_t number = 0;
    std::string block;
    int connection = -1;
  };

  ChannelServer() = default;
  ChannelServer(const ChannelServer&) = delete;
  ChannelServer& operator=(const ChannelServer&) = delete;
  ~ChannelServer() { Close(); }

  // Makes the runtime directory (mode 0700, used only when it is a real
  // directory owned by this user), takes the lock file beside the socket so
  // two starting programs cannot both listen, replaces a stale socket and
  // listens. kAlreadyRunning when a live listener answers there already.
  ListenResult Listen();
  // The listening socket, for the event loop to watch for readability.
  int Fd() const { return listenFd_; }
  // Accepts one pending connection and reads its message. False when there
  // was none, the peer is another user, or the message came incomplete
  // (the connection is then dropped without acting on anything).
  bool Receive(Message& message);
  // Sends the result and closes the message's connection.
  void Reply(Message& message, std::uint32_t result);
  // Stops listening and removes the socket and the lock.
  void Close();

 private:
  int listenFd_ = -1;
  int lockFd_ = -1;
  std::string socketPath_;
};

// True when a main window listens on the channel.
bool MainWindowExists();

enum class SendResult { kDelivered, kNoWindow, kFailed };
// Connects, checks the peer, sends the message and waits for its result,
// however long the main window takes (its message boxes included).
SendResult SendMessage(std::uint32_t number, const std::string& block, std::uint32_t* result);

}  // namespace hr::platform
