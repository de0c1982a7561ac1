// The channel that stands for "a window of class HRLOGCLASS": a Unix stream
// socket named HRLOGCLASS in the runtime directory. The main window listens
// on it for as long as it exists; a client that connects has found it.
//
// A message is the 32-bit message number and the 32-bit length of the block
// (both little-endian), then the block; the receiver answers with a 32-bit
// result. Both sides check that the peer runs as the same user and drop a
// peer that does not.
//
// The block on the wire is a text and its terminating zero. SendMessage adds
// that zero, and Receive hands back the text without it; a block that does not
// end in its zero, or holds a zero before the end, is not a message.
//
// Raw sockets rather than a framework's local server: such a server, asked for
// access options, silently removes a socket that still has a live listener,
// and two main programs would then both believe they own the channel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_identity.h"

namespace hr::platform {

// WM_PUNCHCOMMAND: the launcher's command line and its terminating zero.
inline constexpr std::uint32_t kPunchCommandMessage = 0x464;
// Which database file the main window has open, asked with an empty block.
// The answer is kDatabaseIdentityFollows and then the file's device and
// inode, 64 bits each, little-endian; any other result comes alone and
// means it cannot tell (a main program of an older version answers every
// other number with 0).
inline constexpr std::uint32_t kDatabaseQueryMessage = 0x465;
inline constexpr std::uint32_t kDatabaseIdentityFollows = 1;

// The largest block, terminating zero included, a receiver accepts.
inline constexpr std::uint32_t kMaxBlockSize = 64 * 1024;
// How long a connected peer has for its whole message, from the connect on;
// then the connection is dropped. Receive waits that long; the main
// program's listener waits for no peer at all.
inline constexpr int kReceiveWaitMilliseconds = 2000;

// RuntimeDirectory()/HRLOGCLASS.
std::string ChannelSocketPath();
// ChannelSocketPath() + ".lock": held by the program that listens.
std::string ChannelLockPath();

// One message gathered from a non-blocking connection as its bytes arrive,
// so that a slow or silent peer holds up nothing but itself.
class IncomingMessage {
 public:
  enum class State { kPartial, kComplete, kBroken };

  // Reads what the connection holds now, without waiting. kComplete once the
  // whole message is in; kBroken when the peer ended, failed or sent what is
  // not a message (too long, no terminating zero, a zero inside). A peer
  // that only probed (connected and closed) is kBroken too.
  State ReadAvailable(int fd);
  std::uint32_t Number() const;
  // The block's text, without its terminating zero; valid once complete.
  std::string TakeBlock() { return std::move(block_); }

 private:
  unsigned char head_[8] = {};
  std::size_t headDone_ = 0;
  std::string block_;
  std::size_t blockDone_ = 0;
  bool complete_ = false;
};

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
  // directory owned by this user with no access for others), takes the lock
  // file beside the socket so two starting programs cannot both listen,
  // replaces a stale socket and listens. kAlreadyRunning when another program
  // holds the lock or a live listener answers there already; kFailed when the
  // directory is refused or a system call fails. Anything but kListening
  // leaves nothing held and the socket file untouched.
  ListenResult Listen();
  // The listening socket (non-blocking, close-on-exec), for the event loop to
  // watch for readability.
  int Fd() const { return listenFd_; }
  // Accepts one pending connection of this user, non-blocking and
  // close-on-exec; -1 when none is pending. A peer of another user is
  // dropped and the next one tried.
  int Accept();
  // Accepts one pending connection and reads its message, waiting at most
  // kReceiveWaitMilliseconds for it. False when there was none, the peer is
  // another user, the peer only probed (connected and closed), or the message
  // came incomplete, too long or malformed; the connection is then dropped
  // without acting on anything. Any message number is returned; the caller
  // decides what it means. Every true result must be answered with Reply.
  bool Receive(Message& message);
  // Sends the result and closes the message's connection. A peer that has
  // gone away meanwhile is no error (and raises no SIGPIPE).
  static void Reply(Message& message, std::uint32_t result);
  // The answer to a kDatabaseQueryMessage: the open database's identity, or
  // none when there is no file to tell.
  static void ReplyDatabase(Message& message, const std::optional<file::FileIdentity>& database);
  // Stops listening, removes the socket file (when it is still the one bound
  // here) and the lock file, and releases the lock.
  void Close();

 private:
  int listenFd_ = -1;
  int lockFd_ = -1;
  std::string socketPath_;
  std::string lockPath_;
  file::FileIdentity socket_;
};

// True when a main window of this user listens on the channel. Connects and
// closes again without sending anything.
bool MainWindowExists();
// The same in every place a main program of this user may listen
// (CandidateRuntimeDirectories), for programs started without the desktop's
// environment, from cron or ssh, that must still see a running one.
bool MainWindowListensAnywhere();

// Whether a main program of this user, in any place MainWindowListensAnywhere
// looks, has the file `database` open (none: a file that does not exist),
// or runs without telling which file it has open (an older version, one not
// answering within kReceiveWaitMilliseconds, one still opening its file).
bool MainWindowMayHaveOpen(const std::optional<file::FileIdentity>& database);

// Makes the runtime directory when it is missing and checks it as Listen
// does. On false `problem` says for the user what is wrong with it.
bool UsableRuntimeDirectory(std::string* problem);

// Held by a launcher from finding no main window until the main program it
// started listens. A second launcher waits for it and then hands its command
// to that window, instead of starting a second copy that would end quietly
// with the command unheard.
class StartLock {
 public:
  StartLock() = default;
  StartLock(const StartLock&) = delete;
  StartLock& operator=(const StartLock&) = delete;
  ~StartLock() { Release(); }

  // Waits up to `waitMilliseconds` for the lock; false when it could not be
  // had (the caller then goes on without it).
  bool Acquire(int waitMilliseconds);
  void Release();

 private:
  int fd_ = -1;
};

// ChannelSocketPath() + ".start": the file behind StartLock.
std::string StartLockPath();

enum class SendResult { kDelivered, kNoWindow, kFailed, kUnanswered };
// Connects, checks the peer, sends the message (block is the text; its
// terminating zero is added here) and waits for its result: at most
// `answerWaitMilliseconds`, or with a negative wait however long the main
// window takes (its message boxes included). kNoWindow when nothing
// listens, so the message was certainly not delivered; kFailed when the peer
// is another user, the block is too long, or the connection broke before the
// answer came (the main window may or may not have acted on it);
// kUnanswered when the whole message went out and the wait ended first: the
// main window reads it all the same and acts once its user has answered.
SendResult SendMessage(std::uint32_t number, const std::string& block, std::uint32_t* result,
                       int answerWaitMilliseconds = -1);

}  // namespace hr::platform
