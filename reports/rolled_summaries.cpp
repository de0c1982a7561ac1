/*
 * Writes the project summary and the daily summary from rows that carry a shown and an exact
 * amount side by side. Summary rows come either from the names and totals of a walk, filtered and
 * rolled up here, or from the sums of a DayGrid; the daily summary takes its rows from the grid's
 * days. The heading and the body are separate calls, heading first, and the body functions do not
 * repeat it. Text adds subtotals below groups of several names, CSV and JSON give rows and totals
 * only, and HTML is handed on whole.
 */
#include "reports/rolled_summaries.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "reports/calendar.h"
#include "reports/detailed_json.h"
#include "reports/html_report.h"
#include "reports/rounding.h"
#include "reports/sub_projects.h"

namespace hr {

namespace {

bool Hms(const ReportRequest& request) {
  return request.durationFormat == DurationFormat::kHoursMinutesSeconds;
}

std::string Duration(const ReportRequest& request, std::int32_t seconds, ReportFormat form) {
  return FormatDuration(seconds, request.durationFormat, form);
}

// ",30615" beside a rounded CSV value; nothing without rounding.
std::string ExactField(const ReportRequest& request, std::int32_t exact) {
  return request.rounding.Active() ? "," + std::to_string(exact) : "";
}

// The exact amount joins the shown one only under rounding, since without it both are the same
// number.
void PutSeconds(const ReportRequest& request, nlohmann::json& into, std::int32_t shown,
                std::int32_t exact) {
  into["seconds"] = shown;
  if (request.rounding.Active()) into["exact_seconds"] = exact;
}

// The members both JSON reports share: the range and, when active, the rounding that explains why
// the two amounts differ. nlohmann::json keeps an object's members sorted by key, so the order of
// assignment does not show in the output.
nlohmann::json Document(const ReportRequest& request) {
  nlohmann::json document = {{"start", IsoTimeText(request.start)},
                             {"end", IsoTimeText(request.end)}};
  if (request.rounding.Active()) {
    document["rounding"] = {{"minutes", request.rounding.minutes},
                            {"mode", RoundModeName(request.rounding.mode)}};
  }
  return document;
}

// The rows' text lines with a subtotal after each group of several: `lead`
// before every name, names `width` characters wide.
template <typename Line>
void ForEachTextRow(const std::vector<SummaryRow>& rows, Line&& line) {
  // The names are views into the rows, so `line` must not change the rows while the loop runs.
  std::vector<std::string_view> names;
  for (const SummaryRow& row : rows) names.push_back(row.name);
  for (std::size_t from = 0; from < rows.size();) {
    // GroupEnd joins neighbours only and returns at least from + 1, so the loop moves on, and rows
    // out of grouped order would split a parent into several groups.
    const std::size_t to = GroupEnd(names, from);
    std::int32_t subtotal = 0;
    for (std::size_t i = from; i < to; ++i) {
      line(rows[i].name, rows[i].shown);
      subtotal = AddSeconds(subtotal, rows[i].shown);
    }
    // A group of one gets no subtotal, as it would repeat the line above. The label is a temporary
    // that lives until the call returns, so `line` must not keep the view.
    if (to - from > 1) line(SubtotalLabel(ParentOf(names[from])), subtotal);
    from = to;
  }
}

// Adds up the rows' amounts and does not round the sum again. Three rows of 480 seconds, each
// rounded to the nearest 15 minutes, show 900 each and 2700 in total, beside 1440 exact; rounding
// 1440 itself would give 1800, which the rows above do not add up to.
void Total(const std::vector<SummaryRow>& rows, std::int32_t& shown, std::int32_t& exact) {
  shown = exact = 0;
  for (const SummaryRow& row : rows) {
    shown = AddSeconds(shown, row.shown);
    exact = AddSeconds(exact, row.exact);
  }
}

std::vector<SummaryRow> Grouped(std::vector<SummaryRow> rows) {
  // The order GroupEnd relies on: all names of one parent stand next to each other.
  std::sort(rows.begin(), rows.end(),
            [](const SummaryRow& a, const SummaryRow& b) { return GroupedBefore(a.name, b.name); });
  return rows;
}

}  // namespace

// Joins the totals of names that become equal at the requested depth. With depth 1, "Acme/Web" at
// 3600 and "Acme/App" at 1800 give one row "Acme" of 5400. `totals` runs parallel to `names` and
// must have an entry for each of them.
std::vector<SummaryRow> SummaryRowsOfWalk(const ReportRequest& request,
                                          const std::vector<std::string>& names,
                                          const std::vector<std::int32_t>& totals) {
  const ProjectFilter filter(request.projects);
  std::vector<SummaryRow> rows;
  std::unordered_map<std::string, std::size_t> at;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The filter sees the full name, before the cut: a pattern "Acme/Web" still picks its project
    // when the depth then shows it as "Acme".
    if (!filter.Keeps(names[i])) continue;
    const std::string name(NameAtDepth(names[i], request.depth));
    // The map holds the row's index, not a pointer, because push_back may move the rows. A name
    // met before leaves the map as it is and returns the earlier index.
    auto [found, added] = at.emplace(name, rows.size());
    if (added) rows.push_back({name, 0, 0});
    SummaryRow& row = rows[found->second];
    row.shown = row.exact = AddSeconds(row.exact, totals[i]);
  }
  return Grouped(std::move(rows));
}

std::vector<SummaryRow> SummaryRowsOfGrid(const DayGrid& grid) {
  // The widest possible bounds take in every day the grid has. The sums come in the order of
  // grid.Projects(), so one index serves both.
  const std::vector<DayGrid::Sum> sums = grid.ProjectSums(INT64_MIN, INT64_MAX);
  std::vector<SummaryRow> rows;
  for (std::size_t i = 0; i < sums.size(); ++i) {
    rows.push_back({grid.Projects()[i], sums[i].shown, sums[i].exact});
  }
  return rows;  // the grid's projects are in grouped order
}

// Only CSV and text get lines here; for JSON and HTML nothing is written.
void WriteRolledHeading(const ReportRequest& request, ReportOut& out) {
  const bool summary = request.kind == ReportKind::kSummary;
  const std::string title =
      std::string(summary ? "Project Summary Report" : "Daily Project Summary Report") +
      RoundingTitle(request.rounding);
  const char* time = Hms(request) ? "Time (HH:MM:SS)" : "Time (Hours)";
  if (request.format == ReportFormat::kCsv) {
    WriteLine(out, title);
    WriteLine(out, QuotedRangeHeading(request));
    WriteLine(out, "");
    std::string columns = summary ? "Project Name," : "Date,Project Name,";
    columns += time;
    // Matches the field ExactField appends under the same condition; the two must change together
    // or the header and the rows differ in their number of columns.
    if (request.rounding.Active()) columns += ",Exact Seconds";
    WriteLine(out, columns);
    return;
  }
  if (request.format != ReportFormat::kText) return;
  WriteLine(out, title);
  WriteLine(out, RangeHeading(request));
  WriteLine(out, "");
  const std::string column = Hms(request) ? "Time (HH:MM:SS)" : " Time (Hours)";
  if (summary) {
    WriteLine(out, "Project Name                           " + column);
    WriteLine(out, std::string(54, '-'));
  } else {
    WriteLine(out, "Date           Project Name                           " + column);
    // 15 dashes more than the summary's 54, the width of the date column in front.
    WriteLine(out, std::string(69, '-'));
  }
}

void WriteRolledSummary(const ReportRequest& request, const std::vector<SummaryRow>& rows,
                        ReportOut& out) {
  if (request.format == ReportFormat::kHtml) {
    WriteHtmlSummary(request, rows, out);
    return;
  }
  std::int32_t shown = 0, exact = 0;
  // Taken from the rows before any subtotal is formed, so the text report's subtotal lines are not
  // counted a second time.
  Total(rows, shown, exact);
  if (request.format == ReportFormat::kJson) {
    nlohmann::json projects = nlohmann::json::array();
    for (const SummaryRow& row : rows) {
      nlohmann::json project = {{"project", row.name}};
      PutSeconds(request, project, row.shown, row.exact);
      projects.push_back(project);
    }
    nlohmann::json document = Document(request);
    document["projects"] = projects;
    PutSeconds(request, document, shown, exact);
    // dump throws on a string that is not valid UTF-8, so the names must have been converted
    // before they reach the rows.
    out.Append(document.dump(2));
    out.Append("\n");
    return;
  }
  if (request.format == ReportFormat::kCsv) {
    for (const SummaryRow& row : rows) {
      WriteLine(out, QuoteCsvField(row.name) + "," +
                         Duration(request, row.shown, ReportFormat::kCsv) +
                         ExactField(request, row.exact));
    }
    WriteLine(out, "Total Time:," + Duration(request, shown, ReportFormat::kCsv) +
                       ExactField(request, exact));
    return;
  }
  // Rows and subtotals share this lambda, so they line up in the same 40 character column.
  ForEachTextRow(rows, [&](std::string_view name, std::int32_t seconds) {
    std::string line;
    AppendColumn(line, name, 40);
    WriteLine(out, line + Duration(request, seconds, ReportFormat::kText));
    WriteLine(out, "");
  });
  WriteLine(out, std::string(41, ' ') + std::string(10, '-'));
  WriteLine(out, "                            Total Time: " +
                     Duration(request, shown, ReportFormat::kText));
  WriteLine(out, "");
}

// CSV and text are written day by day, while JSON is collected and written once after the last
// day. A grid without days gives an empty "days" array in JSON and no lines in CSV or text.
void WriteRolledDaily(const ReportRequest& request, const DayGrid& grid, ReportOut& out) {
  if (request.format == ReportFormat::kHtml) {
    WriteHtmlDaily(request, grid, out);
    return;
  }
  nlohmann::json days = nlohmann::json::array();
  for (const GridDay& day : grid.Days()) {
    std::vector<SummaryRow> rows;
    // A cell holds a project's index and its exact seconds; the grid supplies the rounded amount.
    // The rows are not sorted here, so the cells must already come in grouped order for the
    // subtotals to be right.
    for (const auto& [project, seconds] : day.cells) {
      rows.push_back({grid.Projects()[project], grid.Shown(seconds), seconds});
    }
    std::int32_t shown = 0, exact = 0;
    Total(rows, shown, exact);
    const std::string date = ShortDateText(day.day);
    if (request.format == ReportFormat::kJson) {
      nlohmann::json projects = nlohmann::json::array();
      for (const SummaryRow& row : rows) {
        nlohmann::json project = {{"project", row.name}};
        PutSeconds(request, project, row.shown, row.exact);
        projects.push_back(project);
      }
      nlohmann::json entry = {{"date", IsoDateText(day.day)}, {"projects", projects}};
      PutSeconds(request, entry, shown, exact);
      days.push_back(entry);
    } else if (request.format == ReportFormat::kCsv) {
      for (const SummaryRow& row : rows) {
        WriteLine(out, date + "," + QuoteCsvField(row.name) + "," +
                           Duration(request, row.shown, ReportFormat::kCsv) +
                           ExactField(request, row.exact));
      }
      WriteLine(out, date + ",Total Time:," + Duration(request, shown, ReportFormat::kCsv) +
                         ExactField(request, exact));
    } else {
      // Only the day's first line carries the date. An 8 character date and 7 spaces fill the same
      // 15 columns that the later lines leave blank.
      bool first = true;
      ForEachTextRow(rows, [&](std::string_view name, std::int32_t seconds) {
        std::string line = first ? date + "       " : std::string(15, ' ');
        AppendColumn(line, name, 40);
        WriteLine(out, line + Duration(request, seconds, ReportFormat::kText));
        first = false;
      });
      WriteLine(out, std::string(56, ' ') + std::string(10, '-'));
      WriteLine(out, "                                           Total Time: " +
                         Duration(request, shown, ReportFormat::kText));
      WriteLine(out, "");
    }
  }
  if (request.format == ReportFormat::kJson) {
    nlohmann::json document = Document(request);
    document["days"] = days;
    out.Append(document.dump(2));
    out.Append("\n");
  }
}

}  // namespace hr
