// The window's reading of a few days from a long file, against the
// sessions a read of the whole file finds.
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

}  // namespace
}  // namespace hr::editing
