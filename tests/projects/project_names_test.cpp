#include "projects/project_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/test_support.h"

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
      // Letters beyond ASCII, in UTF-8 and as single Windows-1252 bytes.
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
      // Windows-1252 is read as every view reads it: “ and Œ, not controls.
      {"\x93x\x94 \x8C", "\xE2\x80\x9CX\xE2\x80\x9D \xC5\x93", 0},
  };
  for (const Case& c : cases) {
    const int got = CompareProjectNames(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(SameProjectName(c.a, c.b), c.sign == 0) << c.a << " / " << c.b;
  }
}

// The order of a language, letter case ignored: accented letters sit
// beside their base letter, and only names equal but for case tie.
TEST(ProjectNamesTest, OrderFollowsTheLocalesCollation) {
  const std::vector<std::string> names = {"Zeta",
                                          "\xC3\xA9"
                                          "cole",
                                          "Ecole",
                                          "\xC3\x89t\xC3\xA9",
                                          "ecole",
                                          "Alpha",
                                          "\xC3\x84rger",
                                          "Arzt",
                                          "\xC3\x96l",
                                          "Ofen",
                                          "Caf\xE9",
                                          "cafe"};
  struct Case {
    const char* locale;
    std::vector<std::string> sorted;
  } cases[] = {
      {"fr_FR.UTF-8",
       {"Alpha", "\xC3\x84rger", "Arzt", "cafe", "Caf\xE9", "Ecole", "ecole",
        "\xC3\xA9"
        "cole",
        "\xC3\x89t\xC3\xA9", "Ofen", "\xC3\x96l", "Zeta"}},
      {"de_DE.UTF-8",
       {"Alpha", "\xC3\x84rger", "Arzt", "cafe", "Caf\xE9", "Ecole", "ecole",
        "\xC3\xA9"
        "cole",
        "\xC3\x89t\xC3\xA9", "Ofen", "\xC3\x96l", "Zeta"}},
      // The C locale orders by code point: letters beyond ASCII come last.
      {"C",
       {"Alpha", "Arzt", "cafe", "Caf\xE9", "Ecole", "ecole", "Ofen", "Zeta", "\xC3\x84rger",
        "\xC3\xA9"
        "cole",
        "\xC3\x89t\xC3\xA9", "\xC3\x96l"}},
  };
  for (const Case& c : cases) {
    const ProjectNameOrder order(c.locale);
    std::vector<std::string> sorted = names;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const std::string& a, const std::string& b) {
      return order.Compare(a, b) < 0;
    });
    EXPECT_EQ(sorted, c.sorted) << c.locale;
    EXPECT_EQ(order.Compare("Ecole", "ECOLE"), 0) << c.locale;
    EXPECT_NE(order.Compare("Ecole",
                            "\xC3\xA9"
                            "cole"),
              0)
        << c.locale;
    EXPECT_TRUE(order.Same("\xC3\x89t\xC3\xA9", "\xC9T\xC9")) << c.locale;
  }
}

TEST(ProjectNamesTest, TheUsersOrderComesFromTheEnvironment) {
  {
    test::ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    EXPECT_LT(ProjectNameOrder("").Compare("\xC3\x96l", "Zeta"), 0);
  }
  {
    test::ScopedEnv all("LC_ALL", nullptr);
    test::ScopedEnv collate("LC_COLLATE", "fr_FR.UTF-8");
    EXPECT_LT(ProjectNameOrder("").Compare("\xC3\xA9"
                                           "cole",
                                           "Zeta"),
              0);
  }
  // A locale that is not installed orders as the C locale does.
  test::ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");
  EXPECT_GT(ProjectNameOrder("").Compare("\xC3\x96l", "Zeta"), 0);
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
