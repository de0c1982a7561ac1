// Whether a report's output would land on a file the system keeps.
#include "reports/report_output.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace hr::test {
namespace {

TEST(ReachesFileTest, EveryNameOfTheKeptFile) {
  TempDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir.File("sub"));
  const std::string kept = dir.File("kept.hrd");
  WriteFile(kept, "data");
  fs::create_symlink(kept, dir.File("link.hrd"));
  fs::create_symlink("../link.hrd", dir.File("sub/chain.hrd"));
  fs::create_hard_link(kept, dir.File("hard.hrd"));
  fs::create_symlink(dir.File("sub"), dir.File("subdir"));
  // A link to a file not there yet: writing through it creates the target.
  const std::string future = dir.File("future.hrd");
  fs::create_symlink(future, dir.File("dangling.hrd"));
  fs::create_symlink("loop2", dir.File("loop1"));
  fs::create_symlink("loop1", dir.File("loop2"));
  WriteFile(dir.File("other.txt"), "other");

  const struct Case {
    std::string output;
    std::string keptPath;
    bool reaches;
  } cases[] = {
      {kept, kept, true},
      {dir.File("sub/../kept.hrd"), kept, true},
      {dir.File("./kept.hrd"), kept, true},
      {dir.File("subdir/../kept.hrd"), kept, true},  // .. of the link's target
      {dir.File("link.hrd"), kept, true},
      {dir.File("sub/chain.hrd"), kept, true},
      {dir.File("hard.hrd"), kept, true},
      {future, future, true},
      {dir.File("sub/../future.hrd"), future, true},
      {dir.File("dangling.hrd"), future, true},
      {future, dir.File("dangling.hrd"), true},
      {dir.File("loop1"), kept, true},  // cannot be worked out: refused
      {dir.File("other.txt"), kept, false},
      {dir.File("new.txt"), kept, false},
      {dir.File("sub/kept.hrd"), kept, false},
      {dir.File("no/such/dir/r.txt"), kept, false},
      {dir.File("new.txt"), future, false},
      {dir.File("new.txt"), "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output + " over " + c.keptPath);
    EXPECT_EQ(ReachesFile(c.output, c.keptPath), c.reaches);
  }
}

}  // namespace
}  // namespace hr::test
