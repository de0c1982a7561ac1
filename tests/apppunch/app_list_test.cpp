/*
 * Pins the byte form of punch rules and of the list that holds them, for storing and loading.
 * Single rules are checked as bare fields; the list is checked as a tagged object whose class
 * references are numbered from a table shared with whatever the archive wrote before. Loading is
 * tried with good, cut and foreign bytes, and a failed load must not touch the rules already held.
 */
#include "apppunch/app_list.h"

#include <gtest/gtest.h>

#include "support/archive_bytes.h"
#include "support/test_support.h"

namespace hr {
namespace {

using test::Hex;
using test::NewClass;
using test::ToHex;
using test::Word;

std::string Body(const AppObject& rule) {
  archive::ArchiveWriter out;
  rule.Store(out);
  return out.Take();
}

TEST(AppObjectTest, RuleBodies) {
  const AppObject start(RuleEvent::kStart, "Notepad", RuleAction::kPunchIn, "Letters",
                        CommentMode::kApplicationTitle, "");
  // In order: event byte, title length and text, action byte, project length and text, comment
  // mode byte, comment length. The final 00 is the empty comment.
  EXPECT_EQ(ToHex(Body(start)),
            ToHex(Hex("00 07") + "Notepad" + Hex("00 07") + "Letters" + Hex("01 00")));
  const AppObject close(RuleEvent::kClose, "Notepad", RuleAction::kPunchOut, "", CommentMode::kNone,
                        "");
  EXPECT_EQ(ToHex(Body(close)), ToHex(Hex("01 07") + "Notepad" + Hex("01 00 00 00")));
}

TEST(AppObjectTest, BytesWidenAndSurviveARoundTrip) {
  // 07, FF and C8 lie past the named values; they must load as 7, 255 and 200, not as negative
  // numbers, and store back as the same bytes.
  const std::string bytes = Hex("07 01") + "T" + Hex("FF 02") + "Pj" + Hex("C8 03") + "abc";
  archive::ArchiveReader in(bytes);
  AppObject rule;
  ASSERT_TRUE(rule.Load(in));
  EXPECT_EQ(static_cast<std::uint16_t>(rule.event), 7);
  EXPECT_EQ(static_cast<std::uint16_t>(rule.action), 255);
  EXPECT_EQ(static_cast<std::uint16_t>(rule.commentMode), 200);
  EXPECT_EQ(rule.appTitle, "T");
  EXPECT_EQ(rule.targetProject, "Pj");
  EXPECT_EQ(rule.commentText, "abc");
  EXPECT_EQ(ToHex(Body(rule)), ToHex(bytes));
}

AppList TwoRules() {
  AppList list;
  list.Add({RuleEvent::kStart, "Notepad", RuleAction::kPunchIn, "Letters",
            CommentMode::kApplicationTitle, ""});
  list.Add({RuleEvent::kClose, "Notepad", RuleAction::kPunchOut, "", CommentMode::kNone, ""});
  return list;
}

// The expected object when the list's class takes index `first`.
std::string TwoRulesObject(int first) {
  // The list's class takes `first` and the list object first + 1, so the rule's class gets first +
  // 2; a first of 1 makes the second rule's tag 03 80.
  const int appObjectClass = first + 2;
  return NewClass("AppList") + Word(2) + NewClass("AppObject") + Hex("00 07") + "Notepad" +
         Hex("00 07") + "Letters" + Hex("01 00") + static_cast<char>(appObjectClass) +
         Hex("80 01 07") + "Notepad" + Hex("01 00 00 00");
}

TEST(AppListTest, StoredAsOneObjectWithTagsFromTheSharedTable) {
  archive::ArchiveWriter out;
  TwoRules().StoreObject(out);
  EXPECT_EQ(ToHex(out.Bytes()), ToHex(TwoRulesObject(1)));

  // Four table entries before the list move its classes on by four.
  archive::ArchiveWriter shifted;
  constexpr archive::ClassInfo kOther{"Other", 0};
  // The first tag adds the class and an object, the other two one object each, so the list's class
  // becomes 5.
  shifted.ObjectTag(kOther);
  shifted.ObjectTag(kOther);
  shifted.ObjectTag(kOther);
  const std::size_t prefix = shifted.Bytes().size();
  TwoRules().StoreObject(shifted);
  EXPECT_EQ(ToHex(shifted.Bytes().substr(prefix)), ToHex(TwoRulesObject(5)));
}

TEST(AppListTest, LoadReplacesTheRules) {
  const std::string bytes = TwoRulesObject(1);
  archive::ArchiveReader in(bytes);
  AppList list;
  list.Add({});
  ASSERT_TRUE(list.LoadObject(in));
  AppList expected = TwoRules();
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.At(0), expected.At(0));
  EXPECT_EQ(list.At(1), expected.At(1));
}

TEST(AppListTest, AnyCutOrForeignObjectLeavesTheListAsItWas) {
  const std::string whole = TwoRulesObject(1);
  std::vector<std::string> damaged;
  for (std::size_t length = 0; length < whole.size(); ++length) {
    damaged.push_back(whole.substr(0, length));
  }
  // Another class, another schema, a name in other letter case, and a
  // second rule that refers to the list's class instead of the rule's.
  damaged.push_back(NewClass("AppLisT") + Hex("00 00"));
  damaged.push_back(NewClass("AppList", 1) + Hex("00 00"));
  damaged.push_back(NewClass("AppList") + Hex("01 00 FF FF 00 00 07 00") + "Project" +
                    Hex("00 00"));
  std::string wrongReference = whole;
  // The last 15 bytes are the two-byte tag, event, length, seven letters and four closing bytes;
  // the tag's low byte turns from class 3 to class 1.
  wrongReference[wrongReference.size() - 15] = 0x01;
  ASSERT_EQ(ToHex(wrongReference.substr(wrongReference.size() - 15, 2)), "01 80");
  damaged.push_back(wrongReference);

  for (const std::string& bytes : damaged) {
    archive::ArchiveReader in(bytes);
    AppList list;
    list.Add({RuleEvent::kClose, "Kept", RuleAction::kActivate, "", CommentMode::kNone, ""});
    EXPECT_FALSE(list.LoadObject(in)) << ToHex(bytes);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.At(0).appTitle, "Kept");
  }
}

// The null tag must not use up an index: if it did, the rule's class would be 4 and the reference
// 03 80 would miss it.
TEST(AppListTest, NullElementIsSkippedAndTakesNoIndex) {
  // Count 3: a null element, a rule (class 3, object 4), then a reference
  // to class 3.
  const std::string bytes = NewClass("AppList") + Hex("03 00 00 00") + NewClass("AppObject") +
                            Hex("00 01") + "A" + Hex("00 00 00 00") + Hex("03 80 01 01") + "B" +
                            Hex("01 00 00 00");
  archive::ArchiveReader in(bytes);
  AppList list;
  ASSERT_TRUE(list.LoadObject(in));
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.At(0).appTitle, "A");
  EXPECT_EQ(list.At(1).appTitle, "B");
}

TEST(AppListTest, RemoveAndClear) {
  AppList list = TwoRules();
  // Taken before the removal, so the address check below shows that the same object, not a copy,
  // is now at index 0.
  AppObject& second = list.At(1);
  list.Remove(0);
  ASSERT_EQ(list.Count(), 1u);
  EXPECT_EQ(&list.At(0), &second);  // the other rules stay where they are
  // An index past the end is ignored.
  list.Remove(5);
  EXPECT_EQ(list.Count(), 1u);
  list.Clear();
  EXPECT_TRUE(list.Empty());
}

}  // namespace
}  // namespace hr
