/*
 * Checks rounding on single amounts, on golden reports and on random histories. The checkers take
 * a finished text report apart by its fixed column widths and add the printed cells up again, so a
 * total worked out from exact seconds instead of the printed ones fails. The random test writes
 * one history as week, summary and daily text, then twice as JSON, rounded and unrounded, and
 * compares those two cell by cell. The checkers know the layout, so a change of widths or labels
 * in the reports must be made here too.
 */
#include "reports/rounding.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

#include "tests/reports/later_fixture.h"

namespace hr::test {
namespace {

// Half a step goes up in the nearest mode: with 15 minutes, 1349 is 900 + 449 and falls back to
// 900, while 1350 is 900 + 450 and becomes 1800. An amount already on the grid stays in the up
// mode, and a negative amount or a step of 0 minutes comes back unchanged.
TEST(RoundSecondsTest, Modes) {
  const struct {
    std::int32_t seconds;
    int minutes;
    RoundMode mode;
    std::int32_t rounded;
  } cases[] = {
      {0, 15, RoundMode::kUp, 0},           {1, 15, RoundMode::kUp, 900},
      {900, 15, RoundMode::kUp, 900},       {901, 15, RoundMode::kUp, 1800},
      {449, 15, RoundMode::kNearest, 0},    {450, 15, RoundMode::kNearest, 900},
      {1349, 15, RoundMode::kNearest, 900}, {1350, 15, RoundMode::kNearest, 1800},
      {1799, 30, RoundMode::kDown, 0},      {1800, 30, RoundMode::kDown, 1800},
      {359, 6, RoundMode::kDown, 0},        {180, 6, RoundMode::kNearest, 360},
      {29, 1, RoundMode::kNearest, 0},      {30, 1, RoundMode::kNearest, 60},
      {3600, 60, RoundMode::kUp, 3600},     {-5, 15, RoundMode::kUp, -5},
      {1234, 0, RoundMode::kUp, 1234},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundSeconds(c.seconds, {c.minutes, c.mode}), c.rounded)
        << c.seconds << " by " << c.minutes << " " << RoundModeName(c.mode);
  }
  // The title takes the singular for one minute, and a default rounding adds no text at all.
  EXPECT_EQ(RoundingTitle({15, RoundMode::kNearest}), " (rounded to 15 minutes, nearest)");
  EXPECT_EQ(RoundingTitle({1, RoundMode::kUp}), " (rounded to 1 minute, up)");
  EXPECT_EQ(RoundingTitle({}), "");
}

using RoundingGoldenTest = LaterReportTest;

// The rows share one stored history and a step of 15 minutes, so the golden files differ only by
// kind, format and mode.
TEST_F(RoundingGoldenTest, EachKindAndFormat) {
  StoreHistory();
  const struct {
    ReportKind kind;
    ReportFormat format;
    RoundMode mode;
    const char* golden;
  } cases[] = {
      {ReportKind::kWeek, ReportFormat::kText, RoundMode::kNearest, "week_round15.txt"},
      {ReportKind::kWeek, ReportFormat::kCsv, RoundMode::kNearest, "week_round15.csv"},
      {ReportKind::kWeek, ReportFormat::kJson, RoundMode::kUp, "week_round15_up.json"},
      {ReportKind::kSummary, ReportFormat::kText, RoundMode::kNearest, "summary_round15.txt"},
      {ReportKind::kSummary, ReportFormat::kCsv, RoundMode::kDown, "summary_round15_down.csv"},
      {ReportKind::kSummary, ReportFormat::kJson, RoundMode::kNearest, "summary_round15.json"},
      {ReportKind::kDaily, ReportFormat::kText, RoundMode::kUp, "daily_round15_up.txt"},
      {ReportKind::kDaily, ReportFormat::kCsv, RoundMode::kNearest, "daily_round15.csv"},
      {ReportKind::kDaily, ReportFormat::kJson, RoundMode::kNearest, "daily_round15.json"},
  };
  for (const auto& c : cases) {
    ReportRequest request = Kind(c.kind, c.format);
    request.rounding = {15, c.mode};
    ExpectGolden(c.golden, Later(request));
  }
}

// A duration of the text form, H:MM:SS; a blank cell is 0.
std::int64_t Seconds(std::string_view cell) {
  while (!cell.empty() && cell.front() == ' ') cell.remove_prefix(1);
  while (!cell.empty() && cell.back() == ' ') cell.remove_suffix(1);
  if (cell.empty()) return 0;
  // Zeros to start with, so a cell that does not parse fails the expectation but still gives a
  // defined value. "8:30:15" gives (8 * 60 + 30) * 60 + 15 = 30615.
  int h = 0, m = 0, s = 0;
  EXPECT_EQ(std::sscanf(std::string(cell).c_str(), "%d:%d:%d", &h, &m, &s), 3) << cell;
  return (h * 60 + m) * 60 + s;
}

// Splits at CR LF only, and text after the last CR LF is dropped: "a\r\nb" gives just "a".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

// Searching backwards from position 0 can match only at the start, so the rest of the line is not
// scanned.
bool Starts(const std::string& line, std::string_view with) { return line.rfind(with, 0) == 0; }

// Every week's row totals, subtotals and day totals are the sums of the
// cells printed above them.
void CheckWeekSums(const std::string& report) {
  // Project rows of the current week. Subtotal lines are kept out, or the week's total would count
  // their cells twice.
  std::vector<std::array<std::int64_t, 8>> rows;
  std::array<std::int64_t, 8> group{};
  int groupRows = 0;
  std::string groupParent;
  for (const std::string& line : SplitLines(report)) {
    if (Starts(line, "Week ")) rows.clear();
    // A name of 24 bytes and eight cells of 11, seven days and the row's total. Lines of another
    // length are passed over, so these widths must follow the report's layout.
    if (line.size() != 24 + 88) continue;
    if (Starts(line, "Project Name") || line.find("---") != std::string::npos) continue;
    std::array<std::int64_t, 8> cells{};
    std::int64_t sum = 0;
    for (int i = 0; i < 8; ++i) cells[i] = Seconds(std::string_view(line).substr(24 + 11 * i, 11));
    for (int i = 0; i < 7; ++i) sum += cells[i];
    // Holds for subtotal and total lines as well as for project rows.
    EXPECT_EQ(cells[7], sum) << line;
    const std::string name = line.substr(0, 24);
    if (Starts(name, "Subtotal ")) {
      // A subtotal stands only under two or more rows of one parent, and must match their sums in
      // all eight columns.
      EXPECT_GT(groupRows, 1) << line;
      EXPECT_EQ(cells, group) << line;
    } else if (Starts(name, "Total Time:")) {
      for (int i = 0; i < 8; ++i) {
        std::int64_t column = 0;
        for (const auto& row : rows) column += row[i];
        EXPECT_EQ(cells[i], column) << line;
      }
    } else {
      // The name is padded with spaces, so the cut at a slash or a space gives "A" for both "A/x"
      // and "A". This works because the names in History hold no spaces.
      const std::string parent = name.substr(0, name.find_first_of("/ "));
      if (parent != groupParent) {
        group = {};
        groupRows = 0;
        groupParent = parent;
      }
      for (int i = 0; i < 8; ++i) group[i] += cells[i];
      ++groupRows;
      rows.push_back(cells);
    }
  }
}

// The summary's and each day's total line is the sum of the lines above.
void CheckListSums(const std::string& report, std::size_t nameColumn) {
  // Runs up to a total line and restarts there, so one loop serves both the summary with its one
  // total and the daily report with a total for each day.
  std::int64_t sum = 0;
  for (const std::string& line : SplitLines(report)) {
    // The name takes 40 bytes and the time 11, after whatever stands before the name: 51 bytes a
    // line for the summary, 66 for the daily report with its names at column 15. Headings and
    // rules can have that length too and are told apart by their text.
    if (line.size() != nameColumn + 40 + 11 || line.find("Time (") != std::string::npos ||
        line.find(" Report") != std::string::npos || line.find("---") != std::string::npos) {
      continue;
    }
    const std::int64_t seconds = Seconds(std::string_view(line).substr(nameColumn + 40));
    const std::string name = line.substr(nameColumn, 40);
    if (line.find("Total Time: ") != std::string::npos) {
      EXPECT_EQ(seconds, sum) << line;
      sum = 0;
    } else if (!Starts(name, "Subtotal ")) {
      sum += seconds;
    }
  }
}

// Makes random histories and writes them over one fixed range, so that reports of the same records
// differ only by the request's other fields.
class RoundingPropertyTest : public ReportTest {
 protected:
  // Three weeks of sessions on a few projects with sub-projects, some over
  // midnight and the last one perhaps still open.
  std::vector<TimeDBObject> History(std::mt19937& random) {
    static const char* const kNames[] = {"A", "A/x", "A/y", "B/z", "C"};
    std::vector<TimeDBObject> records;
    std::int64_t time = At(10, 19, 26, 6, 0, 0);
    const std::int64_t last = At(11, 8, 26, 20, 0, 0);
    while (time < last) {
      // Gaps and sessions are drawn to the second, so most amounts fall off the rounding grid.
      time += std::uniform_int_distribution<int>(60, 14 * 3600)(random);
      if (time >= last) break;
      const std::string name = kNames[random() % 5];
      records.push_back(In(name, static_cast<std::int32_t>(time)));
      time += std::uniform_int_distribution<int>(1, 5 * 3600)(random);
      // Only a session that would end at or after `last` can stay open, and then half the time.
      // Otherwise its punch out is stored, up to five hours past `last`.
      if (time >= last && random() % 2 == 0) break;  // left open
      records.push_back(Out(name, static_cast<std::int32_t>(time)));
    }
    return records;
  }

  std::string Write(ReportRequest request, const std::vector<TimeDBObject>& records) {
    // Three whole weeks, Monday to Sunday. The request is a copy, so the caller's dates stay as
    // they were.
    request.start = At(10, 19, 26, 0, 0, 0);
    request.end = At(11, 8, 26, 23, 59, 59);
    std::ostringstream out;
    EXPECT_TRUE(WriteReport(request, records, out));
    return out.str();
  }
};

// Cells by (date, project) of a JSON week timesheet: shown and exact.
std::map<std::pair<std::string, std::string>, std::pair<std::int64_t, std::int64_t>> WeekCells(
    const std::string& json) {
  // A day without "exact_seconds" counts its shown seconds as exact, so the same reader serves
  // rounded and unrounded reports.
  std::map<std::pair<std::string, std::string>, std::pair<std::int64_t, std::int64_t>> cells;
  const nlohmann::json document = nlohmann::json::parse(json);
  for (const auto& week : document["weeks"]) {
    for (const auto& project : week["projects"]) {
      for (const auto& day : project["days"]) {
        cells[{day["date"], project["project"]}] = {day["seconds"],
                                                    day.value("exact_seconds", day["seconds"])};
      }
    }
  }
  return cells;
}

TEST_F(RoundingPropertyTest, PrintedTotalsAreSumsOfPrintedCells) {
  // A fixed seed, so a failing history comes back on the next run.
  std::mt19937 random(20261103);
  SetNow(At(11, 8, 26, 21, 0, 0));
  for (int history = 0; history < 60; ++history) {
    const std::vector<TimeDBObject> records = History(random);
    // The step changes with every history and the mode with every sixth, so the 18 pairs repeat
    // and 60 histories meet each at least three times. The cast needs the three modes to be 0, 1
    // and 2. Seven minutes is the one step that does not divide an hour.
    const int minutes = std::vector<int>{1, 6, 15, 30, 60, 7}[history % 6];
    const RoundMode mode = static_cast<RoundMode>(history / 6 % 3);
    SCOPED_TRACE(testing::Message()
                 << "history " << history << ", " << minutes << " " << RoundModeName(mode));
    ReportRequest request;
    request.rounding = {minutes, mode};
    request.depth = history % 4 == 3 ? 1 : 0;
    request.kind = ReportKind::kWeek;
    CheckWeekSums(Write(request, records));
    request.kind = ReportKind::kSummary;
    CheckListSums(Write(request, records), 0);
    request.kind = ReportKind::kDaily;
    CheckListSums(Write(request, records), 15);

    // The exact seconds beside the rounded ones are the unrounded report's;
    // an amount on the grid stays, `up` leaves a zero at zero, and no
    // rounded amount is more than a step from the exact one.
    request.kind = ReportKind::kWeek;
    request.format = ReportFormat::kJson;
    const auto rounded = WeekCells(Write(request, records));
    // Only the rounding is taken away; depth and format stay, or the two maps would not have the
    // same keys.
    request.rounding = {};
    const auto exact = WeekCells(Write(request, records));
    // Equal sizes, together with `at` throwing on a missing key, show that both reports have the
    // same cells.
    ASSERT_EQ(rounded.size(), exact.size());
    for (const auto& [key, values] : rounded) {
      const auto [shown, kept] = values;
      EXPECT_EQ(kept, exact.at(key).first) << key.first << " " << key.second;
      if (kept % (minutes * 60) == 0) {
        EXPECT_EQ(shown, kept);
      }
      // A positive amount must land on the grid: with 7 minutes, 1000 exact seconds may show as
      // 840 or 1260. Zero and negative amounts pass through unrounded, so their remainder must be
      // that of the exact amount.
      EXPECT_EQ(shown % (minutes * 60), kept > 0 ? 0 : kept % (minutes * 60));
      EXPECT_LT(std::abs(shown - kept), minutes * 60);
    }
  }
}

}  // namespace
}  // namespace hr::test
