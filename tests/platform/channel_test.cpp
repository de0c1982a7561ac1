/*
 * Tests the Unix socket channel through which other programs send commands and questions to the
 * running main window. The fixture points XDG_RUNTIME_DIR at a temporary folder, so server, client
 * functions and hand-made sockets meet at the same path there. A sender waits for its answer, so
 * it usually runs in a thread while the test receives the message, replies and then joins.
 * Hand-made sockets play one side where exact bytes or bad behaviour matter, and forked processes
 * where a second process or another user is needed. Waits in the helpers are bounded, so a missing
 * peer gives a failure and not a hang.
 */
#include "platform/channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "platform/paths.h"
#include "support/test_support.h"

namespace hr::platform {
namespace {

using std::chrono::steady_clock;
using ListenResult = ChannelServer::ListenResult;

// Serves as user id and group id of somebody else. Taking it on or giving files to it needs root,
// so each use is behind a check for user 0.
constexpr uid_t kNobody = 65534;

// The path must be shorter than sun_path, which is 108 bytes on Linux. The zeroed structure
// supplies the ending zero that the copy leaves out.
sockaddr_un Address(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return addr;
}

// A plain client socket connected to the channel, -1 when that fails.
int RawConnect() {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un addr = Address(ChannelSocketPath());
  // Connecting succeeds as soon as the listener's queue has room, before anyone accepts. This lets
  // a test connect, send and then call Receive in a single thread.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// MSG_NOSIGNAL turns a vanished peer into a failed assertion in place of a SIGPIPE that would end
// the program. The ASSERT leaves only this helper; the calling test goes on.
void SendBytes(int fd, const std::string& bytes) {
  ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(bytes.size()));
}

// Everything the peer sends until it closes, or until nothing came for a
// while (so a broken test fails instead of hanging).
std::string ReadToEnd(int fd) {
  std::string bytes;
  char buffer[256];
  for (;;) {
    pollfd pfd{fd, POLLIN, 0};
    // The ten seconds start afresh for each chunk. Timeout, error and end of stream all leave the
    // loop the same way, with whatever has come so far.
    if (::poll(&pfd, 1, 10000) <= 0) break;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

// On a listening socket, readable means that a connection waits to be accepted, not that its bytes
// have come. The server's descriptor doesn't block, so tests wait here before they call Receive.
bool WaitReadable(int fd) {
  pollfd pfd{fd, POLLIN, 0};
  return ::poll(&pfd, 1, 10000) == 1;
}

// The server's next message, waiting for the connection to arrive.
std::optional<ChannelServer::Message> NextMessage(ChannelServer& server) {
  if (!WaitReadable(server.Fd())) return std::nullopt;
  ChannelServer::Message message;
  // Empty covers both a connection that never came and one that Receive turned down. A message
  // that is returned still holds its open connection, and the sender waits until the caller
  // replies or closes it.
  if (!server.Receive(message)) return std::nullopt;
  return message;
}

// A message sent from another thread arrives whole and its answer comes back.
void ExpectRoundTrip(ChannelServer& server, const std::string& text) {
  std::uint32_t result = 0;
  // Starts as a failure, so the check after the join passes only if SendMessage really reported
  // delivery.
  SendResult sent = SendResult::kFailed;
  std::thread client([&] { sent = SendMessage(kPunchCommandMessage, text, &result); });
  auto message = NextMessage(server);
  if (message) {
    EXPECT_EQ(message->number, kPunchCommandMessage);
    EXPECT_EQ(message->block, text);
    // Four different bytes, so an answer with its bytes swapped or cut would not compare equal.
    server.Reply(*message, 0x01020304);
    // Reply ends the exchange: the connection is given up and the field reset.
    EXPECT_EQ(message->connection, -1);
  } else {
    ADD_FAILURE() << "no message for \"" << text << "\"";
    server.Close();  // so the waiting client gives up
  }
  // The join must come on both paths, since destroying a running std::thread ends the program. It
  // also makes sent and result ready to read.
  client.join();
  if (message) {
    EXPECT_EQ(sent, SendResult::kDelivered);
    EXPECT_EQ(result, 0x01020304u);
  }
}

// Runs `child` in a forked process and gives its exit code.
template <typename Child>
int RunInChild(Child child) {
  // The child leaves by _exit, which skips the exit handlers and the flushing of buffers copied
  // from the parent; otherwise test output could appear twice.
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(child());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Death by a signal is told as shells do: signal 11 gives 139.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class ChannelTest : public ::testing::Test {
 protected:
  // The channel's own folder. The fixture doesn't create it: Listen does, and tests that need
  // something in it beforehand make it themselves.
  std::string Dir() const { return runtime_.File("chronotallyware"); }
  // Must stay declared before xdg_, whose initialiser uses its path. Destruction runs in reverse,
  // so the folder outlasts the variable that names it.
  test::TempDir runtime_;
  test::ScopedEnv xdg_{"XDG_RUNTIME_DIR", runtime_.Path().c_str()};
};

TEST_F(ChannelTest, PathsFollowTheRuntimeDirectory) {
  EXPECT_EQ(ChannelSocketPath(), Dir() + "/HRLOGCLASS");
  EXPECT_EQ(ChannelLockPath(), Dir() + "/HRLOGCLASS.lock");
}

// A value in the variable wins whatever stands at the run folder, while null and empty both count
// as unset. Without it the run folder is taken only if it is a real directory of this user; a
// missing one, a link or a file leads to the cache folder under the home.
TEST_F(ChannelTest, RuntimeDirectoryWithoutTheVariableIsNeverOneOthersCouldMake) {
  test::TempDir base;
  const std::string run = base.File("run-user");
  const std::string home = base.File("home");
  const std::string cache = home + "/.cache";
  const std::string inHome = cache + "/chronotallyware/runtime";
  struct Case {
    const char* what;
    std::function<void()> make;  // what stands at `run`
    // The folder expected when the variable is null or empty.
    std::string chosen;
  } cases[] = {
      {"missing", [] {}, inHome},
      {"the user's", [&] { ::mkdir(run.c_str(), 0700); }, run + "/chronotallyware"},
      {"a link to the user's",
       [&] {
         ::mkdir(home.c_str(), 0700);
         ::symlink(home.c_str(), run.c_str());
       },
       inHome},
      {"a file", [&] { test::WriteFile(run, ""); }, inHome},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    EXPECT_EQ(ChooseRuntimeDirectory(nullptr, run, cache), c.chosen);
    EXPECT_EQ(ChooseRuntimeDirectory("", run, cache), c.chosen);
    EXPECT_EQ(ChooseRuntimeDirectory("/x", run, cache), "/x/chronotallyware");
    // Frees the name for the next row. For the link row this removes the link alone and leaves the
    // home it points to.
    std::filesystem::remove_all(run);
  }
  // Only root can give a directory away, so the case of a run folder owned by somebody else is
  // tried only then.
  if (::geteuid() == 0) {
    ASSERT_EQ(::mkdir(run.c_str(), 0700), 0);
    ASSERT_EQ(::chown(run.c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(ChooseRuntimeDirectory(nullptr, run, cache), inHome);
  }
}

TEST_F(ChannelTest, ListensUnderHomeWithoutTheVariable) {
  // Asks which folder would be chosen, with /h as a made-up cache folder. Any result not below /h
  // means that the user's real run folder would be used, where this test could meet a main window
  // that is actually running.
  if (ChooseRuntimeDirectory(nullptr, "/run/user/" + std::to_string(::geteuid()), "/h") !=
      "/h/chronotallyware/runtime") {
    GTEST_SKIP() << "this user's /run/user folder is the real one";
  }
  test::TempDir home;
  test::ScopedEnv homeVariable("HOME", home.Path().c_str());
  // Hides the value the fixture has set, as it would otherwise decide the path.
  test::ScopedEnv unset("XDG_RUNTIME_DIR", nullptr);
  // The cache folder is XDG_CACHE_HOME's when that is an absolute path.
  const std::string own = home.File("own-cache");
  // An unset and a relative cache variable both give .cache under the home. The second pass
  // therefore listens at the same path as the first, and works only if the first server gave up
  // its socket and lock when its pass ended.
  for (const auto& [cache, socket] :
       {std::pair<const char*, std::string>{nullptr, home.Path() + "/.cache"},
        {"relative/cache", home.Path() + "/.cache"},
        {own.c_str(), own}}) {
    SCOPED_TRACE(cache ? cache : "unset");
    test::ScopedEnv cacheVariable("XDG_CACHE_HOME", cache);
    EXPECT_EQ(ChannelSocketPath(), socket + "/chronotallyware/runtime/HRLOGCLASS");
    ChannelServer server;
    ASSERT_EQ(server.Listen(), ListenResult::kListening);
    ExpectRoundTrip(server, "under the cache folder");
  }
}

TEST_F(ChannelTest, MessagesArriveWholeAndAnswersReturn) {
  ChannelServer server;
  ASSERT_EQ(server.Listen(), ListenResult::kListening);
  struct stat st;
  // lstat doesn't follow links, so a symbolic link to a suitable directory or socket would not
  // pass here.
  ASSERT_EQ(::lstat(Dir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::lstat(ChannelSocketPath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // The event loop watches the descriptor; a read must never block it.
  EXPECT_TRUE(::fcntl(server.Fd(), F_GETFL) & O_NONBLOCK);

  // The last text is the longest that fits: the block carries an ending zero, so kMaxBlockSize - 1
  // characters fill it exactly. The empty text is at the other end, a block of one zero byte.
  for (const std::string& text :
       {std::string("Project X"), std::string(), std::string("-out"),
        std::string("Caf\xC3\xA9 \"quoted\" \t tab"), std::string(kMaxBlockSize - 1, 'b')}) {
    ExpectRoundTrip(server, text);
  }
}

TEST_F(ChannelTest, WireLayoutOfBothSides) {
  ChannelServer server;
  ASSERT_EQ(server.Listen(), ListenResult::kListening);

  // A client speaking the bare protocol is understood...
  int fd = RawConnect();
  ASSERT_GE(fd, 0);
  // The head is two 32-bit numbers, low byte first: the message number 0x464 and the block length
  // 0x0A, which is nine characters and the ending zero.
  SendBytes(fd, test::Hex("64 04 00 00 0A 00 00 00") + std::string("Project X", 9) + '\0');
  auto message = NextMessage(server);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->number, 0x464u);
  EXPECT_EQ(message->block, "Project X");
  server.Reply(*message, 0);
  EXPECT_EQ(test::ToHex(ReadToEnd(fd)), "00 00 00 00");
  ::close(fd);
  // Takes the socket file away. The bind below uses the same path and would fail if the name still
  // existed; the folder stays.
  server.Close();

  // ...and SendMessage writes exactly that.
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const sockaddr_un addr = Address(ChannelSocketPath());
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  std::uint32_t result = 0;
  SendResult sent = SendResult::kFailed;
  std::thread client([&] { sent = SendMessage(kPunchCommandMessage, "Alpha", &result); });
  int conn = ::accept(listener, nullptr, nullptr);
  // Eight bytes of head, then the five letters of Alpha and a zero, which is why the length on the
  // wire is 6.
  std::string head_and_block(8 + 6, '\0');
  ASSERT_EQ(::recv(conn, head_and_block.data(), head_and_block.size(), MSG_WAITALL), 14);
  EXPECT_EQ(test::ToHex(head_and_block), "64 04 00 00 06 00 00 00 41 6C 70 68 61 00");
  // Low byte first this is 0x8000002A. The top bit is set to show that large results come back
  // unchanged.
  SendBytes(conn, test::Hex("2A 00 00 80"));
  client.join();
  EXPECT_EQ(sent, SendResult::kDelivered);
  EXPECT_EQ(result, 0x8000002Au);
  ::close(conn);
  ::close(listener);
}

// The database question on the wire, its answer from the server, and what
// MainWindowMayHaveOpen makes of each answer a window may give.
TEST_F(ChannelTest, DatabaseQueryTellsTheFileTheWindowHasOpen) {
  const file::FileIdentity open{0x0102030405060708, 0x1112131415161718};
  // Shares its first number with the open file and differs only in the second, so a comparison of
  // the first alone would take the two for the same file.
  const file::FileIdentity other{0x0102030405060708, 0x99};
  // A 32-bit 1 for "known", then both 64-bit numbers with the low byte first, 20 bytes in all. No
  // byte repeats within the numbers, so a mix-up of order would show.
  const std::string identity = "01 00 00 00 08 07 06 05 04 03 02 01 18 17 16 15 14 13 12 11";
  EXPECT_FALSE(MainWindowMayHaveOpen(open));  // none runs

  ChannelServer server;
  ASSERT_EQ(server.Listen(), ListenResult::kListening);
  // One pass with a file open and one without. The second answer is just four zero bytes, with no
  // identity after them.
  for (const std::optional<file::FileIdentity>& told :
       {std::optional(open), std::optional<file::FileIdentity>()}) {
    int fd = RawConnect();
    ASSERT_GE(fd, 0);
    // Number 0x465 with a block of length 1, the lone ending zero: the question carries no text.
    SendBytes(fd, test::Hex("65 04 00 00 01 00 00 00 00"));
    auto message = NextMessage(server);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->number, kDatabaseQueryMessage);
    ChannelServer::ReplyDatabase(*message, told);
    EXPECT_EQ(test::ToHex(ReadToEnd(fd)), told ? identity : "00 00 00 00");
    ::close(fd);
  }
  server.Close();

  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const sockaddr_un addr = Address(ChannelSocketPath());
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  const struct {
    const char* what;
    std::string answer;  // hex; the connection closes after it
    std::optional<file::FileIdentity> asked;
    // Doubt counts as yes. Only a complete answer that names a different file gives false; a
    // refusal to tell, a cut answer or none at all gives true. Asking about a file that doesn't
    // exist gives false too, as the window has named another.
    bool mayHaveOpen;
  } cases[] = {
      {"that file", identity, open, true},
      {"another file", identity, other, false},
      {"a file that does not exist", identity, std::nullopt, false},
      {"cannot tell", "00 00 00 00", other, true},
      {"an answer cut short", "01 00 00 00 08 07", other, true},
      {"no answer", "", other, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts as the opposite of what is expected, so the check can't pass on a value that was
    // never assigned.
    bool mayHaveOpen = !c.mayHaveOpen;
    std::thread client([&] { mayHaveOpen = MainWindowMayHaveOpen(c.asked); });
    // The client's question is already under way in its thread; accept waits for it to connect.
    int conn = ::accept(listener, nullptr, nullptr);
    std::string query(9, '\0');
    ASSERT_EQ(::recv(conn, query.data(), query.size(), MSG_WAITALL), 9);
    EXPECT_EQ(test::ToHex(query), "65 04 00 00 01 00 00 00 00");
    // For the empty answer nothing is sent, and the client sees only the close that follows.
    SendBytes(conn, test::Hex(c.answer));
    ::close(conn);
    client.join();
    EXPECT_EQ(mayHaveOpen, c.mayHaveOpen);
  }
  ::close(listener);
}

TEST_F(ChannelTest, SecondListenerIsRefusedAndFirstKeepsWorking) {
  ChannelServer first;
  ASSERT_EQ(first.Listen(), ListenResult::kListening);
  ChannelServer second;
  // The refusal must leave the second server without a descriptor, and its Close must then be
  // without effect on the first.
  EXPECT_EQ(second.Listen(), ListenResult::kAlreadyRunning);
  EXPECT_EQ(second.Fd(), -1);
  second.Close();  // must not take the first one's socket or lock away
  EXPECT_TRUE(test::FileExists(ChannelSocketPath()));
  ExpectRoundTrip(first, "still here");

  // Closing removes both files, so a later send finds nobody and reports kNoWindow, which is
  // distinct from the kFailed of a send that goes wrong.
  first.Close();
  EXPECT_FALSE(test::FileExists(ChannelSocketPath()));
  EXPECT_FALSE(test::FileExists(ChannelLockPath()));
  EXPECT_FALSE(MainWindowExists());
  EXPECT_EQ(SendMessage(kPunchCommandMessage, "x", nullptr), SendResult::kNoWindow);
  // A server object that was refused can try again once the place is free.
  EXPECT_EQ(second.Listen(), ListenResult::kListening);
}

// A listener is set up by hand with no lock file beside it. The lock alone would say that nobody
// runs, so the server must notice the live socket itself.
TEST_F(ChannelTest, LiveListenerWithoutTheLockIsNotTakenOver) {
  ASSERT_EQ(::mkdir(Dir().c_str(), 0700), 0);
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const sockaddr_un addr = Address(ChannelSocketPath());
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  struct stat before, after;
  ASSERT_EQ(::lstat(ChannelSocketPath().c_str(), &before), 0);

  ChannelServer server;
  EXPECT_EQ(server.Listen(), ListenResult::kAlreadyRunning);
  ASSERT_EQ(::lstat(ChannelSocketPath().c_str(), &after), 0);
  // The same file before and after proves that the socket was not removed and made anew under the
  // same name.
  EXPECT_TRUE(file::SameFile(before, after));
  EXPECT_FALSE(test::FileExists(ChannelLockPath()));  // nothing left held or lying about
  ::close(listener);
}

// Each row leaves something at the socket's path that nobody listens on. Listen must replace it,
// while a listener that is alive, as in the test before, must be kept.
TEST_F(ChannelTest, WhatALeftoverAtTheSocketNameIsReplacedBy) {
  struct Case {
    const char* what;
    // Returns void because the rows use ASSERT macros, which need that.
    void (*make)(const std::string& path);
  } cases[] = {
      {"socket closed without unlink",
       [](const std::string& path) {
         int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         const sockaddr_un addr = Address(path);
         ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
         // Closing a Unix socket doesn't remove its file, so the name is left behind as after a
         // crash.
         ASSERT_EQ(::listen(fd, 1), 0);
         ::close(fd);
       }},
      {"plain file", [](const std::string& path) { test::WriteFile(path, "junk"); }},
      {"dangling symbolic link",
       [](const std::string& path) { ASSERT_EQ(::symlink("/nonexistent/x", path.c_str()), 0); }},
  };
  ASSERT_EQ(::mkdir(Dir().c_str(), 0700), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(ChannelSocketPath());
    EXPECT_FALSE(MainWindowExists());
    // Lives for one pass only. Its end must clear the path, or the next row could not create its
    // own leftover there.
    ChannelServer server;
    ASSERT_EQ(server.Listen(), ListenResult::kListening);
    EXPECT_TRUE(MainWindowExists());
    // MainWindowExists finds out by connecting, which leaves an empty connection in the queue. It
    // has to be taken off here, or ExpectRoundTrip would receive it in place of its message and
    // fail.
    ChannelServer::Message probe;
    ASSERT_TRUE(WaitReadable(server.Fd()));
    EXPECT_FALSE(server.Receive(probe));
    ExpectRoundTrip(server, "after " + std::string(c.what));
  }
}

TEST_F(ChannelTest, LockHeldByAnotherProcessMeansRunning) {
  ASSERT_EQ(::mkdir(Dir().c_str(), 0700), 0);
  // The first pipe tells the parent whether the child has the lock. The second never carries a
  // byte: closing its write end wakes the child. That works only because the child closes its own
  // copy of that end first.
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    int fd = ::open(ChannelLockPath().c_str(), O_RDWR | O_CREAT, 0600);
    char c = ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    pollfd pfd{release[0], POLLIN, 0};
    ::poll(&pfd, 1, 30000);  // until the parent closes its end
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char c = 0;
  // Waits until the child has tried for the lock, so Listen below can't get there first.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  ChannelServer server;
  EXPECT_EQ(server.Listen(), ListenResult::kAlreadyRunning);
  EXPECT_FALSE(test::FileExists(ChannelSocketPath()));

  ::close(release[1]);
  ::waitpid(pid, nullptr, 0);
  // The lock goes with the child's descriptor, and waitpid has seen the child end, so nothing
  // stands in the way now.
  EXPECT_EQ(server.Listen(), ListenResult::kListening);
  ::close(ready[0]);
}

TEST_F(ChannelTest, RuntimeDirectoryNotOursAloneIsRefused) {
  test::TempDir elsewhere;
  // The target is a perfectly good folder of this user; being reached through a link is reason
  // enough to refuse. The checks below make sure nothing was created in it.
  ASSERT_EQ(::symlink(elsewhere.Path().c_str(), Dir().c_str()), 0);
  ChannelServer server;
  EXPECT_EQ(server.Listen(), ListenResult::kFailed);
  EXPECT_FALSE(test::FileExists(elsewhere.File("HRLOGCLASS")));
  EXPECT_FALSE(test::FileExists(elsewhere.File("HRLOGCLASS.lock")));
  ASSERT_EQ(::unlink(Dir().c_str()), 0);

  // Each mode gives something to others than the owner: 0755 reading, 0770 the whole group, 0701
  // only passage. One such bit is enough for a refusal.
  for (mode_t mode : {0755, 0770, 0701}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(::mkdir(Dir().c_str(), 0700), 0);
    // Set separately because the umask can take bits away from the mode given to mkdir.
    ASSERT_EQ(::chmod(Dir().c_str(), mode), 0);
    EXPECT_EQ(server.Listen(), ListenResult::kFailed);
    EXPECT_FALSE(test::FileExists(ChannelSocketPath()));
    // Succeeds only on an empty folder, so it also shows that the refused Listen left no lock
    // file.
    ASSERT_EQ(::rmdir(Dir().c_str()), 0);
  }

  test::WriteFile(Dir(), "");  // not a directory at all
  EXPECT_EQ(server.Listen(), ListenResult::kFailed);
  ASSERT_EQ(::unlink(Dir().c_str()), 0);

  if (::geteuid() == 0) {
    ASSERT_EQ(::mkdir(Dir().c_str(), 0700), 0);
    ASSERT_EQ(::chown(Dir().c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(server.Listen(), ListenResult::kFailed);
    EXPECT_FALSE(test::FileExists(ChannelSocketPath()));
  }

  // A runtime directory that does not exist yet is made.
  test::ScopedEnv deeper("XDG_RUNTIME_DIR", runtime_.File("a/b").c_str());
  // Neither a nor b exists, so more than one level has to be made above the channel's own folder.
  EXPECT_EQ(server.Listen(), ListenResult::kListening);
}

TEST_F(ChannelTest, BadPeersAreDroppedAndTheServerGoesOn) {
  ChannelServer server;
  ASSERT_EQ(server.Listen(), ListenResult::kListening);
  // A valid message of 11 bytes, used to cut from: 5 bytes end inside the length field, and 9 give
  // the full head with one byte of the block.
  const std::string good = test::Hex("64 04 00 00 03 00 00 00") + std::string("ab\0", 3);
  struct Case {
    const char* what;
    std::string bytes;
    // If false, the peer ends its sending side, so the server sees the end at once. If true, the
    // server must stop waiting by itself or reject what it has already read. The lengths tried
    // include 65537, written 01 00 01 00, and the largest 32-bit number.
    bool keepOpen;  // the peer then waits, silent, for an answer
  } cases[] = {
      {"probe", "", false},
      {"silent peer", "", true},
      {"truncated head, closed", good.substr(0, 5), false},
      {"truncated head, waiting", good.substr(0, 5), true},
      {"truncated block, waiting", good.substr(0, 9), true},
      {"zero length", test::Hex("64 04 00 00 00 00 00 00"), false},
      {"length beyond the limit", test::Hex("64 04 00 00 01 00 01 00"), true},
      {"huge length", test::Hex("64 04 00 00 FF FF FF FF"), true},
      {"no terminating zero", test::Hex("64 04 00 00 02 00 00 00") + "ab", true},
      {"zero inside", test::Hex("64 04 00 00 03 00 00 00") + std::string("a\0\0", 3), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int fd = RawConnect();
    ASSERT_GE(fd, 0);
    if (!c.bytes.empty()) SendBytes(fd, c.bytes);
    // Ends only the sending direction. The socket can still be read, which the check for an answer
    // below needs.
    if (!c.keepOpen) ::shutdown(fd, SHUT_WR);
    ASSERT_TRUE(WaitReadable(server.Fd()));
    const auto start = steady_clock::now();
    ChannelServer::Message message;
    EXPECT_FALSE(server.Receive(message));
    // After a refusal the message holds no connection, so the caller has nothing to close.
    EXPECT_EQ(message.connection, -1);
    // Bounded: the wait is a couple of seconds, far below this.
    EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(10));
    // The dropped peer gets no answer, only the end of the connection.
    EXPECT_EQ(ReadToEnd(fd), "");
    ::close(fd);
    // Nothing pending: Receive returns at once.
    EXPECT_FALSE(server.Receive(message));
  }
  ExpectRoundTrip(server, "after the bad ones");

  EXPECT_TRUE(MainWindowExists());
  ChannelServer::Message message;
  // The check just made left an empty connection in the queue. It is received and dropped before
  // the next round trip, which would otherwise pick it up first.
  ASSERT_TRUE(WaitReadable(server.Fd()));
  EXPECT_FALSE(server.Receive(message));
  ExpectRoundTrip(server, "after a probe");
}

TEST_F(ChannelTest, ReplyToAPeerThatLeftIsHarmless) {
  ChannelServer server;
  ASSERT_EQ(server.Listen(), ListenResult::kListening);
  int fd = RawConnect();
  ASSERT_GE(fd, 0);
  // A block of one zero byte, which is the empty text and the shortest block accepted.
  SendBytes(fd, test::Hex("64 04 00 00 01 00 00 00 00"));
  auto message = NextMessage(server);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->block, "");
  ::close(fd);
  server.Reply(*message, 0);  // would end the test program by SIGPIPE if it raised one
  ExpectRoundTrip(server, "next");
}

TEST_F(ChannelTest, DroppedMessageFailsTheSender) {
  ChannelServer server;
  ASSERT_EQ(server.Listen(), ListenResult::kListening);
  // Starts as delivered, so only a failure reported by SendMessage can satisfy the check.
  SendResult sent = SendResult::kDelivered;
  std::thread client([&] { sent = SendMessage(kPunchCommandMessage, "lost", nullptr); });
  auto message = NextMessage(server);
  ASSERT_TRUE(message);
  ::close(message->connection);  // handled, never answered
  client.join();
  EXPECT_EQ(sent, SendResult::kFailed);
  // One character more than the longest text: with the ending zero the block exceeds the limit.
  // The send fails although a server is listening.
  EXPECT_EQ(SendMessage(kPunchCommandMessage, std::string(kMaxBlockSize, 'x'), nullptr),
            SendResult::kFailed);
}

// A bounded wait ends before an answer that is late; the message is the
// window's all the same.
TEST_F(ChannelTest, BoundedWaitEndsBeforeALateAnswer) {
  ChannelServer server;
  ASSERT_EQ(server.Listen(), ListenResult::kListening);
  std::uint32_t result = 7;
  // No thread is needed, as nobody has to answer. The connection and its bytes wait in the
  // server's queue while the 50 milliseconds run out.
  EXPECT_EQ(SendMessage(kPunchCommandMessage, "held", &result, /*answerWaitMilliseconds=*/50),
            SendResult::kUnanswered);
  // Without an answer the caller's variable keeps its value.
  EXPECT_EQ(result, 7u);
  // The sender has given up by now, yet its message is still in the queue and is received whole. A
  // caller told kUnanswered therefore can't assume that the command was not carried out.
  auto message = NextMessage(server);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->block, "held");
  server.Reply(*message, 0);  // to a sender that has gone
  ExpectRoundTrip(server, "next");
}

TEST_F(ChannelTest, ChannelDescriptorsDoNotLeakIntoStartedPrograms) {
  ChannelServer server;
  ASSERT_EQ(server.Listen(), ListenResult::kListening);
  EXPECT_TRUE(::fcntl(server.Fd(), F_GETFD) & FD_CLOEXEC);
  int fd = RawConnect();
  ASSERT_GE(fd, 0);
  SendBytes(fd, test::Hex("64 04 00 00 01 00 00 00 00"));
  auto message = NextMessage(server);
  ASSERT_TRUE(message);
  // Checked apart from the listening socket because an accepted descriptor doesn't inherit the
  // flag.
  EXPECT_TRUE(::fcntl(message->connection, F_GETFD) & FD_CLOEXEC);
  // A program the main program starts (say the report editor) must not hold
  // the lock, or the lock would outlive the main program.
  const int code = RunInChild([] {
    ::execl("/bin/sh", "sh", "-c",
            "for f in /proc/$$/fd/*; do readlink \"$f\"; done | grep -qF \"$0\" && exit 1; exit 0",
            ChannelLockPath().c_str(), static_cast<char*>(nullptr));
    // Reached only if the shell can't be started, and different from the 1 the script gives when
    // it finds the lock.
    return 127;
  });
  // The script lists what its own descriptors point to and looks for the lock's path, passed as
  // $0. Zero means that none of them is the lock file.
  EXPECT_EQ(code, 0);
  server.Reply(*message, 0);
  ::close(fd);
}

// Needs root: a process of another user is only possible when we can change
// into one.
class ForeignUserTest : public ChannelTest {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running at all.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    // Let the other user reach the temporary directories.
    ASSERT_EQ(::chmod(runtime_.Path().c_str(), 0711), 0);
  }
  // The group must change first: once the user id is given up, the process may no longer change
  // its group.
  static bool BecomeNobody() { return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0; }
};

TEST_F(ForeignUserTest, ServerDropsAPeerOfAnotherUser) {
  ChannelServer server;
  ASSERT_EQ(server.Listen(), ListenResult::kListening);
  // Open the way on purpose, so only the credentials check stands.
  ASSERT_EQ(::chmod(Dir().c_str(), 0711), 0);
  // Connecting to a Unix socket needs write permission on its file and passage through the folders
  // above it.
  ASSERT_EQ(::chmod(ChannelSocketPath().c_str(), 0777), 0);

  pid_t pid = ::fork();
  if (pid == 0) {
    // Each step of the child has its own exit code, so the status checked below tells how far it
    // got.
    if (!BecomeNobody()) ::_exit(10);
    int fd = RawConnect();
    if (fd < 0) ::_exit(11);
    const std::string bytes = test::Hex("64 04 00 00 04 00 00 00") + std::string("-out", 4) + '\0';
    // The server may have dropped us before this arrives; no matter.
    (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    ::_exit(ReadToEnd(fd).empty() ? 0 : 13);  // no answer, only the end
  }
  ASSERT_TRUE(WaitReadable(server.Fd()));
  ChannelServer::Message message;
  EXPECT_FALSE(server.Receive(message));
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  // Zero means that the child changed user, connected and got not one byte back.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ExpectRoundTrip(server, "own user still served");
}

TEST_F(ForeignUserTest, ClientRefusesAListenerOfAnotherUser) {
  ASSERT_EQ(::mkdir(Dir().c_str(), 0700), 0);
  // The folder goes to the other user so that the child, no longer root, can create its socket
  // there.
  ASSERT_EQ(::chown(Dir().c_str(), kNobody, kNobody), 0);
  // Tells the parent when the child is listening. Connecting earlier would find no socket, and the
  // test would then see a missing window in place of a foreign one.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    if (!BecomeNobody()) ::_exit(10);
    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un addr = Address(ChannelSocketPath());
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener, 4) != 0) {
      ::_exit(11);
    }
    (void)!::write(ready[1], "y", 1);
    // Two connections come (the probe and the send); neither may carry a byte.
    std::size_t received = 0;
    // The connections are taken one after the other, each read until the client closes it. Bytes
    // are added up over both, so a single one from either gives exit code 13.
    for (int i = 0; i < 2; ++i) {
      pollfd pfd{listener, POLLIN, 0};
      if (::poll(&pfd, 1, 10000) != 1) ::_exit(12);
      int conn = ::accept(listener, nullptr, nullptr);
      received += ReadToEnd(conn).size();
      ::close(conn);
    }
    ::_exit(received == 0 ? 0 : 13);
  }
  ::close(ready[1]);
  char c = 0;
  // If the child stops early, its end of the pipe closes and read returns 0. The assertion then
  // fails at once, which works because the parent has closed its own write end.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);

  EXPECT_FALSE(MainWindowExists());
  // The result is kFailed and not kNoWindow, since something does accept the connection but
  // belongs to another user.
  EXPECT_EQ(SendMessage(kPunchCommandMessage, "-out", nullptr), SendResult::kFailed);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  // Zero says that both connections came and neither carried anything; 12 would mean that one of
  // them never arrived.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace hr::platform
