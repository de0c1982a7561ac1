#include "projects/ui/combo_project_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/simple_combo_box.h"

namespace hr {
namespace {

using Texts = std::vector<std::string>;

Texts BoxTexts(const ProjectBox& box) {
  Texts texts;
  for (int i = 0; i < box.Count(); ++i) texts.push_back(box.Text(i));
  return texts;
}

int Add(ProjectBox& box, const std::string& name, bool prompt = false) {
  return box.AddSorted(name, std::make_unique<Project>(name, prompt));
}

class ComboProjectBoxTest : public ::testing::Test {
 protected:
  platform::SimpleComboBox widget_;
  ComboProjectBox box_{widget_};
  MemoryProjectBox memory_;
};

// Names where QString's own case-blind order and CompareProjectNames part:
// letters beyond the folded ranges, characters beyond 16 bits, bytes that
// are no UTF-8; and the ones they must agree on.
TEST_F(ComboProjectBoxTest, OrdersExactlyAsTheMemoryBox) {
  const Texts names = {
      "beta",
      "Alpha",
      "alpha",
      "_under",
      "Zeta",
      "\xC7\x86"
      "a",  // U+01C6, small dz with caron
      "\xC7\x84"
      "b",                       // U+01C4, its capital
      "\xF0\x9F\x98\x80 smile",  // U+1F600
      "\xEF\xBF\xBD",            // U+FFFD
      "Caf\xE9",                 // Latin-1 e acute
      "Caf\xC3\xA9s",            // UTF-8 e acute
      "Cafe",
      "\xC3\xA4rger",
      "\xC3\x84rger",
      "\xCE\xA9mega",
      "\xCF\x89mega",
      "\xD0\xAF",
      "\xD1\x8F",
      "Stra\xC3\x9F"
      "e",
      "10",
      "9",
      "",
      "Alpha",
  };
  for (const std::string& name : names) {
    EXPECT_EQ(Add(box_, name), Add(memory_, name)) << name;
  }
  EXPECT_EQ(BoxTexts(box_), BoxTexts(memory_));
  for (int i = 0; i < box_.Count(); ++i) {
    ASSERT_NE(box_.ProjectAt(i), nullptr);
    EXPECT_EQ(box_.ProjectAt(i)->name, box_.Text(i));
  }
}

TEST_F(ComboProjectBoxTest, KeepsTheBytesOfANameAndShowsThemReadable) {
  Add(box_, "Caf\xE9 \x93old\x94");  // from a list written in Windows-1252
  EXPECT_EQ(box_.Text(0), "Caf\xE9 \x93old\x94");
  const QString shown = QString::fromUtf8("Caf\xC3\xA9 \xE2\x80\x9Cold\xE2\x80\x9D");
  EXPECT_EQ(widget_.TextAt(0), shown);
  EXPECT_EQ(FindProjectEntry(box_, "CAF\xC3\x89 \xE2\x80\x9COLD\xE2\x80\x9D"), 0);
  // Picked or typed, the field gives back the bytes the entry was read as.
  box_.SetSelection(0);
  EXPECT_EQ(box_.EditText(), "Caf\xE9 \x93old\x94");
  widget_.SetEditText(shown);
  EXPECT_EQ(box_.EditText(), "Caf\xE9 \x93old\x94");
  // A name of no entry is the typed text in UTF-8.
  widget_.SetEditText(QString::fromUtf8("caf\xC3\xA9"));
  EXPECT_EQ(box_.EditText(), "caf\xC3\xA9");
  box_.SetEditText(
      "Stra\xDF"
      "e \x80");
  EXPECT_EQ(widget_.EditText(), QString::fromUtf8("Stra\xC3\x9F"
                                                  "e \xE2\x82\xAC"));
}

// The same steps on both boxes give the same texts, selections and edit
// fields after every step.
TEST_F(ComboProjectBoxTest, BehavesAsTheMemoryBoxStepByStep) {
  const std::vector<std::function<void(ProjectBox&)>> steps = {
      [](ProjectBox& b) { Add(b, "Beta"); },
      [](ProjectBox& b) { Add(b, "Delta"); },
      [](ProjectBox& b) { b.SetSelection(1); },
      [](ProjectBox& b) { Add(b, "Alpha"); },  // before the selected entry
      [](ProjectBox& b) { Add(b, "Zulu"); },   // behind it
      [](ProjectBox& b) { b.Delete(0); },
      [](ProjectBox& b) { b.Delete(1); },  // the selected one: nothing selected, text stays
      [](ProjectBox& b) { b.Delete(7); },
      [](ProjectBox& b) { b.Delete(-1); },
      [](ProjectBox& b) { b.SetSelection(0); },
      [](ProjectBox& b) { b.Delete(1); },  // behind the selection
      [](ProjectBox& b) { b.SetEditText("typed"); },
      [](ProjectBox& b) { b.SetSelection(4); },  // out of range: none, field emptied
      [](ProjectBox& b) { b.SetSelection(0); },
      [](ProjectBox& b) { b.Clear(); },
      [](ProjectBox& b) { Add(b, "Omega"); },
  };
  const auto state = [](const ProjectBox& b) {
    std::string line;
    for (const std::string& t : BoxTexts(b)) line += t + ",";
    return line + " selected " + std::to_string(b.Selection()) + " edit '" + b.EditText() + "'";
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i](memory_);
    steps[i](box_);
    EXPECT_EQ(state(box_), state(memory_)) << "step " << i;
  }
  EXPECT_EQ(state(box_), "Omega, selected -1 edit ''");
}

TEST_F(ComboProjectBoxTest, TypedNameSelectsItsEntryAndLeavesTheText) {
  widget_.resize(150, 200);
  widget_.show();
  Add(box_, "Alpha", /*prompt=*/true);
  Add(box_, "alpha");
  Add(box_, "Beta");
  box_.SetSelection(2);

  QLineEdit* edit = widget_.Edit();
  edit->clear();
  QTest::keyClicks(edit, "ALP");
  EXPECT_TRUE(box_.SelectTypedEntry());  // a part of a name is no name
  EXPECT_EQ(box_.Selection(), -1);
  QTest::keyClicks(edit, "HA");
  EXPECT_TRUE(box_.SelectTypedEntry());
  EXPECT_EQ(box_.Selection(), 0);  // the first of the equal names
  EXPECT_EQ(box_.EditText(), "ALPHA");
  EXPECT_EQ(edit->cursorPosition(), 5);  // typing goes on where it was
  EXPECT_FALSE(box_.SelectTypedEntry());
}

TEST_F(ComboProjectBoxTest, ADirectlyAddedItemHasNoProject) {
  widget_.AddSorted("Plain");
  EXPECT_EQ(box_.Text(0), "Plain");
  EXPECT_EQ(box_.ProjectAt(0), nullptr);
  Add(box_, "Other");
  box_.Delete(0);
  EXPECT_EQ(BoxTexts(box_), Texts{"Plain"});
}

}  // namespace
}  // namespace hr
