#include "platform/stored_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace hr {
namespace {

// "Café “old”" in UTF-8 and as the older program stored it.
constexpr const char* kShown = "Caf\xC3\xA9 \xE2\x80\x9Cold\xE2\x80\x9D";
constexpr const char* kOld = "Caf\xE9 \x93old\x94";

TEST(StoredTextTest, ValidUtf8StaysAnythingElseIsWindows1252) {
  struct Case {
    std::string stored, shown;
  } cases[] = {
      {"Alpha", "Alpha"},
      {"", ""},
      {kShown, kShown},
      {kOld, kShown},
      {"\x80\x8A\x9F", "\xE2\x82\xAC\xC5\xA0\xC5\xB8"},  // € Š Ÿ
      // The five bytes the code leaves unassigned: the controls of that number.
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      // One stray byte makes the whole text Windows-1252, its UTF-8 part too.
      {"\xC3\xA9\xE9", "\xC3\x83\xC2\xA9\xC3\xA9"},
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                  // an overlong slash is no UTF-8
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // nor a surrogate
      {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},  // nor U+110000
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                          // U+1F600 is
      // Long ASCII runs around the rest, read eight bytes at a time.
      {"Projects 2024 " + std::string(kOld), "Projects 2024 " + std::string(kShown)},
      {"Projects 2024 \xC3\xA9 and more", "Projects 2024 \xC3\xA9 and more"},
      {"Projects 2024 and more\xC3", "Projects 2024 and more\xC3\x83"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextAsUtf8(c.stored), c.shown) << c.stored;
    EXPECT_TRUE(IsValidUtf8(TextAsUtf8(c.stored))) << c.stored;
  }
}

TEST(StoredTextTest, Windows1252SpellingIsTheWayBack) {
  EXPECT_EQ(Windows1252Spelling(kShown), std::optional<std::string>(kOld));
  EXPECT_EQ(Windows1252Spelling("\xC2\x81\xE2\x82\xAC"), std::optional<std::string>("\x81\x80"));
  // Every non-ASCII byte spelled back reads as the text again.
  for (int b = 0x80; b <= 0xFF; ++b) {
    const std::string old(1, static_cast<char>(b));
    EXPECT_EQ(Windows1252Spelling(TextAsUtf8(old)), std::optional<std::string>(old)) << b;
  }
  EXPECT_EQ(Windows1252Spelling("Alpha"), std::nullopt);  // ASCII reads the same
  EXPECT_EQ(Windows1252Spelling("\xE2\x82\xAC\xE2\x82\xAC x"), "\x80\x80 x");
  EXPECT_EQ(Windows1252Spelling("\xD0\x9C\xD0\xB8\xD1\x80"), std::nullopt);  // Мир: no such bytes
  EXPECT_EQ(Windows1252Spelling(kOld), std::nullopt);  // not UTF-8 to begin with
  // "Ã©" spelled in single bytes is the UTF-8 of "é", which reads as "é".
  EXPECT_EQ(Windows1252Spelling("\xC3\x83\xC2\xA9"), std::nullopt);
}

TEST(StoredTextTest, StoredSpellingKeepsTheBytesOfAKnownName) {
  const std::vector<std::string> old = {"Alpha", kOld};
  const std::vector<std::string> both = {kShown, kOld};
  const std::vector<std::string> none;
  EXPECT_EQ(StoredSpelling(kShown, old), kOld);
  EXPECT_EQ(StoredSpelling(kShown, both), kShown);  // its own bytes first
  EXPECT_EQ(StoredSpelling(kOld, both), kOld);
  EXPECT_EQ(StoredSpelling(kShown, none), kShown);
  EXPECT_EQ(StoredSpelling("Alpha", old), "Alpha");
  // Letter case counts: another case is another name.
  EXPECT_EQ(StoredSpelling("caf\xC3\xA9 \xE2\x80\x9Cold\xE2\x80\x9D", old),
            "caf\xC3\xA9 \xE2\x80\x9Cold\xE2\x80\x9D");
}

}  // namespace
}  // namespace hr
