/*
 * Compares window titles and icon names with literal strings, over the minimized and punched-in
 * states for the title and two punch states for the icon.
 */
#include "shell/window_look.h"

#include <gtest/gtest.h>

namespace hr {
namespace {

TEST(WindowLookTest, TitleShowsTheProjectOnlyWhileMinimizedAndPunchedIn) {
  // The separator depends on the state alone: minimized and punched in with an empty project still
  // gives "HrLog - ", trailing blank included.
  struct Case {
    bool minimized, punchedIn;
    const char* project;
    const char* title;
  } cases[] = {
      {false, false, "", "Chronotallyware"},
      {false, true, "Alpha", "Chronotallyware"},
      {true, false, "", "HrLog"},
      {true, true, "Alpha", "HrLog - Alpha"},
      {true, true, "", "HrLog - "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(WindowTitle(c.minimized, c.punchedIn, c.project), c.title);
  }
}

TEST(WindowLookTest, IconNames) {
  EXPECT_STREQ(StateIconName(PunchView::StateIcon::kPunchedIn), "TIMEICON");
  EXPECT_STREQ(StateIconName(PunchView::StateIcon::kPunchedOut), "OUTICON");
}

}  // namespace
}  // namespace hr
