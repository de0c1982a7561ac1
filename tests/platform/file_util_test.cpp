#include "platform/file_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "support/test_support.h"

namespace hr::file {
namespace {

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The pid of a process that has ended.
pid_t EndedProcess() {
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
  EXPECT_EQ(test::AsUnprivileged(dir.Path(), [&] { return ReplaceFile(path, "new") ? 1 : 0; }), 0);
  EXPECT_EQ(test::ReadFile(path), "old");
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"list.hrp"});
}

// A rewrite killed part-way leaves its temporary file; the next rewrite of
// the same file removes it, and only what is its own.
TEST(ReplaceFileTest, StaleTemporariesOfTheSameFileAreRemoved) {
  test::TempDir dir;
  const std::string path = dir.File("HRLOG.INI");
  test::WriteFile(path, "old");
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
  EXPECT_EQ(KeepBeside(path, ".backup-"), path + ".backup-2");
  EXPECT_EQ(test::ReadFile(path + ".backup-1"), "older");
  EXPECT_EQ(test::ReadFile(path + ".backup-2"), "original");
}

TEST(FileUtilTest, WholeFileReadsTellMissingFromUnreadable) {
  test::TempDir dir;
  std::string contents;
  EXPECT_EQ(ReadWholeFile(dir.File("missing"), contents), ReadResult::kMissing);
  EXPECT_EQ(ReadWholeFile(dir.Path(), contents), ReadResult::kFailed);
  test::WriteFile(dir.File("f"), std::string(200000, 'x'));
  EXPECT_EQ(ReadWholeFile(dir.File("f"), contents), ReadResult::kRead);
  EXPECT_EQ(contents.size(), 200000u);
  FailReadsFromForTesting(1000);
  EXPECT_EQ(ReadWholeFile(dir.File("f"), contents), ReadResult::kFailed);
  FailReadsFromForTesting(-1);
}

}  // namespace
}  // namespace hr::file
