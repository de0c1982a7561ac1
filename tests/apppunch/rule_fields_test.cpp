#include "apppunch/rule_fields.h"

#include <gtest/gtest.h>

namespace hr {
namespace {

// A pasted project or comment goes into records as a stored text; the
// title is only compared with window titles and stays as typed.
TEST(RuleOfFieldsTest, ProjectAndCommentAreStoredTexts) {
  RuleFields fields;
  fields.title = "Note\tpad";
  fields.project = "Al\tpha\n";
  fields.commentChoice = kCommentChoiceSelect;
  fields.commentText = "one\x1b[2Jtwo";
  const AppObject rule = RuleOfFields(fields);
  EXPECT_EQ(rule.appTitle, "Note\tpad");
  EXPECT_EQ(rule.targetProject, "Al pha ");
  EXPECT_EQ(rule.commentText, "one [2Jtwo");
  EXPECT_EQ(rule.commentMode, CommentMode::kSelect);
}

}  // namespace
}  // namespace hr
