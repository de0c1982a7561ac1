/*
 * Writes the summary, daily and detailed reports as HTML pages, each placing its tables between
 * the common page start and end. The summary is built whole and appended once, the daily report
 * goes out in pieces, month by month and day by day, and the detailed one is a walk that is fed
 * records and writes a row as each session is reported. Totals are added from the figures as
 * shown, so that a column adds up to what stands below it. Table helpers take finished HTML, so
 * names are escaped before they get there.
 */
#include "reports/html_report.h"

#include <cstdio>

#include "database/time_text.h"
#include "reports/calendar.h"
#include "reports/html_charts.h"
#include "reports/html_page.h"
#include "reports/rounding.h"
#include "reports/sub_projects.h"

namespace hr {

namespace {

// The content goes in as it is, so it must already be escaped. Without a class the attribute is
// left out.
std::string Cell(const std::string& html, const char* cls = nullptr) {
  return cls ? "<td class=\"" + std::string(cls) + "\">" + html + "</td>" : "<td>" + html + "</td>";
}

std::string RowHead(const std::string& html) { return "<th scope=\"row\">" + html + "</th>"; }

std::string ColHead(const std::string& html) { return "<th scope=\"col\">" + html + "</th>"; }

// A project's name with the swatch of its colour in the charts.
std::string Swatch(const std::string& name) {
  // Takes the raw name, since the colour is chosen from it before escaping. The coloured box is
  // hidden from screen readers, as it says nothing the name does not.
  return "<span class=\"sw " + ColourClass(name) + "\" aria-hidden=\"true\"></span>" +
         HtmlName(name);
}

}  // namespace

// The detailed and balance reports return at once and so carry no rounding note; the others leave
// the switch and get it appended. The result is raw text, which WriteHtmlStart escapes.
std::string ReportTitle(const ReportRequest& request) {
  const char* title = "Project Summary Report";
  switch (request.kind) {
    case ReportKind::kDaily:
      title = "Daily Project Summary Report";
      break;
    case ReportKind::kDetailed:
      return "Detailed Report";
    case ReportKind::kWeek:
      title = "Week Timesheet Report";
      break;
    case ReportKind::kBalance:
      return "Balance Report";
    case ReportKind::kSummary:
      break;
  }
  return title + RoundingTitle(request.rounding);
}

void WriteHtmlSummary(const ReportRequest& request, const std::vector<SummaryRow>& rows,
                      ReportOut& out) {
  WriteHtmlStart(request, ReportTitle(request), out);
  std::vector<ChartBar> bars;
  // The colour class can stay empty because ProjectBarChart takes the colour from the label.
  for (const SummaryRow& row : rows)
    bars.push_back({row.name, {{row.name, "", row.shown}}, row.shown});
  std::string html = "<section class=\"page\">\n<figure>" +
                     ProjectBarChart(request, "chart", "Time per project", bars) +
                     "<figcaption>Time per project, as in the table below.</figcaption></figure>\n";
  html += "<table>\n<caption>Time per project</caption>\n<thead><tr>" + ColHead("Project Name") +
          ColHead("Time") + "</tr></thead>\n<tbody>\n";
  std::vector<std::string_view> names;
  for (const SummaryRow& row : rows) names.push_back(row.name);
  std::int32_t total = 0;
  for (std::size_t from = 0; from < rows.size();) {
    // The group runs from from up to but not including to, so the rows of one parent must stand
    // next to each other.
    const std::size_t to = GroupEnd(names, from);
    std::int32_t subtotal = 0;
    for (std::size_t i = from; i < to; ++i) {
      html += "<tr>" + RowHead(Swatch(rows[i].name)) + Cell(HtmlDuration(request, rows[i].shown)) +
              "</tr>\n";
      subtotal = AddSeconds(subtotal, rows[i].shown);
    }
    // A group of one gets no subtotal, which would only repeat its row. Two rows of 3600 and 1800
    // seconds are followed by one of 5400.
    if (to - from > 1) {
      html += "<tr class=\"subtotal\">" + RowHead(HtmlName(SubtotalLabel(ParentOf(names[from])))) +
              Cell(HtmlDuration(request, subtotal)) + "</tr>\n";
    }
    total = AddSeconds(total, subtotal);
    from = to;
  }
  html += "</tbody>\n<tfoot><tr>" + RowHead("Total Time:") + Cell(HtmlDuration(request, total)) +
          "</tr></tfoot>\n</table>\n</section>\n";
  out.Append(html);
  WriteHtmlEnd(out);
}

void WriteHtmlDaily(const ReportRequest& request, const DayGrid& grid, ReportOut& out) {
  WriteHtmlStart(request, ReportTitle(request), out);
  const std::vector<std::string>& projects = grid.Projects();
  // Filled completely before the charts are built, because the bars' segments hold views of the
  // class strings and a vector that grows later could move them. Both are indexed like projects,
  // so each name is escaped and coloured once.
  std::vector<std::string> classes, swatches;
  for (const std::string& name : projects) {
    classes.push_back(ColourClass(name));
    swatches.push_back(Swatch(name));
  }
  std::string rows;
  // The first argument is the whole opening row tag, not just a class. Date and name must already
  // be escaped HTML.
  const auto row = [&](const char* cls, const std::string& date, std::string_view name,
                       std::int32_t seconds) {
    rows += cls;
    rows += "<th scope=\"row\">";
    rows += date;
    rows += "</th><td class=\"name\">";
    rows += name;
    rows += "</td><td>";
    AppendDuration(rows, request, seconds);
    rows += "</td></tr>\n";
  };
  // A section per month, as a page per week for the timesheet: a chart a
  // reader can take in, and a long range never held whole.
  const std::vector<GridDay>& days = grid.Days();
  int number = 0;
  for (std::size_t first = 0; first < days.size();) {
    const CivilDate month = DateOfDay(days[first].day);
    std::size_t end = first;
    // The year is compared too, so that the same month of two years does not merge. The days must
    // be in date order for a month to get a single section.
    while (end < days.size() && DateOfDay(days[end].day).month == month.month &&
           DateOfDay(days[end].day).year == month.year) {
      ++end;
    }
    std::vector<ChartBar> bars;
    for (std::size_t d = first; d < end; ++d) {
      ChartBar bar{ShortDateText(days[d].day).substr(0, 5), {}, 0};
      for (const auto& [project, seconds] : days[d].cells) {
        // Each cell is converted to its shown value before adding. If 10 minutes are shown as 15,
        // two such cells total 30, not 20, and the chart, the rows and the total agree.
        const std::int32_t shown = grid.Shown(seconds);
        bar.segments.push_back({projects[project], classes[project], shown});
        bar.total = AddSeconds(bar.total, shown);
      }
      bars.push_back(std::move(bar));
    }
    char heading[32];
    std::snprintf(heading, sizeof heading, "%04d-%02d", month.year, month.month);
    // The running number gives each month's chart its own id, month1, month2 and so on, which its
    // title and description references need.
    out.Append("<section class=\"page\">\n<h2>" + std::string(heading) + "</h2>\n<figure>" +
               StackedBarChart(request, "month" + std::to_string(++number),
                               std::string(heading) + ": time per day, by project", bars) +
               "<figcaption>Time per day, stacked by project, as in the table "
               "below.</figcaption></figure>\n<table>\n<caption>Time per day and project, " +
               heading + "</caption>\n<thead><tr>" + ColHead("Date") + ColHead("Project Name") +
               ColHead("Time") + "</tr></thead>\n<tbody>\n");
    for (std::size_t d = first; d < end; ++d) {
      const GridDay& day = days[d];
      const ChartBar& bar = bars[d - first];
      rows.clear();
      std::vector<std::string_view> names;
      // The names, the day's cells and the bar's segments share one order, so the index i below
      // means the same project in all three.
      for (const auto& cell : day.cells) names.push_back(projects[cell.first]);
      const std::string date = HtmlEscape(ShortDateText(day.day));
      for (std::size_t from = 0; from < names.size();) {
        const std::size_t to = GroupEnd(names, from);
        std::int32_t subtotal = 0;
        for (std::size_t i = from; i < to; ++i) {
          subtotal = AddSeconds(subtotal, bar.segments[i].seconds);
          row("<tr>", date, swatches[day.cells[i].first], bar.segments[i].seconds);
        }
        if (to - from > 1) {
          row("<tr class=\"subtotal\">", date, HtmlName(SubtotalLabel(ParentOf(names[from]))),
              subtotal);
        }
        from = to;
      }
      // Written for every day in the grid; a day without cells gets this row alone, with a total
      // of zero.
      row("<tr class=\"subtotal\">", date, "Total Time:", bar.total);
      out.Append(rows);
    }
    out.Append("</tbody>\n</table>\n</section>\n");
    first = end;
  }
  WriteHtmlEnd(out);
}

// Writes the page start and opens the table at once, so Finish has to follow the last record to
// close them.
DetailedHtmlWalk::DetailedHtmlWalk(const ReportRequest& request, ReportOut& out)
    : request_(request), out_(out) {
  WriteHtmlStart(request, ReportTitle(request), out);
  out.Append("<section class=\"page\">\n<table>\n<caption>Every session</caption>\n<thead><tr>" +
             ColHead("Project Name") + ColHead("In") + ColHead("Out") + ColHead("Total Time") +
             ColHead("Comment") + "</tr></thead>\n<tbody>\n");
}

namespace {

// "2026-10-26 09:00:00": the local date and time of day, as on the screen.
void AppendWhen(std::string& row, const LocalClock& clock) {
  row += clock.IsoDate();
  row += ' ';
  AppendTimeOfDay(row, clock, /*use24Hour=*/true, false);
}

}  // namespace

// An open session says so in the Out column even when an end is given, and the end then serves
// only for the duration. With neither an end nor the open mark, both the Out and the Total Time
// cells stay empty.
void DetailedHtmlWalk::WriteSession(const std::int32_t* end, bool open) {
  row_ = "<tr><th scope=\"row\">";
  row_ += Swatch(session_.project);
  row_ += "</th><td>";
  // One clock serves both times, so the start must be written out before the clock is set to the
  // end.
  clock_.Set(session_.start);
  AppendWhen(row_, clock_);
  row_ += "</td><td>";
  if (open) {
    row_ += "Still Punched In";
  } else if (end) {
    clock_.Set(*end);
    AppendWhen(row_, clock_);
  }
  row_ += "</td><td>";
  // The subtraction is done in 64 bits because two 32-bit times can lie further apart than 32 bits
  // hold: 2000000000 less -2000000000 is 4000000000.
  if (end) row_ += HtmlDuration(request_, AddSeconds(0, std::int64_t{*end} - session_.start));
  row_ += "</td><td class=\"name\">";
  row_ += HtmlName(session_.comment);
  row_ += "</td></tr>\n";
  out_.Append(row_);
}

void DetailedHtmlWalk::Take(const RecordView& record) {
  // A record outside the range never reaches session_, so it can neither begin nor end a session
  // in this report.
  if (!request_.InRange(record.time)) return;
  // WriteSession reads the project, start and comment from session_ itself, so the callback has to
  // run while session_ still holds the session being reported.
  session_.Take(record, [this](const std::int32_t* end, bool open) { WriteSession(end, open); });
}

void DetailedHtmlWalk::Finish() {
  // Lets session_ report what it still holds before the table is closed; in the other order that
  // row would land after the end of the table.
  session_.Finish([this](const std::int32_t* end, bool open) { WriteSession(end, open); });
  out_.Append("</tbody>\n</table>\n</section>\n");
  WriteHtmlEnd(out_);
}

}  // namespace hr
