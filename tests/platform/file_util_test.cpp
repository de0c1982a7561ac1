#include "platform/file_util.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "support/test_support.h"

namespace hr::file {
namespace {

// What may sit where a stored file is expected; none but the plain file may
// be opened, and none may make the open wait.
class NotAFileTest : public ::testing::Test {
 protected:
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
    for (int flags : {O_RDONLY, O_WRONLY, O_RDWR | O_CREAT}) {
      SCOPED_TRACE(c.path + " flags " + std::to_string(flags));
      errno = 0;
      UniqueFd fd = OpenRegular(c.path, flags);
      if (c.error == 0) {
        ASSERT_TRUE(fd.Valid());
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
  EXPECT_EQ(contents, "");
  for (const std::string& path :
       {Fifo(), Folder(), Socket(), std::string("/dev/zero"), Plain() + "/below"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ReadWholeFile(path, contents), ReadResult::kFailed);
  }
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(Plain().c_str(), 0200), 0);
    EXPECT_EQ(ReadWholeFile(Plain(), contents), ReadResult::kFailed);
  }
}

}  // namespace
}  // namespace hr::file
