/*
 * Tests the list format on bytes in memory, without box, view or settings. Projects and rules are
 * serialized and parsed back, which shows that the stored order is kept and that names are cleaned
 * on the way in. A table then covers how the parser tells its input apart: a full signature means
 * the binary form, other bytes are tried as plain text, and what fits neither gives no result.
 */
#include "projects/project_list_format.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace hr {
namespace {

using Texts = std::vector<std::string>;

// The span only points into the string and owns nothing. A temporary argument lasts until the end
// of the full expression, long enough for a parse call made in it.
std::span<const std::uint8_t> Bytes(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

Texts Names(const ProjectListContents& contents) {
  Texts names;
  for (const auto& project : contents.projects) names.push_back(project->name);
  return names;
}

TEST(ProjectListFormatTest, SerializedBytesParseBack) {
  const Project beta("Beta", true), alpha("Alpha", false);
  AppList rules;
  rules.Add({RuleEvent::kClose, "Notepad", RuleAction::kPunchOut, "", CommentMode::kNone, ""});
  const Project* projects[] = {&beta, &alpha};
  const std::optional<std::string> bytes = SerializeProjectList(projects, rules);
  ASSERT_TRUE(bytes);

  std::optional<ProjectListContents> parsed = ParseProjectList(Bytes(*bytes));
  ASSERT_TRUE(parsed);
  EXPECT_FALSE(parsed->fromText);
  EXPECT_EQ(Names(*parsed), (Texts{"Beta", "Alpha"}));  // stored order, unsorted
  EXPECT_TRUE(parsed->projects[0]->promptForComment);
  EXPECT_FALSE(parsed->projects[1]->promptForComment);
  ASSERT_EQ(parsed->rules.Count(), 1u);
  EXPECT_EQ(parsed->rules.At(0).appTitle, "Notepad");
  // Bytes behind the two objects are not read.
  EXPECT_TRUE(ParseProjectList(Bytes(*bytes + "tail")));
}

// Names and rule texts from a list file go into records: each ends at a
// NUL and holds no control byte. The rule's title is only compared with
// window titles and stays as stored.
TEST(ProjectListFormatTest, NamesAndRuleTextsComeInAsTheyAreStored) {
  // The length 11 takes in the NUL and one byte behind it. On parsing, the escape byte becomes a
  // space and the name ends at the NUL, which leaves "Al [2Jpha".
  const Project dirty(std::string("Al\x1b[2Jpha\0\xFF\xFF", 11), false), clean("Beta", false);
  AppList rules;
  rules.Add({RuleEvent::kStart, "Note\tpad", RuleAction::kPunchIn, std::string("Ga\nmma\0x", 9),
             CommentMode::kSelect, "one\rtwo\x7F"});
  const Project* projects[] = {&dirty, &clean};
  const std::optional<std::string> bytes = SerializeProjectList(projects, rules);
  ASSERT_TRUE(bytes);
  std::optional<ProjectListContents> parsed = ParseProjectList(Bytes(*bytes));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(Names(*parsed), (Texts{"Al [2Jpha", "Beta"}));
  ASSERT_EQ(parsed->rules.Count(), 1u);
  EXPECT_EQ(parsed->rules.At(0).appTitle, "Note\tpad");
  EXPECT_EQ(parsed->rules.At(0).targetProject, "Ga mma");
  EXPECT_EQ(parsed->rules.At(0).commentText, "one two ");
}

TEST(ProjectListFormatTest, BytesOfEachKind) {
  const std::string signature(kProjectListSignature);
  // With 31 bytes the signature is cut short and counts as a one-line text; whole but with nothing
  // behind it, it is a broken list. Closing 1A bytes are dropped, but text behind one makes the
  // input invalid. That row splits its literal because B and e would be read as further hex
  // digits.
  struct Case {
    std::string bytes;
    bool parsed;
    bool fromText;
    Texts names;
  } cases[] = {
      {"", true, true, {}},
      {"Beta\r\nAlpha", true, true, {"Beta", "Alpha"}},
      {signature.substr(0, 31), true, true, {signature.substr(0, 31)}},
      {signature, false, false, {}},
      {signature + "\xFF\xFF\x00\x00garbage", false, false, {}},
      {std::string("Alpha\0", 6), false, false, {}},
      {"Alpha\x1A\x1A", true, true, {"Alpha"}},
      {"Alpha\x1A"
       "Beta",
       false,
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::ToHex(c.bytes));
    std::optional<ProjectListContents> parsed = ParseProjectList(Bytes(c.bytes));
    ASSERT_EQ(parsed.has_value(), c.parsed);
    // Rows that must fail have no contents to look at, so their fromText and names are not
    // compared.
    if (!parsed) continue;
    EXPECT_EQ(parsed->fromText, c.fromText);
    EXPECT_EQ(Names(*parsed), c.names);
    for (const auto& project : parsed->projects) EXPECT_FALSE(project->promptForComment);
  }
}

}  // namespace
}  // namespace hr
