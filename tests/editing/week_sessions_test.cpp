// The window's reading of a few days from a long file, against the
// sessions a read of the whole file finds, and the gaps Fill gap proposes.
#include "editing/week_sessions.h"

#include <gtest/gtest.h>

#include "database/time_database.h"
#include "edit_fixture.h"
#include "editing/edit_time.h"

namespace hr::editing {
namespace {

constexpr std::int32_t kDay = 86400;
constexpr std::int32_t kHour = 3600;
constexpr std::int32_t kFirst = 730944000;  // Monday 1 March 1993, UTC midnight

// Sixty days of sessions: two a day, the evening one running past
// midnight, every fifth day none; the last one open.
std::vector<Session> Days() {
  std::vector<Session> sessions;
  for (int d = 0; d < 60; ++d) {
    if (d % 5 == 4) continue;
    const std::int32_t day = kFirst + d * kDay;
    sessions.push_back({day + 9 * kHour, day + 12 * kHour, "Alpha", d % 3 ? "" : "note"});
    sessions.push_back({day + 22 * kHour, day + 26 * kHour, "Beta " + std::to_string(d % 7), ""});
  }
  sessions.back().end.reset();
  return sessions;
}

// The whole file read, the sessions kept as the window keeps them.
std::vector<Session> Expected(const History& history, std::int32_t from, std::int32_t to,
                              std::int32_t now) {
  std::vector<Session> kept;
  for (std::size_t k = 0; k < history.Sessions().size(); ++k) {
    const Session s = history.SessionAt(k);
    const std::int32_t end = s.end ? *s.end : std::max(now, s.start);
    if (s.start < to && (end > from || s.start >= from)) kept.push_back(s);
  }
  return kept;
}

TEST(WeekSessionsTest, ADaysReadFindsWhatTheWholeFileHolds) {
  const std::vector<Session> days = Days();
  std::vector<TimeDBObject> records;
  for (const Session& s : days) {
    records.push_back({s.project, s.start, kPunchIn, s.comment});
    if (s.end) records.push_back({s.project, *s.end, kPunchOut, ""});
  }
  const std::int32_t now = kFirst + 70 * kDay;
  // Built by punching (a batch a record) and rewritten (long batches).
  for (const std::string& bytes :
       {test::Punched(days), test::DbHeader(1) + EncodeRecordBatches(records)}) {
    test::EditFixture f;
    f.Write(bytes);
    // A shared lock, as the window's read takes one too.
    Editor reader(f.Db(), f.State());
    std::string error;
    ASSERT_TRUE(reader.Open(/*forWriting=*/false, error)) << error;
    const History& history = reader.Read();
    for (std::int32_t from = kFirst - 3 * kDay; from < kFirst + 64 * kDay;
         from += kDay / 2 + 7 * kHour) {
      for (std::int32_t length : {kHour, kDay, 7 * kDay}) {
        SCOPED_TRACE(LocalText(from) + " for " + std::to_string(length));
        std::vector<Session> read;
        ASSERT_TRUE(ReadSessionsOver(f.Db(), from, from + length, now, read, error)) << error;
        EXPECT_EQ(read, Expected(history, from, from + length, now));
        for (const Session& s : read) EXPECT_TRUE(FindStored(history, s));
      }
    }
    Session gone = days.front();
    gone.comment = "never stored";
    EXPECT_FALSE(FindStored(history, gone));
  }
}

TEST(WeekSessionsTest, AMissingFileIsSaidAndAnEmptyOneHasNoSessions) {
  test::EditFixture f;
  std::vector<Session> read{{1, 2, "x", ""}};
  std::string error;
  EXPECT_FALSE(ReadSessionsOver(f.Db(), kFirst, kFirst + kDay, kFirst, read, error));
  EXPECT_NE(error.find(f.Db()), std::string::npos);
  f.Write("");
  EXPECT_TRUE(ReadSessionsOver(f.Db(), kFirst, kFirst + kDay, kFirst, read, error));
  EXPECT_TRUE(read.empty());
}

TEST(WeekSessionsTest, AGapLiesBetweenTwoSessionsOrAfterTheLastOneOfTheDay) {
  const std::int32_t day = kFirst;
  const std::vector<Session> sessions = {
      {day - 2 * kHour, day + kHour, "Night", ""},  // from the day before
      {day + 9 * kHour, day + 12 * kHour, "Alpha", ""},
      {day + 13 * kHour, day + 15 * kHour, "Beta", ""},
  };
  struct Case {
    const char* what;
    std::int32_t at, now;
    std::optional<std::int32_t> start, end;
    const char* project;
  } cases[] = {
      {"between two sessions", day + 12 * kHour + 30 * 60, day + 20 * kHour, day + 12 * kHour,
       day + 13 * kHour, "Alpha"},
      {"after one from the day before", day + 5 * kHour, day + 20 * kHour, day + kHour,
       day + 9 * kHour, "Night"},
      {"after the last, up to now", day + 16 * kHour, day + 17 * kHour, day + 15 * kHour,
       day + 17 * kHour, "Beta"},
      {"after the last, up to midnight", day + 23 * kHour, day + 3 * kDay, day + 15 * kHour,
       day + kDay, "Beta"},
      {"right of now", day + 19 * kHour, day + 17 * kHour, day + 15 * kHour, day + 17 * kHour,
       "Beta"},
      {"inside a session", day + 10 * kHour, day + 20 * kHour, {}, {}, ""},
      {"at a session's start", day + 13 * kHour, day + 20 * kHour, {}, {}, ""},
      {"all in the future", day + 16 * kHour, day + 14 * kHour, {}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Gap> gap = GapAt(sessions, day, day + kDay, c.at, c.now);
    ASSERT_EQ(gap.has_value(), c.start.has_value());
    if (!gap) continue;
    EXPECT_EQ(gap->start, *c.start);
    EXPECT_EQ(gap->end, *c.end);
    EXPECT_EQ(gap->project, c.project);
  }
  // Nothing ends before the morning of a day that began empty, and the
  // open session's stretch after it has not come yet.
  EXPECT_FALSE(GapAt({sessions[1]}, day, day + kDay, day + 8 * kHour, day + 20 * kHour));
  EXPECT_FALSE(GapAt({{day + 9 * kHour, std::nullopt, "Open", ""}}, day, day + kDay,
                     day + 21 * kHour, day + 20 * kHour));
}

}  // namespace
}  // namespace hr::editing
