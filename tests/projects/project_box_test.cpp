/*
 * Checks the in-memory project box: where a name lands when it is added, and what happens to the
 * selection and the edit field as entries come and go. The first test compares the index each add
 * returns and then reads the whole order back. The second runs one box through a chain of steps,
 * so its expectations depend on the calls before them.
 */
#include "projects/project_box.h"

#include <gtest/gtest.h>

#include <vector>

namespace hr {
namespace {

std::vector<std::string> Texts(const ProjectBox& box) {
  std::vector<std::string> texts;
  for (int i = 0; i < box.Count(); ++i) texts.push_back(box.Text(i));
  return texts;
}

int Add(ProjectBox& box, const std::string& name) {
  return box.AddSorted(name, std::make_unique<Project>(name, false));
}

TEST(MemoryProjectBoxTest, SortedIgnoringCaseWithDuplicatesInOrderOfAdding) {
  MemoryProjectBox box;
  EXPECT_EQ(Add(box, "beta"), 0);
  EXPECT_EQ(Add(box, "Alpha"), 0);
  EXPECT_EQ(Add(box, "Gamma"), 2);
  // The alphas compare equal, so each lands behind the last one: index 0, then 1, then 2.
  EXPECT_EQ(Add(box, "alpha"), 1);
  EXPECT_EQ(Add(box, "Alpha"), 2);
  EXPECT_EQ(Texts(box), (std::vector<std::string>{"Alpha", "alpha", "Alpha", "beta", "Gamma"}));
  for (int i = 0; i < box.Count(); ++i) EXPECT_EQ(box.ProjectAt(i)->name, box.Text(i));
  EXPECT_EQ(box.ProjectAt(5), nullptr);
  EXPECT_EQ(box.ProjectAt(-1), nullptr);
  EXPECT_EQ(FindProjectEntry(box, "ALPHA"), 0);
  EXPECT_EQ(FindProjectEntry(box, "gamma"), 4);
  EXPECT_EQ(FindProjectEntry(box, "Gam"), -1);
}

TEST(MemoryProjectBoxTest, SelectionFollowsItsEntry) {
  MemoryProjectBox box;
  Add(box, "Beta");
  Add(box, "Delta");
  box.SetSelection(1);
  EXPECT_EQ(box.EditText(), "Delta");
  Add(box, "Alpha");  // before the selected entry
  EXPECT_EQ(box.Selection(), 2);
  Add(box, "Zulu");  // behind it
  EXPECT_EQ(box.Selection(), 2);
  box.Delete(0);
  EXPECT_EQ(box.Selection(), 1);
  EXPECT_EQ(box.Text(1), "Delta");
  box.Delete(1);  // the selected entry: nothing selected, the text stays
  EXPECT_EQ(box.Selection(), -1);
  EXPECT_EQ(box.EditText(), "Delta");
  box.Delete(7);
  EXPECT_EQ(Texts(box), (std::vector<std::string>{"Beta", "Zulu"}));

  // Only two entries are left, so 4 is out of range. Unlike deleting the selected entry, this also
  // empties the field.
  box.SetSelection(4);
  EXPECT_EQ(box.Selection(), -1);
  EXPECT_EQ(box.EditText(), "");
  box.SetSelection(0);
  box.Clear();
  EXPECT_EQ(box.Count(), 0);
  EXPECT_EQ(box.Selection(), -1);
  EXPECT_EQ(box.EditText(), "");
}

}  // namespace
}  // namespace hr
