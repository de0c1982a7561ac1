/*
 * Tests PrivateProfile, which keeps values by section and key in an INI file, by checking both
 * what it reads back and the exact bytes it leaves on disk. A read that finds nothing gives the
 * caller's default. A write carries the other lines of the file over, so it has to refuse when the
 * present contents cannot be read. The fixture gives each test a temporary directory of its own.
 */
#include "platform/profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace hr::platform {
namespace {

class ProfileTest : public ::testing::Test {
 protected:
  // Lies in a folder below the temporary directory, so the first write has a folder to create as
  // well as the file.
  std::string Path() const { return dir_.File("sub/HRLOG.INI"); }
  test::TempDir dir_;
};

TEST_F(ProfileTest, MissingFileGivesDefaultsAndFirstWriteCreatesIt) {
  PrivateProfile ini(Path());
  EXPECT_EQ(ini.ReadText("Database", "Filename", "DEFAULT.HRD"), "DEFAULT.HRD");
  EXPECT_EQ(ini.ReadInt("Options", "X", 7), 7);
  ASSERT_TRUE(ini.WriteText("Database", "Filename", "/home/u/DEFAULT.HRD"));
  EXPECT_EQ(test::ReadFile(Path()), "[Database]\nFilename=/home/u/DEFAULT.HRD\n");
}

TEST_F(ProfileTest, MatchesWithoutCaseAndKeepsOtherLines) {
  test::WriteFile(dir_.File("HRLOG.INI"),
                  "; mine\r\n[options]\r\nx=5\r\nEmpty=\r\n\r\n[Other]\r\nx=9\r\n");
  PrivateProfile ini(dir_.File("HRLOG.INI"));
  EXPECT_EQ(ini.ReadInt("Options", "X", 0), 5);
  EXPECT_EQ(ini.ReadText("OPTIONS", "empty", "dflt"), "");  // present but empty
  EXPECT_FALSE(ini.Find("Options", "Y").has_value());

  ASSERT_TRUE(ini.WriteInt("Options", "X", -12));
  ASSERT_TRUE(ini.WriteText("Options", "AlwaysOnTop", "NO"));
  ASSERT_TRUE(ini.WriteText("New", "K", "v"));
  // The changed line takes the key as the caller spelled it, while the section header keeps its
  // old spelling. A new key goes behind the last line of its section, ahead of the blank line, and
  // a new section goes to the end. The CR LF line ends come out as LF.
  EXPECT_EQ(test::ReadFile(dir_.File("HRLOG.INI")),
            "; mine\n[options]\nX=-12\nEmpty=\nAlwaysOnTop=NO\n\n[Other]\nx=9\n\n[New]\nK=v\n");
  EXPECT_EQ(ini.ReadInt("Options", "X", 0), -12);
  EXPECT_EQ(ini.ReadInt("Other", "X", 0), 9);
}

TEST_F(ProfileTest, LineBreaksInAValueAddNoLines) {
  PrivateProfile ini(Path());
  // Each line break turns into a blank. Written as it is, the value would open a second [Database]
  // section and set its Filename.
  ASSERT_TRUE(ini.WriteText("Project List", "Filename", "a.hrp\n[Database]\nFilename=evil"));
  EXPECT_EQ(ini.ReadText("Database", "Filename", "none"), "none");
  EXPECT_EQ(ini.ReadText("Project List", "Filename", ""), "a.hrp [Database] Filename=evil");
}

TEST_F(ProfileTest, ValuesAreCutAndIntegersRead) {
  PrivateProfile ini(Path());
  ASSERT_TRUE(ini.WriteText("S", "Long", std::string(300, 'a')));
  // Of the 300 characters written, 259 come back.
  EXPECT_EQ(ini.ReadText("S", "Long", "").size(), 259u);
  // The leading number counts and the rest is dropped, so "12abc" gives 12. Text without a number
  // gives 0 and not the default of 1, because the key is present. Too large a number stops at
  // 32767.
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"240", 240}, {"-12", -12}, {"12abc", 12}, {"abc", 0}, {"99999", 32767}};
  for (const Case& c : cases) {
    ASSERT_TRUE(ini.WriteText("S", "I", c.text));
    EXPECT_EQ(ini.ReadInt("S", "I", 1), c.value) << c.text;
  }
}

TEST_F(ProfileTest, MissingAndPresentFilesAreReadable) {
  PrivateProfile ini(Path());
  // A missing file counts as readable, for there is nothing in it that a first write could
  // destroy.
  EXPECT_TRUE(ini.Readable());
  ASSERT_TRUE(ini.WriteInt("Options", "X", 1));
  EXPECT_TRUE(ini.Readable());
}

TEST_F(ProfileTest, FileThatCannotBeReadIsNeverReplaced) {
  const std::string path = dir_.File("HRLOG.INI");
  const std::string text = "[Options]\nX=5\n";
  struct Case {
    const char* what;
    void (*make)(const std::string& path, const std::string& text);
  } cases[] = {
      {"no read permission",
       [](const std::string& path, const std::string& text) {
         test::WriteFile(path, text);
         ::chmod(path.c_str(), 0200);
       }},
      {"fifo", [](const std::string& path, const std::string&) { ::mkfifo(path.c_str(), 0600); }},
      {"folder", [](const std::string& path, const std::string&) { ::mkdir(path.c_str(), 0700); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(path, text);
    // Root reads whatever the permissions say.
    if (std::string(c.what) == "no read permission" && ::geteuid() == 0) {
      std::filesystem::remove_all(path);
      continue;
    }
    PrivateProfile ini(path);
    EXPECT_FALSE(ini.Readable());
    EXPECT_EQ(ini.ReadInt("Options", "X", 7), 7);
    // Having read nothing, a write could only produce a file without X=5, so it must fail and
    // leave what is there.
    EXPECT_FALSE(ini.WriteText("Options", "AlwaysOnTop", "YES"));
    EXPECT_FALSE(ini.WriteInt("Options", "X", 1));
    struct stat st;
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    // Only the first case leaves a regular file; it gets its read permission back so that its text
    // can be compared.
    if (S_ISREG(st.st_mode)) {
      ::chmod(path.c_str(), 0600);
      EXPECT_EQ(test::ReadFile(path), text);
    }
    // The next case makes its own entry at the same path, and remove_all takes folders as well as
    // files.
    std::filesystem::remove_all(path);
  }
}

}  // namespace
}  // namespace hr::platform
