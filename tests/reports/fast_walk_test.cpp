// The one-pass walks against the plain walks per project and per day, over
// random databases: the bytes must be the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "reports/project_summary.h"
#include "tests/reports/report_fixture.h"

namespace hr::test {
namespace {

// Two spellings of one name among them: Windows-1252 and UTF-8.
const char* const kProjects[] = {"Design", "design", "Support", "Sales", "A \"quoted\" one",
                                 "",       "Q\xE9",  "Q\xC3\xA9", "Zeta"};

struct Generated {
  std::vector<TimeDBObject> records;
  std::int32_t first = 0;  // earliest possible time
  std::int32_t last = 0;
};

// Sessions in ascending time: short and long gaps, punches on the edges of
// days, sessions over midnight and over several days, zero-length ones,
// doubled punch ins and stray punch outs, and sometimes an open session at
// the end.
Generated Ascending(std::mt19937& rng, std::int32_t from) {
  Generated g;
  g.first = from;
  std::int32_t t = from;
  const int sessions = std::uniform_int_distribution<int>(0, 60)(rng);
  auto pick = [&] { return std::string(kProjects[rng() % std::size(kProjects)]); };
  auto gap = [&]() -> std::int32_t {
    switch (rng() % 6) {
      case 0:
        return 0;
      case 1:
        return static_cast<std::int32_t>(rng() % (4 * 86400));
      case 2: {
        // Onto a day's edge: 23:59:59 or the next midnight.
        const std::int64_t dayEnd = BoundsOfDay(t).dayEnd;
        return static_cast<std::int32_t>(dayEnd - t + (rng() % 2));
      }
      default:
        return static_cast<std::int32_t>(rng() % (6 * 3600));
    }
  };
  for (int i = 0; i < sessions; ++i) {
    t += gap();
    const std::string project = pick();
    g.records.push_back(In(project, t, rng() % 3 ? "" : "note"));
    if (rng() % 10 == 0) {
      t += gap();
      g.records.push_back(In(pick(), t));
    }
    if (i + 1 == sessions && rng() % 2) break;  // still punched in
    t += gap();
    g.records.push_back(Out(rng() % 8 ? project : pick(), t));
    if (rng() % 12 == 0) g.records.push_back(Out(pick(), t));
  }
  g.last = t;
  return g;
}

// Anything goes: the same kind of history with records moved about, or
// punches at random times.
Generated Disordered(std::mt19937& rng, std::int32_t from) {
  Generated g = Ascending(rng, from);
  switch (rng() % 3) {
    case 0:
      std::shuffle(g.records.begin(), g.records.end(), rng);
      break;
    case 1:
      for (std::size_t n = g.records.size() / 4 + 1; n-- > 0 && g.records.size() > 1;) {
        std::swap(g.records[rng() % g.records.size()], g.records[rng() % g.records.size()]);
      }
      break;
    default:
      for (TimeDBObject& record : g.records) {
        record.time = from + static_cast<std::int32_t>(rng() % (30 * 86400));
        record.kind = static_cast<std::int16_t>(rng() % 3);
      }
      g.last = from + 30 * 86400;
      break;
  }
  return g;
}

class FastWalkTest : public ReportTest {
 protected:
  void Compare(std::uint32_t seed, bool ascending) {
    std::mt19937 rng(seed);
    const std::int32_t from = At(2, 20, 26, 0, 0, 0) + static_cast<std::int32_t>(rng() % 86400);
    Generated g = ascending ? Ascending(rng, from) : Disordered(rng, from);
    Store(g.records);
    // Now may lie before, inside or after the history.
    const std::int32_t span = std::max(g.last - g.first, 1);
    SetNow(g.first - 86400 + static_cast<std::int32_t>(rng() % (span + 2 * 86400)));
    for (int range = 0; range < 3; ++range) {
      std::int32_t start = At(2, 15, 26, 0, 0, 0) + static_cast<std::int32_t>(rng() % 40) * 86400;
      const LocalParts startDay = ToLocal(start);
      start = At(startDay.month, startDay.day, startDay.year % 100, 0, 0, 0);
      const LocalParts endDay = ToLocal(start + static_cast<std::int32_t>(rng() % 45) * 86400);
      const std::int32_t end = At(endDay.month, endDay.day, endDay.year % 100, 23, 59, 59);
      RunOptions options;
      options.format = rng() % 2 ? ReportFormat::kText : ReportFormat::kCsv;
      options.duration =
          rng() % 2 ? DurationFormat::kHoursMinutesSeconds : DurationFormat::kDecimalHours;
      for (ReportKind kind : {ReportKind::kSummary, ReportKind::kDaily}) {
        options.walk = ReportWalk::kPlain;
        const std::string plain = ReportBetween(kind, start, end, options);
        options.walk = ReportWalk::kFast;
        const std::string fast = ReportBetween(kind, start, end, options);
        ASSERT_EQ(fast, plain) << "seed " << seed << (ascending ? " ascending" : " disordered")
                               << (kind == ReportKind::kDaily ? " daily" : " summary");
      }
    }
  }
};

// The summary walked in parts, each appended to the walk before it, is the
// walk of the whole, wherever the cuts fall (empty parts among them).
TEST_F(FastWalkTest, SummaryInPartsIsTheWholeWalk) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    std::mt19937 rng(seed);
    const std::int32_t from = At(2, 20, 26, 0, 0, 0);
    const Generated g = seed % 2 ? Ascending(rng, from) : Disordered(rng, from);
    SetNow(from + static_cast<std::int32_t>(rng() % (40 * 86400)));
    const std::int32_t start = from + static_cast<std::int32_t>(rng() % (20 * 86400));
    const std::int32_t end = start + static_cast<std::int32_t>(rng() % (20 * 86400));
    ProjectSummaryWalk whole(start, end);
    for (const TimeDBObject& record : g.records) whole.Take(ViewOf(record));
    std::vector<std::size_t> cuts{0, g.records.size()};
    for (std::uint32_t n = 1 + rng() % 4; n-- > 0;) cuts.push_back(rng() % (g.records.size() + 1));
    std::sort(cuts.begin(), cuts.end());
    ProjectSummaryWalk first(start, end);
    for (std::size_t i = 0; i < cuts[1]; ++i) first.Take(ViewOf(g.records[i]));
    for (std::size_t c = 1; c + 1 < cuts.size(); ++c) {
      ProjectSummaryWalk later(start, end, true);
      for (std::size_t i = cuts[c]; i < cuts[c + 1]; ++i) later.Take(ViewOf(g.records[i]));
      first.Append(later);
    }
    ASSERT_EQ(first.Names(), whole.Names()) << "seed " << seed;
    ASSERT_EQ(first.Totals(), whole.Totals()) << "seed " << seed;
  }
}

TEST_F(FastWalkTest, AscendingHistories) {
  for (std::uint32_t seed = 1; seed <= 150; ++seed) ASSERT_NO_FATAL_FAILURE(Compare(seed, true));
}

TEST_F(FastWalkTest, HistoriesOutOfTimeOrder) {
  for (std::uint32_t seed = 1; seed <= 150; ++seed) ASSERT_NO_FATAL_FAILURE(Compare(seed, false));
}

TEST_F(FastWalkTest, ZoneWhoseClocksChangeAtMidnight) {
  // Midnight is skipped on the day summer time begins (02/22/26 here) and
  // the hour before midnight repeats when it ends (03/01/26): days that
  // overlap and leave gaps between them.
  ScopedEnv zone("TZ", "AAA3BBB,M2.4.0/0,M3.1.0/0");
  for (std::uint32_t seed = 1; seed <= 100; ++seed) {
    ASSERT_NO_FATAL_FAILURE(Compare(seed, seed % 2 == 0));
  }
}

}  // namespace
}  // namespace hr::test
