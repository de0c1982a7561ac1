// The streamed export against the export of the sessions held in memory,
// over random histories: the same bytes in every form, the same records
// left out, and Timewarrior's form sent the long way when out of order.
#include "dbtool/export_stream.h"

#include <gtest/gtest.h>

#include <ctime>
#include <random>
#include <sstream>

#include "database/time_database.h"
#include "dbtool/intervals.h"
#include "support/test_support.h"

namespace hr::dbtool {
namespace {

std::vector<TimeDBObject> RandomHistory(std::mt19937& rng) {
  const char* const names[] = {"Design", "A \"quoted\", one", "", "Q\xE9", "Zeta"};
  std::vector<TimeDBObject> records;
  std::int32_t t = 1'790'000'000;
  const int n = static_cast<int>(rng() % 60);
  for (int i = 0; i < n; ++i) {
    t += static_cast<std::int32_t>(rng() % 20000);
    const bool in = rng() % 5 != 0 ? i % 2 == 0 : rng() % 2 == 0;  // now and then a lone punch
    const std::int32_t time = rng() % 15 == 0 ? t - 50000 : t;      // now and then backwards
    records.push_back({names[rng() % 5], time, in ? kPunchIn : kPunchOut,
                       in && rng() % 3 == 0 ? "note; with, marks" : ""});
  }
  return records;
}

TEST(ExportStreamTest, SameBytesAsTheExportInMemory) {
  test::TempDir dir;
  const std::string path = dir.File("h.hrd");
  std::mt19937 rng(7);
  int unsorted = 0;
  for (int round = 0; round < 200; ++round) {
    TimeDatabase db;
    db.SetFileName(path);
    db.Records() = RandomHistory(rng);
    ASSERT_TRUE(db.RewriteFile());
    std::size_t strays = 0, unclosed = 0;
    std::vector<Interval> sessions = SessionsOf(db.Records(), &strays, &unclosed);
    std::erase_if(sessions, [](const Interval& s) { return s.unclosed; });
    for (ExportFormat format : {ExportFormat::kTimewarrior, ExportFormat::kIcal, ExportFormat::kCsv}) {
      SCOPED_TRACE("round " + std::to_string(round) + ", form " +
                   std::to_string(static_cast<int>(format)));
      std::ostringstream held;
      WriteExport(format, sessions, 1'800'000'000, held);
      std::string streamed;
      const StreamedExport result = StreamExport(format, path, 1'800'000'000, [&](std::string_view b) {
        streamed.append(b);
        return true;
      });
      ASSERT_TRUE(result.read);
      EXPECT_EQ(result.strays, strays);
      EXPECT_EQ(result.unclosed, unclosed);
      if (!result.inStartOrder) {
        ++unsorted;
        EXPECT_EQ(streamed, "");  // left to the way through memory
        continue;
      }
      EXPECT_EQ(streamed, held.str());
    }
  }
  EXPECT_GT(unsorted, 0);
}

// The civil date worked out by hand is the C library's, leap days and the
// years before 1970 included.
TEST(ExportStreamTest, BasicUtcTextIsTheLibrarysText) {
  for (std::int64_t t = -2'200'000'000; t < 4'300'000'000; t += 86'399 * 37 + 7) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    ASSERT_EQ(BasicUtcText(t), text) << t;
  }
}

TEST(ExportStreamTest, AFileThatCannotBeReadIsSaid) {
  const StreamedExport result =
      StreamExport(ExportFormat::kCsv, "/nonexistent/h.hrd", 0, [](std::string_view) { return true; });
  EXPECT_FALSE(result.read);
}

}  // namespace
}  // namespace hr::dbtool
