/*
 * Checks how a pattern is filled with arguments and a count, and how a message text keeps its
 * finished English beside the pattern and parts it was made from. The first test calls the string
 * filler directly; the others build texts through Counted, Filled, Composed and Data and compare
 * their fields.
 */
#include "platform/message_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace hr::platform {
namespace {

TEST(MessageTextTest, FillsEachPlaceholderOnceAndLeavesTheRest) {
  struct Case {
    std::string pattern;
    std::vector<std::string> args;
    std::optional<std::int64_t> count;
    std::string filled;
  } cases[] = {
      {"%1 active", {"Alpha"}, std::nullopt, "Alpha active"},
      {"%2 before %1", {"a", "b"}, std::nullopt, "b before a"},
      // A name that holds a placeholder is data, not a pattern.
      {"%1 and %2", {"%2", "x"}, std::nullopt, "%2 and x"},
      {"100% of %1", {"day"}, std::nullopt, "100% of day"},
      {"%3 missing", {"a"}, std::nullopt, "%3 missing"},
      {"%n hours on %1", {"Alpha"}, 3, "3 hours on Alpha"},
      {"%n stays without a count", {}, std::nullopt, "%n stays without a count"},
      {"ends in %", {}, std::nullopt, "ends in %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // An index past the arguments, %n without a count and a lone % come back unchanged, so missing
    // input stays visible in the text.
    EXPECT_EQ(FillPattern(c.pattern, c.args, c.count), c.filled);
  }
}

TEST(MessageTextTest, EnglishTakesItsSingularForOneOnly) {
  for (const auto& [count, english] :
       std::vector<std::pair<int, std::string>>{{1, "Over 1 hour on Alpha"},
                                                {0, "Over 0 hours on Alpha"},
                                                {2, "Over 2 hours on Alpha"}}) {
    const MessageText text = Counted("Over %n hour on %1", "Over %n hours on %1", count, {"Alpha"});
    EXPECT_EQ(text.english, english);
    // The pattern is the plural form even for a count of 1; only the English depends on the count.
    EXPECT_EQ(text.pattern, "Over %n hours on %1");
    EXPECT_EQ(text.count, count);
  }
}

TEST(MessageTextTest, AFixedTextIsItsOwnPattern) {
  const MessageText fixed = "Error storing data.";
  EXPECT_EQ(fixed.pattern, fixed.english);
  EXPECT_TRUE(fixed.args.empty());
  const MessageText filled = Filled("%1 active", {"Alpha"});
  EXPECT_EQ(filled.english, "Alpha active");
  EXPECT_EQ(filled.args, std::vector<MessageText>{Data("Alpha")});
  // Data has an empty pattern, unlike a fixed text, whose pattern equals its English.
  EXPECT_EQ(filled.args[0].pattern, "");
}

TEST(MessageTextTest, PartsThatAreTextsFillTheirEnglish) {
  const MessageText line =
      Composed("Idle: %1; lock: %2", {Data("X11"), Filled("none (%1)", {"switched off"})});
  EXPECT_EQ(line.english, "Idle: X11; lock: none (switched off)");
  // The part keeps its own pattern, while the outer line took its filled English for %2.
  EXPECT_EQ(line.args[1].pattern, "none (%1)");
}

}  // namespace
}  // namespace hr::platform
