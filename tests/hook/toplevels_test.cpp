// The rules every source beside the X11 watch keeps, on the shared table,
// fed as a compositor's or a shell's events would feed it.
#include "hook/toplevels.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "hook/hrhook.h"

namespace hr::hook {
namespace {

struct Report {
  int code;
  std::string title;
  bool operator==(const Report&) const = default;
};

void PrintTo(const Report& r, std::ostream* os) { *os << "{" << r.code << ", \"" << r.title << "\"}"; }

constexpr int kStart = HRHOOK_CODE_CREATED;
constexpr int kClose = HRHOOK_CODE_DESTROYED;

class ToplevelsTest : public ::testing::Test {
 protected:
  // The events of one window, then a flush.
  void Open(std::uint64_t id, const std::string& title, const std::string& appId = "editor",
            bool parent = false) {
    table_.Appeared(id);
    if (!title.empty()) table_.SetTitle(id, title);
    table_.SetAppId(id, appId);
    table_.SetParent(id, parent);
    table_.Done(id);
    table_.Flush();
  }
  void Close(std::uint64_t id) {
    table_.Gone(id);
    table_.Flush();
  }

  std::vector<Report> seen_;
  bool dropping_ = false;
  Toplevels table_{[this](int code, const std::string& title) {
    if (dropping_) return false;
    seen_.push_back({code, title});
    return true;
  }};
};

TEST_F(ToplevelsTest, AStartAtTheFirstTitleAndACloseWithTheLatest) {
  Open(1, "Notepad - LETTER.TXT");
  table_.SetTitle(1, "Notepad - MEMO.TXT");
  Close(1);
  // Untitled when shown: the Start waits for its title.
  Open(2, "");
  EXPECT_EQ(seen_.size(), 2u);
  table_.SetTitle(2, "Calc");
  table_.Flush();
  Close(2);
  EXPECT_EQ(seen_, (std::vector<Report>{{kStart, "Notepad - LETTER.TXT"},
                                        {kClose, "Notepad - MEMO.TXT"},
                                        {kStart, "Calc"},
                                        {kClose, "Calc"}}));
}

TEST_F(ToplevelsTest, AWindowThatStaysUntitledStartsAfterHalfASecond) {
  Open(1, "");
  ASSERT_TRUE(table_.NextDeadline());
  table_.CheckDeadlines();
  table_.Flush();
  EXPECT_TRUE(seen_.empty());
  std::this_thread::sleep_until(*table_.NextDeadline());
  table_.CheckDeadlines();
  table_.Flush();
  EXPECT_EQ(seen_, (std::vector<Report>{{kStart, ""}}));
  EXPECT_FALSE(table_.NextDeadline());
}

// Never a Start, and so never a Close: dialogs, the program's own windows,
// windows gone before they were shown; ones that existed at the start
// bring their Close only.
TEST_F(ToplevelsTest, WhatIsNeverReportedAndWhatOnlyCloses) {
  Open(1, "Save As", "editor", /*parent=*/true);
  Open(2, "Chronotallyware", "chronotallyware");
  Open(3, "Help", "org.chronotallyware.Chronotallyware");
  table_.Appeared(4);
  table_.SetTitle(4, "Notepad - GONE.TXT");
  for (std::uint64_t id : {1, 2, 3, 4}) Close(id);
  EXPECT_TRUE(seen_.empty());
  table_.Appeared(5);
  table_.SetTitle(5, "Notepad - EARLY.TXT");
  table_.Adopt(5);
  table_.Flush();
  EXPECT_TRUE(seen_.empty());
  Close(5);
  EXPECT_EQ(seen_, (std::vector<Report>{{kClose, "Notepad - EARLY.TXT"}}));
}

// Announced before its details (GNOME): decided at its Done, with what
// came meanwhile; never adopted as one that was there before; and decided
// anyway once kDetailsGrace passed without a Done. What makes a window a
// dialog or the program's own, known only after it was shown untitled,
// still keeps it from being reported.
TEST_F(ToplevelsTest, AWindowAnnouncedEarlyIsDecidedOnceItsDetailsAreKnown) {
  table_.Appeared(1);
  table_.AwaitDone(1);
  table_.SetTitle(1, "Notepad - Find");
  table_.SetParent(1, true);
  table_.Adopt(1);
  table_.Done(1);
  table_.Appeared(2);
  table_.AwaitDone(2);
  table_.SetTitle(2, "Notepad - OWN.TXT");
  table_.SetAppId(2, "Chronotallyware");  // an X11 class
  table_.Done(2);
  Open(3, "");
  table_.SetParent(3, true);
  table_.SetTitle(3, "Notepad - Save As");
  Open(4, "");
  table_.SetAppId(4, "hrmain");
  table_.SetTitle(4, "Notepad - Help");
  table_.Flush();
  EXPECT_TRUE(seen_.empty());
  for (std::uint64_t id : {1, 2, 3, 4}) Close(id);
  EXPECT_EQ(table_.Size(), 0u);

  table_.Appeared(5);
  table_.AwaitDone(5);
  table_.SetTitle(5, "Notepad - LETTER.TXT");
  ASSERT_TRUE(table_.NextDeadline());
  table_.CheckDeadlines();
  table_.Flush();
  EXPECT_TRUE(seen_.empty());
  std::this_thread::sleep_until(*table_.NextDeadline());
  table_.CheckDeadlines();
  table_.Flush();
  EXPECT_EQ(seen_, (std::vector<Report>{{kStart, "Notepad - LETTER.TXT"}}));
  table_.Done(5);
  Close(5);
  EXPECT_EQ(seen_, (std::vector<Report>{{kStart, "Notepad - LETTER.TXT"},
                                        {kClose, "Notepad - LETTER.TXT"}}));
  EXPECT_FALSE(table_.NextDeadline());
}

// One already running (the program's own dialog opened the window): the
// Start is dropped, and its Close with it, even when queued together.
TEST_F(ToplevelsTest, ADroppedStartBringsNoClose) {
  dropping_ = true;
  table_.Appeared(1);
  table_.SetTitle(1, "Notepad - LETTER.TXT");
  table_.Done(1);
  table_.Gone(1);
  table_.Flush();
  Open(2, "Notepad - MEMO.TXT");
  dropping_ = false;
  Close(2);
  EXPECT_TRUE(seen_.empty());
  EXPECT_EQ(table_.Size(), 0u);
}

TEST_F(ToplevelsTest, TitlesAreTextCutOnACharacterWithBlanksForControls) {
  struct Case {
    std::string given, reported;
  } cases[] = {
      {"Notepad\t- A\nB\x7f", "Notepad - A B "},
      {"Caf\xc3\xa9 \xff!", "Caf\xc3\xa9 \xef\xbf\xbd!"},
      {std::string(1 << 20, 'x'), std::string(HRHOOK_MAX_TITLE_CHARS, 'x')},
      {std::string(125, 'x') + "\xe2\x82\xac\xe2\x82\xac", std::string(125, 'x') + "\xe2\x82\xac"},
  };
  std::uint64_t id = 1;
  for (const Case& c : cases) {
    Open(id++, c.given);
    EXPECT_EQ(seen_.back(), (Report{kStart, c.reported}));
  }
}

TEST_F(ToplevelsTest, AFloodOfWindowsKeepsTheTableBounded) {
  for (std::uint64_t id = 1; id <= 3 * Toplevels::kMaxWindows; ++id) {
    table_.Appeared(id);
    table_.SetTitle(id, "Notepad - " + std::to_string(id));
    table_.Done(id);
  }
  EXPECT_EQ(table_.Size(), Toplevels::kMaxWindows);
  table_.Flush();
  for (std::uint64_t id = 1; id <= 3 * Toplevels::kMaxWindows; ++id) table_.Gone(id);
  table_.Flush();
  EXPECT_EQ(table_.Size(), 0u);
  EXPECT_EQ(seen_.size(), 2 * Toplevels::kMaxWindows);
}

}  // namespace
}  // namespace hr::hook
