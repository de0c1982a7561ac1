#include "dialogs/popup_choice.h"

#include <gtest/gtest.h>

namespace hr {
namespace {

class PopupChoiceTest : public ::testing::Test {
 protected:
  PopupChoiceTest() {
    for (const char* name : {"ALPHA", "Alpha", "Alpha", "Alphabet", "Beta"}) {
      box_.AddSorted(name, std::make_unique<Project>(name, false));
    }
    box_.SetSelection(4);
  }
  MemoryProjectBox box_;
};

TEST_F(PopupChoiceTest, TheChosenEntryItselfIsSelected) {
  // "Alpha" after "ALPHA", and the second of two entries "Alpha".
  EXPECT_EQ(SelectChosenProject(box_, 1, "Alpha"), 1);
  EXPECT_EQ(box_.Selection(), 1);
  EXPECT_EQ(SelectChosenProject(box_, 2, "Alpha"), 2);
  EXPECT_EQ(box_.Selection(), 2);
  EXPECT_EQ(box_.EditText(), "Alpha");
}

TEST_F(PopupChoiceTest, AKeptNameFindsItsOwnEntryBeforeAPrefix) {
  const struct {
    const char* name;
    int selected;
  } cases[] = {
      {"Alpha", 1},   // exactly that name, not the "ALPHA" before it
      {"alphab", 3},  // no such entry: the first beginning with it
      {"alpha", 0},   // no exact entry either: "ALPHA" begins with it
      {"Gamma", -1},  // none: the selection stays
  };
  for (const auto& c : cases) {
    box_.SetSelection(4);
    EXPECT_EQ(SelectChosenProject(box_, -1, c.name), c.selected) << c.name;
    EXPECT_EQ(box_.Selection(), c.selected < 0 ? 4 : c.selected) << c.name;
  }
  // An entry index that no longer names the chosen text is not trusted.
  EXPECT_EQ(SelectChosenProject(box_, 4, "Alphabet"), 3);
}

}  // namespace
}  // namespace hr
