// The reads of the X11 watch's titles under storms of any shape: one
// window retitled without pause, thousands retitled in turn.
#include "hook/title_reads.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace hr::hook {
namespace {

using Heard = TitleReads::Heard;
using namespace std::chrono_literals;

const TitleReads::Clock::time_point t0{1h};

// Reads every window waiting its turn, as the watch does at a pass's end.
std::vector<TitleReads::Id> AskAll(TitleReads& reads) {
  std::vector<TitleReads::Id> asked;
  while (auto id = reads.NextToAsk()) asked.push_back(*id);
  return asked;
}

TEST(TitleReadsTest, OneReadAtATimePerWindowAndOnceMoreAfterAChange) {
  TitleReads reads;
  EXPECT_EQ(reads.Changed(1, t0), Heard::kAsk);
  EXPECT_EQ(reads.Changed(1, t0), Heard::kLater);
  EXPECT_EQ(reads.Changed(1, t0), Heard::kLater);
  EXPECT_TRUE(AskAll(reads).empty());
  reads.Answered(1);
  // Changed while it was read: read once more, however often.
  EXPECT_EQ(AskAll(reads), std::vector<TitleReads::Id>{1});
  reads.Answered(1);
  EXPECT_TRUE(AskAll(reads).empty());
  EXPECT_EQ(reads.InFlight(), 0u);
}

// The fault this guards against: a bound per window never trips when
// thousands of windows change in turn, so every one of them was read at
// once and the quiet never came.
TEST(TitleReadsTest, ManyWindowsInTurnShareOneBoundOfReadsAndOneBudget) {
  TitleReads reads;
  constexpr TitleReads::Id kWindows = 4000;
  std::set<TitleReads::Id> quiet;
  std::size_t asked = 0;
  for (int round = 0; round < 3; ++round) {
    for (TitleReads::Id id = 0; id < kWindows; ++id) {
      switch (reads.Changed(id, t0 + 1ms)) {
        case Heard::kAsk:
          ++asked;
          break;
        case Heard::kQuiet:
          EXPECT_TRUE(quiet.insert(id).second) << id << " quieted twice";
          break;
        case Heard::kStale:
          EXPECT_TRUE(quiet.count(id)) << id;
          break;
        case Heard::kLater:
          break;
      }
      EXPECT_LE(reads.InFlight(), TitleReads::kMaxAsking);
    }
  }
  // The first kBudget were heard, the first kMaxAsking of them read at
  // once; from the next round on every window is quiet.
  EXPECT_EQ(asked, TitleReads::kMaxAsking);
  EXPECT_EQ(reads.Waiting() + asked, static_cast<std::size_t>(TitleReads::kBudget));
  EXPECT_EQ(quiet.size(), kWindows);
  // Each quiet ends once, after kQuietTime; the window is read then.
  EXPECT_FALSE(reads.QuietOver(t0 + 1ms + TitleReads::kQuietTime - 1ns));
  std::set<TitleReads::Id> over;
  for (auto end = t0 + 2ms + TitleReads::kQuietTime; auto id = reads.QuietOver(end);) {
    EXPECT_TRUE(over.insert(*id).second);
    EXPECT_FALSE(reads.Quiet(*id));
    reads.Want(*id);
  }
  EXPECT_EQ(over, quiet);
  EXPECT_FALSE(reads.NextQuietEnd());
  // Every window is read once after its quiet, at most kMaxAsking at a
  // time; one whose read was in flight when it ended is read again.
  std::multiset<TitleReads::Id> read;
  while (reads.InFlight() > 0) {
    for (TitleReads::Id id = 0; id < kWindows; ++id) reads.Answered(id);
    for (TitleReads::Id id : AskAll(reads)) read.insert(id);
    EXPECT_LE(reads.InFlight(), TitleReads::kMaxAsking);
  }
  for (TitleReads::Id id = 0; id < kWindows; ++id) {
    EXPECT_EQ(read.count(id), 1u) << id;
  }
}

TEST(TitleReadsTest, TheBudgetComesBackEachPeriod) {
  TitleReads reads;
  TitleReads::Id id = 0;
  for (int i = 0; i < TitleReads::kBudget; ++i) EXPECT_NE(reads.Changed(id++, t0), Heard::kQuiet);
  EXPECT_EQ(reads.Changed(id++, t0 + TitleReads::kQuietTime - 1ns), Heard::kQuiet);
  EXPECT_NE(reads.Changed(id++, t0 + TitleReads::kQuietTime), Heard::kQuiet);
}

TEST(TitleReadsTest, AForgottenWindowFreesItsReadAndEndsItsQuiet) {
  TitleReads reads;
  for (TitleReads::Id id = 0; id < TitleReads::kMaxAsking; ++id) reads.Want(id);
  EXPECT_EQ(reads.Want(1000), Heard::kLater);
  EXPECT_EQ(reads.Want(1001), Heard::kLater);
  reads.Forget(0);
  reads.Forget(1000);
  // The freed place goes to the next one still there.
  EXPECT_EQ(AskAll(reads), std::vector<TitleReads::Id>{1001});
  for (TitleReads::Id id = 0; id <= static_cast<TitleReads::Id>(TitleReads::kBudget); ++id) {
    reads.Changed(5000 + id, t0);
  }
  const TitleReads::Id last = 5000 + TitleReads::kBudget;
  ASSERT_TRUE(reads.Quiet(last));
  reads.Forget(last);
  // A new window under the same id starts afresh.
  EXPECT_FALSE(reads.Quiet(last));
  EXPECT_FALSE(reads.QuietOver(t0 + TitleReads::kQuietTime));
}

}  // namespace
}  // namespace hr::hook
