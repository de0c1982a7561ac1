/*
 * Pins down how settings text is split into lines, how the database name is found in it, and how
 * the settings file is located in a folder. The first two run on string streams, so the tables
 * show the exact bytes, line ends included; the third creates real files and folders. The 259-byte
 * limit on a piece, set out in the first test, also decides the long-line cases of the second.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/settings_scan.h"
#include "support/test_support.h"

namespace hr::platform {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; ReadSettingsLine(in, line);) lines.push_back(line);
  return lines;
}

// A piece holds at most 259 bytes, and a line end right after a full piece belongs to it: 259 x's
// and CR LF give one line, with no empty one behind it. A CR there that no LF follows is text and
// opens the next piece.
TEST(SettingsScanTest, LinesAreReadInPiecesWithoutTheirLineEnd) {
  const std::string x259(259, 'x');
  const std::string x258(258, 'x');
  using V = std::vector<std::string>;
  EXPECT_EQ(Lines("a\nb\r\n\nc"), (V{"a", "b", "", "c"}));
  EXPECT_EQ(Lines("a\rb\n"), (V{"a\rb"}));
  EXPECT_EQ(Lines("a\r"), (V{"a\r"}));  // a CR without LF is text
  EXPECT_EQ(Lines(x259 + "\ny\n"), (V{x259, "y"}));
  EXPECT_EQ(Lines(x259 + "\r\ny\n"), (V{x259, "y"}));
  EXPECT_EQ(Lines(x258 + "\r\ny\n"), (V{x258, "y"}));
  EXPECT_EQ(Lines(x259 + "zz\r\n"), (V{x259, "zz"}));
  EXPECT_EQ(Lines(x259 + "\rz\n"), (V{x259, "\rz"}));
  EXPECT_EQ(Lines(""), V{});
}

TEST(SettingsScanTest, DatabaseNameUnderTheDatabaseSection) {
  const std::string pieceFill(259, 'x');
  // The 300 n's come back as 250 because the nine bytes of "Filename=" count towards the 259 of
  // the piece. The 259 x's fill a piece exactly, so the key after them starts a new one and
  // matches.
  const std::pair<std::string, std::string> cases[] = {
      // text of the settings file, name found ("" for none)
      {"[Database]\nFilename=a.hrd\n", "a.hrd"},
      {"[Database]\r\nFilename=a.hrd\r\n", "a.hrd"},
      {"[Database]\nFilename=/home/u/My Work.hrd", "/home/u/My Work.hrd"},
      {"[Options]\nFilename=x.hrd\n[Database]\nOther=1\n\nFilename=a.hrd\n", "a.hrd"},
      {"[Database]xyz\nFilename=a.hrd\n", "a.hrd"},
      {"[Database]\nFilename=a.hrd\nFilename=b.hrd\n", "a.hrd"},
      {"[Database]\nFilename= a.hrd \n", " a.hrd "},
      {"[Database]\nFilename=a=b\n", "a=b"},
      // A line too long for one piece goes on as a line of its own.
      {"[Database]\n" + pieceFill + "Filename=a.hrd\n", "a.hrd"},
      {"[Database]\nFilename=" + std::string(300, 'n') + "\n", std::string(250, 'n')},
      // Section and key are matched exactly, at the start of the line.
      {" [Database]\nFilename=a.hrd\n", ""},
      {"[database]\nFilename=a.hrd\n", ""},
      {"[Database]\nfilename=a.hrd\n", ""},
      {"[Database]\nFILENAME=a.hrd\n", ""},
      {"[Database]\n Filename=a.hrd\n", ""},
      {"[Database]\nFilename =a.hrd\n", ""},
      // A later section ends the search; so does an empty value.
      {"[Database]\nOther=1\n[Options]\nFilename=a.hrd\n", ""},
      {"[Database]\n[Database]\nFilename=a.hrd\n", ""},
      {"[Database]\nFilename=\nFilename=a.hrd\n", ""},
      {"[Database]\r\nFilename=\r\n", ""},
      {"Filename=a.hrd\n", ""},
      {"", ""},
  };
  for (const auto& [text, name] : cases) {
    SCOPED_TRACE(text);
    std::istringstream in(text);
    // Filled beforehand to show that a search without a result empties the string too.
    std::string found = "left over";
    EXPECT_EQ(ScanForDatabaseName(in, found), !name.empty());
    EXPECT_EQ(found, name);
  }
}

// With several spellings present, the expected one comes first in byte order, where capitals
// precede small letters. Folders are passed over, even one whose name would come first. The cases
// need a file system that tells letter case apart.
TEST(SettingsScanTest, SettingsFileInAnyLetterCase) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::string found;
  };
  const Case cases[] = {
      {{"hrlog.ini"}, {}, "hrlog.ini"},
      {{"HrLog.Ini"}, {}, "HrLog.Ini"},
      {{"hrlog.ini", "HRLOG.INI", "Hrlog.ini"}, {}, "HRLOG.INI"},
      {{"hrlog.ini", "Hrlog.ini"}, {}, "Hrlog.ini"},
      {{"hrlog.ini.bak", "xhrlog.ini", "hrlog.in"}, {}, ""},
      {{}, {"hrlog.ini"}, ""},
      {{"hrlog.INI"}, {"HRLOG.INI"}, "hrlog.INI"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so files of an earlier one cannot be found.
    test::TempDir dir;
    for (const std::string& f : c.files) test::WriteFile(dir.File(f), "[Database]\n");
    for (const std::string& d : c.folders) ASSERT_EQ(::mkdir(dir.File(d).c_str(), 0700), 0);
    EXPECT_EQ(FindSettingsFileIn(dir.Path()), c.found) << ::testing::PrintToString(c.files);
  }
  EXPECT_EQ(FindSettingsFileIn("/no/such/folder"), "");
}

}  // namespace
}  // namespace hr::platform
