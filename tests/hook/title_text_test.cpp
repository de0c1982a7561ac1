/*
 * Checks that a title read as UTF-8 or Latin-1 comes out as valid UTF-8, ending before the first
 * NUL and holding at most 126 characters.
 */
#include "hook/title_text.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace hr::hook {
namespace {

using test::Hex;
using test::ToHex;

TEST(TitleTextTest, Utf8) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // U+FFFD in UTF-8. The cases expect one for each bad byte, not one for each bad sequence: the
  // surrogate ED A0 80 gives three.
  const std::string fffd = Hex("EF BF BD");
  const std::vector<Case> cases = {
      {"plain", "Notepad", "Notepad"},
      {"four-byte character kept", Hex("F0 9F 98 80"), Hex("F0 9F 98 80")},
      {"overlong", Hex("C0 AF"), fffd + fffd},
      {"surrogate", Hex("ED A0 80"), fffd + fffd + fffd},
      {"past U+10FFFF", Hex("F4 90 80 80"), fffd + fffd + fffd + fffd},
      {"sequence cut at the end", "a" + Hex("E2 82"), "a" + fffd + fffd},
      {"NUL ends it", std::string("ab\0cd", 5), "ab"},
      {"127 characters cut to 126", std::string(127, 'q'), std::string(126, 'q')},
      {"126 three-byte characters kept",
       [] {
         std::string s;
         // One character over the limit: 381 bytes in, 378 out, so the limit counts characters and
         // not bytes.
         for (int i = 0; i < 127; ++i) s += Hex("E2 82 AC");
         return s;
       }(),
       [] {
         std::string s;
         for (int i = 0; i < 126; ++i) s += Hex("E2 82 AC");
         return s;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToHex(TitleFromUtf8(c.in)), ToHex(c.out));
  }
}

TEST(TitleTextTest, Latin1) {
  EXPECT_EQ(TitleFromLatin1(Hex("E9 74 E9")), Hex("C3 A9 74 C3 A9"));
  EXPECT_EQ(TitleFromLatin1(std::string("x\0y", 3)), "x");
  // Each FF becomes the two bytes C3 BF.
  EXPECT_EQ(TitleFromLatin1(std::string(200, '\xFF')).size(), 126u * 2);
}

}  // namespace
}  // namespace hr::hook
