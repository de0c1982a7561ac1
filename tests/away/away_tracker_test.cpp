/*
 * Checks the rules that turn idle, lock, sleep and timer events into one offered away period, and
 * the texts built around it. Most rules are rows of kCases: Feed replays a row's events on a fresh
 * AwayTracker, and the test compares the offer left at the end. Separate tests cover overlapping
 * holds, the idle sampler in front of the tracker, the punch-out choice and the reminder's
 * wording. Times are passed in as numbers, so nothing here has to wait.
 */
#include "away/away_tracker.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace hr {
namespace {

// 21 December 2026 10:00:00 UTC, and minutes after it.
constexpr std::int32_t kTen = 1797847200;
// Negative minutes reach back before ten: M(-615) is 23:45 on the day before.
constexpr std::int32_t M(int minutes) { return kTen + minutes * 60; }

enum class Kind { kIdle, kActive, kLock, kUnlock, kSleep, kResume, kTick, kIn, kOut, kAnswer };
// `at` is when the tracker is told. For kIdle that is later than `since`: told at M(12), last
// input at M(2).
struct Event {
  Kind kind;
  std::int32_t at;
  std::int32_t since = 0;  // kIdle: the last input
};

// An empty `offer` means that nothing may be offered. `settings` stands last with a default, so a
// row names it only to depart from 600 seconds with both switches on.
struct Case {
  const char* name;
  std::vector<Event> events;
  std::optional<AwayPeriod> offer;
  AwaySettings settings{600, true, true, 0};
};

// Idle takes the last input before the time of the report, the reverse of Event's field order; the
// other calls need only `at`.
void Feed(AwayTracker& tracker, const Event& e) {
  switch (e.kind) {
    case Kind::kIdle:
      tracker.Idle(e.since, e.at);
      break;
    case Kind::kActive:
      tracker.Active(e.at);
      break;
    case Kind::kLock:
      tracker.Locked(e.at);
      break;
    case Kind::kUnlock:
      tracker.Unlocked(e.at);
      break;
    case Kind::kSleep:
      tracker.Sleeping(e.at);
      break;
    case Kind::kResume:
      tracker.Resumed(e.at);
      break;
    case Kind::kTick:
      tracker.Tick(e.at);
      break;
    case Kind::kIn:
      tracker.SetPunchedIn(true, e.at);
      break;
    case Kind::kOut:
      tracker.SetPunchedIn(false, e.at);
      break;
    case Kind::kAnswer:
      tracker.Answered(e.at);
      break;
  }
}

using K = Kind;
const AwaySettings kNoLockNoSleep{600, false, false, 0};
// A threshold of 0 turns everything off even though both switches stay on.
const AwaySettings kOff{0, true, true, 0};

// The threshold must be exceeded, not just met: M(2) to M(12) is exactly 600 seconds and offers
// nothing, while a lock from M(5) to M(16) lasts 660 and does. An unlock, an answer or a punch in
// limits how far back a later idle report reaches: idle since M(2), told at M(31) after an answer
// at M(30), has lasted at most five minutes by M(35), not 33, so there is no offer.
const Case kCases[] = {
    {"idle then input",
     {{K::kIn, M(0)}, {K::kIdle, M(12), M(2)}, {K::kActive, M(47)}},
     AwayPeriod{M(2), M(47)}},
    {"idle no longer than the threshold offers nothing",
     {{K::kIn, M(0)}, {K::kIdle, M(12), M(2)}, {K::kActive, M(12)}},
     std::nullopt},
    {"a short lock offers nothing",
     {{K::kIn, M(0)}, {K::kLock, M(5)}, {K::kUnlock, M(14)}},
     std::nullopt},
    {"a lock longer than the threshold",
     {{K::kIn, M(0)}, {K::kLock, M(5)}, {K::kUnlock, M(16)}},
     AwayPeriod{M(5), M(16)}},
    {"the last input before the lock begins the away time",
     {{K::kIn, M(0)}, {K::kIdle, M(12), M(2)}, {K::kLock, M(20)}, {K::kUnlock, M(40)}},
     AwayPeriod{M(2), M(40)}},
    {"input while locked does not end the lock",
     {{K::kIn, M(0)},
      {K::kLock, M(5)},
      {K::kIdle, M(15), M(5)},
      {K::kActive, M(20)},
      {K::kUnlock, M(30)}},
     AwayPeriod{M(5), M(30)}},
    {"unlock before the idle source notices input",
     {{K::kIn, M(0)},
      {K::kIdle, M(12), M(2)},
      {K::kLock, M(20)},
      {K::kUnlock, M(40)},
      {K::kActive, M(40) + 3}},
     AwayPeriod{M(2), M(40)}},
    {"a stale idle report after the unlock counts from the unlock",
     {{K::kIn, M(0)},
      {K::kLock, M(5)},
      {K::kUnlock, M(30)},
      {K::kAnswer, M(30)},
      {K::kIdle, M(31), M(2)},
      {K::kActive, M(35)}},
     std::nullopt},
    {"sleep and resume",
     {{K::kIn, M(0)}, {K::kSleep, M(3)}, {K::kResume, M(60)}},
     AwayPeriod{M(3), M(60)}},
    {"a sleep signal twice keeps the first",
     {{K::kIn, M(0)},
      {K::kSleep, M(3)},
      {K::kSleep, M(4)},
      {K::kResume, M(60)},
      {K::kResume, M(60)}},
     AwayPeriod{M(3), M(60)}},
    {"resume without a sleep signal: from the last sign of life",
     {{K::kIn, M(0)}, {K::kTick, M(3)}, {K::kResume, M(60)}},
     AwayPeriod{M(3), M(60)}},
    {"a gap in the main loop's timer is a sleep nobody told",
     {{K::kIn, M(0)}, {K::kTick, M(3)}, {K::kTick, M(50)}, {K::kResume, M(50) + 2}},
     AwayPeriod{M(3), M(50) + 2}},
    {"a short gap under a short threshold is a busy machine",
     {{K::kIn, M(0)}, {K::kTick, M(3)}, {K::kTick, M(3) + 50}},
     std::nullopt,
     {5, true, true, 0}},
    {"sleep with a locked screen ends at the unlock",
     {{K::kIn, M(0)},
      {K::kLock, M(3)},
      {K::kSleep, M(3)},
      {K::kResume, M(60)},
      {K::kUnlock, M(62)}},
     AwayPeriod{M(3), M(62)}},
    {"input after a resume that was never told",
     {{K::kIn, M(0)}, {K::kSleep, M(3)}, {K::kActive, M(60)}},
     AwayPeriod{M(3), M(60)}},
    {"periods pile up into one offer",
     {{K::kIn, M(0)},
      {K::kSleep, M(3)},
      {K::kResume, M(60)},
      {K::kSleep, M(61)},
      {K::kResume, M(63)},
      {K::kSleep, M(64)},
      {K::kResume, M(90)}},
     AwayPeriod{M(3), M(90)}},
    {"an answered offer starts afresh",
     {{K::kIn, M(0)},
      {K::kSleep, M(3)},
      {K::kResume, M(60)},
      {K::kAnswer, M(61)},
      {K::kSleep, M(70)},
      {K::kResume, M(90)}},
     AwayPeriod{M(70), M(90)}},
    {"idle while the dialog stood open, its input told after the answer",
     {{K::kIn, M(0)},
      {K::kLock, M(5)},
      {K::kUnlock, M(30)},
      {K::kIdle, M(45), M(31)},
      {K::kAnswer, M(50)},
      {K::kActive, M(50) + 2}},
     std::nullopt},
    {"an idle report after the answer counts from the answer",
     {{K::kIn, M(0)},
      {K::kLock, M(5)},
      {K::kUnlock, M(30)},
      {K::kAnswer, M(50)},
      {K::kIdle, M(51), M(31)},
      {K::kActive, M(52)}},
     std::nullopt},
    {"away again after the answer",
     {{K::kIn, M(0)},
      {K::kLock, M(5)},
      {K::kUnlock, M(30)},
      {K::kIdle, M(45), M(31)},
      {K::kAnswer, M(50)},
      {K::kActive, M(50) + 2},
      {K::kIdle, M(62), M(52)},
      {K::kActive, M(80)}},
     AwayPeriod{M(52), M(80)}},
    {"punched out: nothing", {{K::kSleep, M(3)}, {K::kResume, M(60)}}, std::nullopt},
    {"punched out while away: nothing",
     {{K::kIn, M(0)}, {K::kSleep, M(3)}, {K::kOut, M(10)}, {K::kResume, M(60)}},
     std::nullopt},
    {"a punch out drops an unanswered offer",
     {{K::kIn, M(0)}, {K::kSleep, M(3)}, {K::kResume, M(60)}, {K::kOut, M(61)}},
     std::nullopt},
    {"punched in while away: from the punch",
     {{K::kIdle, M(12), M(2)}, {K::kIn, M(20)}, {K::kActive, M(47)}},
     AwayPeriod{M(20), M(47)}},
    {"input last seen before the punch in: from the punch",
     {{K::kIn, M(5)}, {K::kIdle, M(12), M(2)}, {K::kActive, M(47)}},
     AwayPeriod{M(5), M(47)}},
    {"lock and sleep switched off",
     {{K::kIn, M(0)},
      {K::kLock, M(3)},
      {K::kSleep, M(4)},
      {K::kResume, M(60)},
      {K::kUnlock, M(61)}},
     std::nullopt,
     kNoLockNoSleep},
    {"idle still counts with lock and sleep off",
     {{K::kIn, M(0)}, {K::kIdle, M(12), M(2)}, {K::kLock, M(13)}, {K::kActive, M(30)}},
     AwayPeriod{M(2), M(30)},
     kNoLockNoSleep},
    {"switched off: nothing",
     {{K::kIn, M(0)},
      {K::kIdle, M(12), M(2)},
      {K::kLock, M(13)},
      {K::kSleep, M(14)},
      {K::kResume, M(60)},
      {K::kUnlock, M(61)},
      {K::kActive, M(62)}},
     std::nullopt,
     kOff},
    {"a clock set back while away offers nothing",
     {{K::kIn, M(0)}, {K::kLock, M(30)}, {K::kUnlock, M(-30)}},
     std::nullopt},
};

// Each row gets its own tracker, so no state leaks into the next. A row has to end with the user
// back, since Away must be false after its last event.
TEST(AwayTrackerTest, EventSequences) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AwayTracker tracker(c.settings);
    for (const Event& e : c.events) Feed(tracker, e);
    EXPECT_EQ(tracker.Offer(), c.offer);
    EXPECT_FALSE(tracker.Away());
  }
}

// Lock and sleep overlap here, and each ends only by its own event: the resume at M(30) leaves the
// lock in force.
TEST(AwayTrackerTest, AwayUntilTheLastHoldGoes) {
  AwayTracker tracker({600, true, true, 0});
  tracker.SetPunchedIn(true, M(0));
  tracker.Locked(M(1));
  tracker.Sleeping(M(2));
  EXPECT_TRUE(tracker.Away());
  tracker.Resumed(M(30));
  EXPECT_TRUE(tracker.Away());  // still locked
  // 28 minutes have passed since the sleep began, well over the threshold, yet the offer waits
  // until the lock is gone too.
  EXPECT_FALSE(tracker.Offer());
  tracker.Unlocked(M(31));
  EXPECT_FALSE(tracker.Away());
  EXPECT_EQ(tracker.Offer(), (AwayPeriod{M(1), M(31)}));
}

// The sampler turns polled idle times in milliseconds into reports to the tracker. With a 5 second
// threshold, 2000 does not count as away and 6000 does.
TEST(AwayTrackerTest, IdleSamplerReportsOnceEachWay) {
  AwayTracker tracker({5, true, true, 0});
  tracker.SetPunchedIn(true, M(0));
  IdleSampler sampler;
  sampler.Sample(tracker, M(1), 2000);
  EXPECT_FALSE(tracker.Away());
  // The start is worked out backwards: M(1) + 4 less 6 seconds gives M(1) - 2, before the first
  // sample.
  sampler.Sample(tracker, M(1) + 4, 6000);  // input 6 s ago
  EXPECT_TRUE(tracker.Away());
  // Still the same idle stretch: 10 less 12 gives M(1) - 2 again, so the start must not move.
  sampler.Sample(tracker, M(1) + 10, 12000);
  sampler.Sample(tracker, M(1) + 11, 300);  // input again
  EXPECT_FALSE(tracker.Away());
  EXPECT_EQ(tracker.Offer(), (AwayPeriod{M(1) - 2, M(1) + 11}));
}

// The texts show local clock times, so the zone is pinned to UTC; otherwise 10:02 would depend on
// the machine.
class AwayChoiceTest : public ::testing::Test {
 protected:
  test::ScopedEnv tz_{"TZ", "UTC0"};
};

TEST_F(AwayChoiceTest, TextsAndChecks) {
  // 10:02:30 to 10:47:10 is 44 minutes 40 seconds, shown as 0:45, which agrees with the two clock
  // times in the text.
  const AwayPeriod period{M(2) + 30, M(47) + 10};
  AwayChoice c = MakeAwayChoice(period, "Alpha", M(0), M(48), /*use24Hour=*/true);
  EXPECT_EQ(c.text.english, "Away from 10:02 to 10:47 (0:45) while punched in to Alpha");
  EXPECT_EQ(c.punchOutText.english, "Punch &Out at 10:02");
  EXPECT_TRUE(c.punchOutAllowed);
  // The time to punch out keeps its seconds, though the button shows only 10:02.
  EXPECT_EQ(c.punchOutTime, M(2) + 30);
  EXPECT_EQ(MakeAwayChoice(period, "Alpha", M(0), M(48), false).text.english,
            "Away from 10:02a to 10:47a (0:45) while punched in to Alpha");

  // Across midnight the dates show.
  c = MakeAwayChoice({M(-615), M(-10)}, "Beta", std::nullopt, M(0), true);
  // M(-615) to M(-10) is 605 minutes, hence 10:05.
  EXPECT_EQ(c.text.english,
            "Away from 12/20/26 23:45 to 12/21/26 09:50 (10:05) while punched in to Beta");

  // The checks of Punch Out Earlier: never before the last punch, never in
  // the future; refused, only Keep is offered, with the reason.
  c = MakeAwayChoice(period, "Alpha", M(3), M(48), true);
  EXPECT_FALSE(c.punchOutAllowed);
  EXPECT_EQ(c.reason, "Punch out time cannot be before punch in time!");
  // Now the last punch is early enough, but the current time, 10:01, lies before 10:02:30, so the
  // other reason shows.
  c = MakeAwayChoice(period, "Alpha", M(0), M(1), true);
  EXPECT_FALSE(c.punchOutAllowed);
  EXPECT_EQ(c.reason, "Cannot set punch out time after current time!");
  // The last punch at the very moment is fine.
  EXPECT_TRUE(MakeAwayChoice(period, "Alpha", M(2) + 30, M(48), true).punchOutAllowed);
}

TEST(AwaySourcesTextTest, NamesAndReasons) {
  EXPECT_EQ(AwaySourcesText({"GNOME", "yes", "logind", "", "", ""}).english,
            "Idle: GNOME; lock: yes; sleep: logind");
  // The three names come first, then three reasons in the same order. An empty name reads as none,
  // and brackets follow only where there is a reason: lock has neither.
  EXPECT_EQ(
      AwaySourcesText({"", "", "", "no X display or Wayland idle protocol", "", "no system bus"})
          .english,
      "Idle: none (no X display or Wayland idle protocol); lock: none; sleep: none (no "
      "system bus)");
  // Seconds to whole minutes: 0, which means off, comes back as 10, and 5 seconds give 1 rather
  // than 0.
  EXPECT_EQ(AwayMinutes(0), 10);
  EXPECT_EQ(AwayMinutes(600), 10);
  EXPECT_EQ(AwayMinutes(5), 1);
}

// The status line's form puts the name last: a long name is what its
// narrow field cuts.
TEST(ReminderTextTest, OneHourAndMore) {
  const ReminderText one = MakeReminder("Alpha", 1);
  EXPECT_EQ(one.message.english, "Punched in to Alpha for more than 1 hour.");
  EXPECT_EQ(one.statusLine.english, "Over 1 hour on Alpha");
  const ReminderText many = MakeReminder("Alpha", 24);
  EXPECT_EQ(many.message.english, "Punched in to Alpha for more than 24 hours.");
  EXPECT_EQ(many.statusLine.english, "Over 24 hours on Alpha");
}

}  // namespace
}  // namespace hr
