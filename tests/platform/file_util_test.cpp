/*
 * Exercises the file helpers on a real temporary directory: replacing a file by way of a temporary
 * neighbour, keeping a numbered copy, reading a whole file with three possible outcomes, and
 * opening regular files only. The tests set up files on disk, call a helper and then look at the
 * directory or the file again, so they check what is left behind as well as the returned value.
 * The tests on fifos, folders and sockets share one fixture, which lays these out beside a plain
 * file.
 */
#include "platform/file_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "support/test_support.h"

namespace hr::file {
namespace {

// A set makes the comparison independent of the order in which directory_iterator yields the
// entries; a temporary file left behind shows up as an extra name.
std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The pid of a process that has ended.
pid_t EndedProcess() {
  // The child leaves through _exit, which skips the exit handlers and stdio buffers inherited from
  // the test program. The waitpid reaps it, so afterwards the pid does not even name a zombie.
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// Every stored file (database, project list, settings) is rewritten here.
TEST(ReplaceFileTest, WriteProtectedFilesAreNotReplaced) {
  test::TempDir dir;
  const std::string path = dir.File("list.hrp");
  test::WriteFile(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // Root may write whatever the mode says, hence the detour through AsUnprivileged. The lambda
  // turns success into 1 and refusal into 0. A bare rename would succeed here, since it asks for
  // write permission on the directory and not on the file.
  EXPECT_EQ(test::AsUnprivileged(dir.Path(), [&] { return ReplaceFile(path, "new") ? 1 : 0; }), 0);
  EXPECT_EQ(test::ReadFile(path), "old");
  // The refusal must leave no temporary file either.
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"list.hrp"});
}

// A rewrite killed part-way leaves its temporary file; the next rewrite of
// the same file removes it, and only what is its own.
TEST(ReplaceFileTest, StaleTemporariesOfTheSameFileAreRemoved) {
  test::TempDir dir;
  const std::string path = dir.File("HRLOG.INI");
  test::WriteFile(path, "old");
  // Of these four neighbours only the first may go: it belongs to this file and its process has
  // ended. The second names a process still running, the parent; the third belongs to another
  // file; the fourth has 12x in place of a pid.
  const std::string stale = TemporaryName(path, EndedProcess(), 0);
  const std::string running = TemporaryName(path, ::getppid(), 3);
  const std::string otherFile = TemporaryName(dir.File("other.ini"), EndedProcess(), 0);
  const std::string notOurs = path + ".hrtmp-12x-1";
  for (const std::string& name : {stale, running, otherFile, notOurs}) test::WriteFile(name, "t");
  ASSERT_TRUE(ReplaceFile(path, "new"));
  EXPECT_EQ(test::ReadFile(path), "new");
  EXPECT_FALSE(test::FileExists(stale));
  for (const std::string& name : {running, otherFile, notOurs}) {
    EXPECT_TRUE(test::FileExists(name)) << name;
  }
}

TEST(FileUtilTest, KeepBesideNeverOverwrites) {
  test::TempDir dir;
  const std::string path = dir.File("db.hrd");
  test::WriteFile(path, "original");
  test::WriteFile(path + ".backup-1", "older");
  // Number 1 is taken, so the copy gets number 2 and the older copy keeps its bytes.
  EXPECT_EQ(KeepBeside(path, ".backup-"), path + ".backup-2");
  EXPECT_EQ(test::ReadFile(path + ".backup-1"), "older");
  EXPECT_EQ(test::ReadFile(path + ".backup-2"), "original");
}

TEST(FileUtilTest, WholeFileReadsTellMissingFromUnreadable) {
  test::TempDir dir;
  std::string contents;
  EXPECT_EQ(ReadWholeFile(dir.File("missing"), contents), ReadResult::kMissing);
  // A folder is there but has no bytes to read, so it counts as failed and not as missing.
  EXPECT_EQ(ReadWholeFile(dir.Path(), contents), ReadResult::kFailed);
  test::WriteFile(dir.File("f"), std::string(200000, 'x'));
  EXPECT_EQ(ReadWholeFile(dir.File("f"), contents), ReadResult::kRead);
  EXPECT_EQ(contents.size(), 200000u);
  // With reads failing from 1000 on, a file of 200000 bytes must be reported as failed, not handed
  // back in part as a success. The setting outlives the call, so it is put back to -1 before the
  // test ends.
  FailReadsFromForTesting(1000);
  EXPECT_EQ(ReadWholeFile(dir.File("f"), contents), ReadResult::kFailed);
  FailReadsFromForTesting(-1);
}

// What may sit where a stored file is expected; none but the plain file may
// be opened, and none may make the open wait.
class NotAFileTest : public ::testing::Test {
 protected:
  // Binding creates the socket's entry in the folder. These checks are EXPECTs because an ASSERT
  // contains a return that a constructor does not allow.
  NotAFileTest() {
    test::WriteFile(Plain(), "bytes");
    EXPECT_EQ(::mkfifo(Fifo().c_str(), 0600), 0);
    EXPECT_EQ(::mkdir(Folder().c_str(), 0700), 0);
    socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, Socket().c_str(), sizeof addr.sun_path - 1);
    EXPECT_EQ(::bind(socket_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  }
  ~NotAFileTest() override { ::close(socket_); }

  std::string Plain() const { return dir_.File("plain"); }
  std::string Fifo() const { return dir_.File("fifo"); }
  std::string Folder() const { return dir_.File("folder"); }
  std::string Socket() const { return dir_.File("socket"); }

  test::TempDir dir_;
  int socket_ = -1;
};

TEST_F(NotAFileTest, OnlyARegularFileOpens) {
  const struct {
    std::string path;
    int error;  // 0: opens
  } cases[] = {
      {Plain(), 0},       {Fifo(), EINVAL},   {"/dev/null", EINVAL},
      {Folder(), EISDIR}, {Socket(), EINVAL}, {dir_.File("missing"), ENOENT},
  };
  for (const auto& c : cases) {
    // Nobody holds the other end of the fifo, so a blocking open for reading alone or writing
    // alone would hang here.
    for (int flags : {O_RDONLY, O_WRONLY, O_RDWR | O_CREAT}) {
      SCOPED_TRACE(c.path + " flags " + std::to_string(flags));
      // Cleared so that an error left by an earlier round cannot pass for this one's.
      errno = 0;
      UniqueFd fd = OpenRegular(c.path, flags);
      if (c.error == 0) {
        ASSERT_TRUE(fd.Valid());
        // The descriptor must not be inherited by started programs, and later reads and writes on
        // it must block as usual.
        EXPECT_TRUE(::fcntl(fd.Get(), F_GETFD) & FD_CLOEXEC);
        EXPECT_FALSE(::fcntl(fd.Get(), F_GETFL) & O_NONBLOCK);
      } else if (c.error == ENOENT && (flags & O_CREAT)) {
        EXPECT_TRUE(fd.Valid());  // created as asked
        ::unlink(c.path.c_str());
      } else {
        EXPECT_FALSE(fd.Valid());
        EXPECT_EQ(errno, c.error);
      }
      // The locked open of the database files is refused alike.
      if (c.error != 0 && c.error != ENOENT) {
        EXPECT_FALSE(OpenLocked(c.path, flags, LOCK_SH).Valid());
      }
    }
  }
  struct stat st;
  ASSERT_EQ(::stat(Fifo().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));  // left as it was
}

TEST_F(NotAFileTest, WholeFileReadTellsMissingFromUnreadable) {
  std::string contents = "old";
  EXPECT_EQ(ReadWholeFile(Plain(), contents), ReadResult::kRead);
  EXPECT_EQ(contents, "bytes");
  EXPECT_EQ(ReadWholeFile(dir_.File("missing"), contents), ReadResult::kMissing);
  // The old contents must not survive a read that found no file.
  EXPECT_EQ(contents, "");
  // Reading /dev/zero never reaches an end, so it must be turned down by its type. The last path
  // goes on below a plain file, which is an error of its own and not a missing file.
  for (const std::string& path :
       {Fifo(), Folder(), Socket(), std::string("/dev/zero"), Plain() + "/below"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ReadWholeFile(path, contents), ReadResult::kFailed);
  }
  // Root can read a file of mode 0200, so the check makes sense for other users only.
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(Plain().c_str(), 0200), 0);
    EXPECT_EQ(ReadWholeFile(Plain(), contents), ReadResult::kFailed);
  }
}

}  // namespace
}  // namespace hr::file
