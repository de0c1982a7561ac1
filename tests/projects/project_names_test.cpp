#include "projects/project_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hr {
namespace {

TEST(ProjectNamesTest, OrderIgnoresLetterCase) {
  struct Case {
    std::string_view a, b;
    int sign;
  } cases[] = {
      {"alpha", "Beta", -1},
      {"Alpha", "alpha", 0},
      {"ALPHA", "alphabet", -1},
      {"", "a", -1},
      {"", "", 0},
      {"b", "A", 1},
      {"Zeta", "a", 1},
      // Letters beyond ASCII, in UTF-8 and as single Latin-1 bytes.
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", 0},  // Été, éTÉ
      {"\xC9t\xE9", "\xC3\xA9t\xC3\xA9", 0},          // Été in Latin-1, été in UTF-8
      {"\xC3\x84rger", "\xC3\xA4RGER", 0},            // Ärger, äRGER
      {"\xD0\x9C\xD0\xB8\xD1\x80", "\xD0\xBC\xD0\x98\xD0\xA0", 0},  // Мир, мИР
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "\xC5\x82\xC3\x93"
       "D\xC5\xB9",
       0},                           // Łódź, łÓDŹ
      {"\xC3\x97", "\xC3\xB7", -1},  // × and ÷ are not a letter pair
  };
  for (const Case& c : cases) {
    const int got = CompareProjectNames(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(SameProjectName(c.a, c.b), c.sign == 0) << c.a << " / " << c.b;
  }
}

TEST(ProjectNamesTest, PrefixIgnoresLetterCaseAsTheOrderDoes) {
  struct Case {
    std::string_view name, prefix;
    bool begins;
  } cases[] = {
      {"Alpha", "alp", true},
      {"alpha", "ALPHA", true},
      {"Alp", "Alpha", false},
      {"Beta", "", true},
      {"", "", true},
      {"", "a", false},
      {"Xalpha", "alpha", false},                // only at the start
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9T", true},  // Été begins with éT
      {"\xC9t\xE9", "\xC3\xA9", true},           // Latin-1 É against UTF-8 é
      {"\xC3\x97x", "\xC3\xB7", false},          // × is no capital of ÷
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BeginsWithProjectName(c.name, c.prefix), c.begins) << c.name << " / " << c.prefix;
  }
  const std::vector<std::string> names = {"Alpha", "alphabet", "ALPS", "Beta"};
  EXPECT_EQ(FirstNameBeginningWith(names, "ALPHA"), 0);
  EXPECT_EQ(FirstNameBeginningWith(names, "alps"), 2);
  EXPECT_EQ(FirstNameBeginningWith(names, "b"), 3);
  EXPECT_EQ(FirstNameBeginningWith(names, "Gamma"), -1);
  EXPECT_EQ(FirstNameBeginningWith(names, ""), 0);
  EXPECT_EQ(FirstNameBeginningWith({}, ""), -1);
}

TEST(ProjectNamesTest, FirstCharactersNeverSplitsACharacter) {
  EXPECT_EQ(FirstCharacters("Alpha", 3), "Alp");
  EXPECT_EQ(FirstCharacters("Alpha", 78), "Alpha");
  EXPECT_EQ(FirstCharacters("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
  EXPECT_EQ(FirstCharacters("\xE2\x82\xAC\xE2\x82\xAC", 1), "\xE2\x82\xAC");  // €€
  // Bytes that are no UTF-8 count one each.
  EXPECT_EQ(FirstCharacters("\xE9\xE9\xE9", 2), "\xE9\xE9");
  EXPECT_EQ(FirstCharacters("\xC3", 1), "\xC3");
}

}  // namespace
}  // namespace hr
