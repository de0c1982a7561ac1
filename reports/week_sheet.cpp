/*
 * Lays the days of a grid out as calendar weeks and writes them as text, CSV, HTML or JSON.
 * ForEachWeek() fills one WeekTable at a time, with a row per project holding exact and shown
 * seconds for seven days, and hands it to the writer of the requested format. Totals are added up
 * from those cells, so shown totals agree with the shown rows. For text and CSV the title lines
 * come from WriteWeekSheetHeading(), which has to run before WriteWeekSheet().
 */
#include "reports/week_sheet.h"

#include <nlohmann/json.hpp>

#include "database/clock.h"
#include "reports/calendar.h"
#include "reports/detailed_json.h"
#include "reports/html_page.h"
#include "reports/html_report.h"
#include "reports/rounding.h"
#include "reports/sub_projects.h"

namespace hr {

namespace {

constexpr std::size_t kNameWidth = 24;

std::int32_t Sum(const std::array<std::int32_t, 7>& days) {
  std::int32_t total = 0;
  for (std::int32_t seconds : days) total = AddSeconds(total, seconds);
  return total;
}

// The ISO week most of the week's days lie in: that of its Monday, also
// for a week that begins on Sunday.
std::string WeekLabel(const WeekTable& week) { return IsoWeekText(week.first + 1); }

std::string Duration(const ReportRequest& request, std::int32_t seconds, ReportFormat form) {
  return FormatDuration(seconds, request.durationFormat, form);
}

// The text line of a row: its name, the days (blank for no time when
// `blankZero`) and the row's total.
std::string TextRow(const ReportRequest& request, std::string_view name,
                    const std::array<std::int32_t, 7>& days, bool blankZero) {
  std::string line;
  AppendColumn(line, name, kNameWidth);
  for (std::int32_t seconds : days) {
    // The blank is 11 characters wide and stands in for a formatted duration, so the later columns
    // stay in line.
    line += blankZero && seconds == 0 ? std::string(11, ' ')
                                      : Duration(request, seconds, ReportFormat::kText);
  }
  line += Duration(request, Sum(days), ReportFormat::kText);
  return line;
}

void WriteTextWeek(const ReportRequest& request, const DayGrid& grid, const WeekTable& week,
                   ReportOut& out) {
  WriteLine(out, "Week " + WeekLabel(week) + ", " + ShortDateText(week.first) + " to " +
                     ShortDateText(week.first + 6));
  std::string columns;
  AppendColumn(columns, "Project Name", kNameWidth);
  for (int i = 0; i < 7; ++i) {
    const std::string date = ShortDateText(week.first + i).substr(0, 5);
    // With a three-letter weekday name this makes 2 + 3 + 1 + 5 = 11 characters, the width of a
    // duration column.
    columns += "  " + std::string(WeekdayName(WeekdayOfDay(week.first + i))) + " " + date;
  }
  columns += "      Total";
  WriteLine(out, columns);
  // 88 is eight columns of 11: seven days and the total.
  WriteLine(out, std::string(kNameWidth + 88, '-'));
  const std::vector<std::string>& names = grid.Projects();
  std::vector<std::string_view> rowNames;
  // Row i of rowNames matches row i of week.shown, which the loops below index alike. The views
  // point into the grid's names and copy nothing.
  for (std::size_t project : week.projects) rowNames.push_back(names[project]);
  for (std::size_t from = 0; from < rowNames.size();) {
    const std::size_t to = GroupEnd(rowNames, from);
    std::array<std::int32_t, 7> subtotal{};
    for (std::size_t row = from; row < to; ++row) {
      WriteLine(out, TextRow(request, rowNames[row], week.shown[row], true));
      for (int i = 0; i < 7; ++i) subtotal[i] = AddSeconds(subtotal[i], week.shown[row][i]);
    }
    // A group of one row gets no subtotal, since it would repeat that row.
    if (to - from > 1) {
      WriteLine(out, TextRow(request, SubtotalLabel(ParentOf(rowNames[from])), subtotal, true));
    }
    from = to;
  }
  WriteLine(out, std::string(kNameWidth, ' ') + std::string(88, '-'));
  // Total days without time are written as a zero duration rather than left blank as in the
  // project rows.
  WriteLine(out, TextRow(request, "Total Time:", week.DayTotals(true), false));
  WriteLine(out, "");
}

void WriteCsvWeek(const ReportRequest& request, const DayGrid& grid, const WeekTable& week,
                  ReportOut& out) {
  // With rounding active, each shown value is followed by its exact seconds. This has to match the
  // columns WriteWeekSheetHeading() names: 3 + 7 + 1 = 11 without rounding, 3 + 14 + 2 = 19 with
  // it.
  const bool exact = request.rounding.Active();
  const std::string lead = WeekLabel(week) + "," + IsoDateText(week.first) + ",";
  const auto values = [&](const std::array<std::int32_t, 7>& shown,
                          const std::array<std::int32_t, 7>& exactDays) {
    std::string line;
    for (int i = 0; i < 7; ++i) {
      line += "," + Duration(request, shown[i], ReportFormat::kCsv);
      if (exact) line += "," + std::to_string(exactDays[i]);
    }
    line += "," + Duration(request, Sum(shown), ReportFormat::kCsv);
    if (exact) line += "," + std::to_string(Sum(exactDays));
    return line;
  };
  for (std::size_t row = 0; row < week.projects.size(); ++row) {
    WriteLine(out, lead + QuoteCsvField(grid.Projects()[week.projects[row]]) +
                       values(week.shown[row], week.exact[row]));
  }
  WriteLine(out, lead + "Total Time:" + values(week.DayTotals(true), week.DayTotals(false)));
}

nlohmann::json JsonWeek(const ReportRequest& request, const DayGrid& grid, const WeekTable& week) {
  const bool exact = request.rounding.Active();
  // Adds the exact seconds only under active rounding, so a reader can take a missing
  // "exact_seconds" to mean that "seconds" is unrounded.
  const auto put = [&](nlohmann::json& into, std::int32_t shown, std::int32_t exactSeconds) {
    into["seconds"] = shown;
    if (exact) into["exact_seconds"] = exactSeconds;
  };
  nlohmann::json projects = nlohmann::json::array();
  for (std::size_t row = 0; row < week.projects.size(); ++row) {
    nlohmann::json project = {{"project", grid.Projects()[week.projects[row]]}};
    nlohmann::json days = nlohmann::json::array();
    // All seven days are listed, also those with zero seconds, so position i is the same date in
    // every project of the week.
    for (int i = 0; i < 7; ++i) {
      nlohmann::json day = {{"date", IsoDateText(week.first + i)}};
      put(day, week.shown[row][i], week.exact[row][i]);
      days.push_back(day);
    }
    project["days"] = days;
    put(project, Sum(week.shown[row]), Sum(week.exact[row]));
    projects.push_back(project);
  }
  const std::array<std::int32_t, 7> shown = week.DayTotals(true), exactDays = week.DayTotals(false);
  nlohmann::json days = nlohmann::json::array();
  for (int i = 0; i < 7; ++i) {
    nlohmann::json day = {{"date", IsoDateText(week.first + i)}};
    put(day, shown[i], exactDays[i]);
    days.push_back(day);
  }
  nlohmann::json document = {{"week", WeekLabel(week)},
                             {"start", IsoDateText(week.first)},
                             {"end", IsoDateText(week.first + 6)},
                             {"projects", projects},
                             {"days", days}};
  put(document, Sum(shown), Sum(exactDays));
  return document;
}

}  // namespace

// The rounded totals add the cells as shown and do not round the exact sum again: cells shown as
// 900 and 900 give 1800, whatever their exact seconds are.
std::array<std::int32_t, 7> WeekTable::DayTotals(bool rounded) const {
  std::array<std::int32_t, 7> totals{};
  for (const auto& row : rounded ? shown : exact) {
    for (int i = 0; i < 7; ++i) totals[i] = AddSeconds(totals[i], row[i]);
  }
  return totals;
}

// Calls `visit` for the weeks in ascending order, also for weeks without records between the first
// and last day. The grid's days must be in ascending order, because `at` only moves forward. The
// table is reused for the next week, so a visitor has to write or copy what it needs before
// returning.
void ForEachWeek(const ReportRequest& request, const DayGrid& grid,
                 const std::function<void(const WeekTable&)>& visit) {
  std::int64_t from = LocalDayOf(request.start);
  std::int64_t to = LocalDayOf(request.end);
  const std::vector<GridDay>& days = grid.Days();
  const std::int64_t today = LocalDayOf(Now());
  if (!days.empty()) {
    from = std::max(from, days.front().day);
    // Weeks run on to today after the last record, but not past the range. For a range of days 100
    // to 200 with records on 120 to 150, today = 160 gives 120 to 160, and today = 300 gives 120
    // to 200.
    to = std::min(to, std::max(days.back().day, today));
  } else {
    // The week of the range that holds today, or its last one.
    from = to = std::min(to, std::max(from, today));
  }
  // Keeps the span at one day or more, so at least one week is visited and the report has a table.
  if (to < from) to = from;
  // A project's row in the week at hand; SIZE_MAX while it has none.
  std::vector<std::size_t> row(grid.Projects().size(), SIZE_MAX);
  std::size_t at = 0;
  WeekTable week;
  for (std::int64_t first = WeekStartOf(from, request.weekStart); first <= to; first += 7) {
    week.first = first;
    week.projects.clear();
    while (at < days.size() && days[at].day < first) ++at;
    std::size_t end = at;
    for (; end < days.size() && days[end].day < first + 7; ++end) {
      for (const auto& cell : days[end].cells) {
        if (row[cell.first] == SIZE_MAX) {
          // The 0 just marks the project as listed, so it is added once. The real row number is
          // set after the sort.
          row[cell.first] = 0;
          week.projects.push_back(cell.first);
        }
      }
    }
    // Rows follow the grid's project order, not the day a project first appears. If projects 5 and
    // then 2 turn up, the sorted list is 2, 5, with rows 0 and 1.
    std::sort(week.projects.begin(), week.projects.end());
    for (std::size_t i = 0; i < week.projects.size(); ++i) row[week.projects[i]] = i;
    week.exact.assign(week.projects.size(), {});
    week.shown.assign(week.projects.size(), {});
    for (std::size_t d = at; d < end; ++d) {
      // Stays within 0 to 6, because days from `at` up to `end` lie in this week.
      const std::size_t column = static_cast<std::size_t>(days[d].day - first);
      for (const auto& [project, seconds] : days[d].cells) {
        std::int32_t& exact = week.exact[row[project]][column];
        exact = AddSeconds(exact, seconds);
        // Derived again from the sum so far, so several cells for one project and day are rounded
        // as one amount instead of piece by piece.
        week.shown[row[project]][column] = grid.Shown(exact);
      }
    }
    // Clears just the entries this week used, which leaves the whole list at SIZE_MAX for the next
    // week.
    for (std::size_t project : week.projects) row[project] = SIZE_MAX;
    at = end;
    visit(week);
  }
}

void WriteWeekSheetHeading(const ReportRequest& request, ReportOut& out) {
  if (request.format == ReportFormat::kText) {
    WriteLine(out, "Week Timesheet Report" + RoundingTitle(request.rounding));
    WriteLine(out, RangeHeading(request));
    WriteLine(out, "");
    return;
  }
  // HTML and JSON get nothing here, as WriteWeekSheet() puts the title or the range into the
  // document itself.
  if (request.format != ReportFormat::kCsv) return;
  WriteLine(out, "Week Timesheet Report" + RoundingTitle(request.rounding));
  WriteLine(out, QuotedRangeHeading(request));
  WriteLine(out, "");
  std::string columns = "Week,Starting,Project Name";
  for (int i = 0; i < 7; ++i) {
    // The columns carry weekday names without dates because this one header serves all the weeks.
    // The number can pass 6: a week start of 1 asks for 7 in the last column.
    const char* day = WeekdayName(request.weekStart + i);
    columns += std::string(",") + day;
    if (request.rounding.Active()) columns += std::string(",") + day + " Exact Seconds";
  }
  columns += ",Total";
  if (request.rounding.Active()) columns += ",Total Exact Seconds";
  WriteLine(out, columns);
}

void WriteWeekSheet(const ReportRequest& request, const DayGrid& grid, ReportOut& out) {
  // Each week is written as it is laid out: a long range keeps one week.
  if (request.format == ReportFormat::kHtml) {
    WriteHtmlStart(request, ReportTitle(request), out);
    int number = 0;
    ForEachWeek(request, grid,
                [&](const WeekTable& week) { WriteHtmlWeek(request, grid, week, ++number, out); });
    WriteHtmlEnd(out);
    return;
  }
  if (request.format == ReportFormat::kJson) {
    // Unlike the other formats, JSON gathers all weeks in memory, because they sit in one document
    // that is written at the end.
    nlohmann::json list = nlohmann::json::array();
    ForEachWeek(request, grid,
                [&](const WeekTable& week) { list.push_back(JsonWeek(request, grid, week)); });
    nlohmann::json document = {
        {"start", IsoTimeText(request.start)}, {"end", IsoTimeText(request.end)}, {"weeks", list}};
    if (request.rounding.Active()) {
      document["rounding"] = {{"minutes", request.rounding.minutes},
                              {"mode", RoundModeName(request.rounding.mode)}};
    }
    // dump() throws on strings that are not valid UTF-8, so project names must be in UTF-8 by the
    // time they are in the grid.
    out.Append(document.dump(2));
    out.Append("\n");
    return;
  }
  ForEachWeek(request, grid, [&](const WeekTable& week) {
    if (request.format == ReportFormat::kCsv) {
      WriteCsvWeek(request, grid, week, out);
    } else {
      WriteTextWeek(request, grid, week, out);
    }
  });
}

}  // namespace hr
