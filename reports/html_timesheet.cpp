// The HTML week timesheet and balance, beside the other kinds' in
// html_report.cpp.
#include <array>

#include "database/time_text.h"
#include "reports/calendar.h"
#include "reports/html_charts.h"
#include "reports/html_page.h"
#include "reports/html_report.h"
#include "reports/sub_projects.h"

namespace hr {

namespace {

// The html is placed in the cell as it comes, so callers escape names and other text before
// passing it.
std::string Th(const std::string& html, const char* scope) {
  return "<th scope=\"" + std::string(scope) + "\">" + html + "</th>";
}

std::string Td(const std::string& html) { return "<td>" + html + "</td>"; }

// The chart's bars and the table's day columns both take their label from here, so the two read
// alike.
std::string Day(std::int64_t day) {
  return std::string(WeekdayName(WeekdayOfDay(day))) + " " + ShortDateText(day).substr(0, 5);
}

// `head` is HTML already and is not escaped again. A null `cls` gives a plain row. The last cell
// is summed here from the seven days, so it agrees with the cells beside it.
std::string Row(const ReportRequest& request, const std::string& head,
                const std::array<std::int32_t, 7>& days, const char* cls) {
  std::string row = cls ? "<tr class=\"" + std::string(cls) + "\">" : "<tr>";
  row += Th(head, "row");
  std::int32_t total = 0;
  for (std::int32_t seconds : days) {
    // A day without time is left empty in project and subtotal rows, but written out as a zero
    // duration in the "total" row. The string_view makes this compare the text; a bare == on `cls`
    // would compare pointers.
    const bool blank = seconds == 0 && (!cls || std::string_view(cls) != "total");
    row += Td(blank ? "" : HtmlDuration(request, seconds));
    total = AddSeconds(total, seconds);
  }
  return row + Td(HtmlDuration(request, total)) + "</tr>\n";
}

std::string Signed(std::int64_t seconds) { return HtmlEscape(HoursMinutes(seconds, true)); }

}  // namespace

// One pass over the week's projects fills both the chart's bars and the table's rows. The rows
// wait in `body` because the chart stands before the table on the page.
void WriteHtmlWeek(const ReportRequest& request, const DayGrid& grid, const WeekTable& week,
                   int number, ReportOut& out) {
  const std::string id = "week" + std::to_string(number);
  // ISO weeks begin on Monday, so for a week that begins on Sunday the first day still belongs to
  // the ISO week before. The day after it names the week that holds the other six.
  const std::string heading = "Week " + IsoWeekText(week.first + 1) + ", " +
                              ShortDateText(week.first) + " to " + ShortDateText(week.first + 6);
  std::vector<ChartBar> bars(7);
  for (int d = 0; d < 7; ++d) bars[d].label = Day(week.first + d);
  std::string body;
  std::vector<std::string_view> names;
  std::vector<std::string> classes;
  // `names`, `classes` and `week.shown` share one row index from here on. The names are views, so
  // the text they point to has to outlive the loops below.
  for (std::size_t project : week.projects) {
    names.push_back(grid.Projects()[project]);
    classes.push_back(ColourClass(names.back()));
  }
  // Each turn takes one group of neighbouring rows, from `from` up to but not including `to`. A
  // group in rows 2 to 4 gives from 2 and to 5, and the next turn begins at 5.
  for (std::size_t from = 0; from < names.size();) {
    const std::size_t to = GroupEnd(names, from);
    std::array<std::int32_t, 7> subtotal{};
    for (std::size_t row = from; row < to; ++row) {
      const std::string name(names[row]);
      for (int d = 0; d < 7; ++d) {
        // Zero times are pushed too, so each bar has the same segments in the order of the table's
        // rows.
        bars[d].segments.push_back({names[row], classes[row], week.shown[row][d]});
        bars[d].total = AddSeconds(bars[d].total, week.shown[row][d]);
        subtotal[d] = AddSeconds(subtotal[d], week.shown[row][d]);
      }
      body += Row(request,
                  "<span class=\"sw " + ColourClass(name) + "\" aria-hidden=\"true\"></span>" +
                      HtmlName(name),
                  week.shown[row], nullptr);
    }
    // A group of one row gets no subtotal, which would only repeat that row.
    if (to - from > 1) {
      body += Row(request, HtmlName(SubtotalLabel(ParentOf(names[from]))), subtotal, "subtotal");
    }
    from = to;
  }
  std::string html = "<section class=\"page\">\n<h2>" + HtmlEscape(heading) + "</h2>\n<figure>" +
                     StackedBarChart(request, id, heading + ": time per day, by project", bars) +
                     "<figcaption>Time per day, stacked by project, as in the table "
                     "below.</figcaption></figure>\n<table>\n<caption>" +
                     HtmlEscape(heading) + "</caption>\n<thead><tr>" + Th("Project Name", "col");
  for (int d = 0; d < 7; ++d) html += Th(HtmlEscape(Day(week.first + d)), "col");
  // The foot's day totals come from the week table, not from the sums made above for the bars.
  html += Th("Total", "col") + "</tr></thead>\n<tbody>\n" + body + "</tbody>\n<tfoot>" +
          Row(request, "Total Time:", week.DayTotals(true), "total") +
          "</tfoot>\n</table>\n"
          "</section>\n";
  out.Append(html);
}

// Unlike the week's section, this writes the whole page, its start and end included.
void WriteHtmlBalance(const ReportRequest& request, const BalanceSheet& sheet, ReportOut& out) {
  WriteHtmlStart(request, ReportTitle(request), out);
  std::vector<std::string> labels;
  std::vector<std::int64_t> balances;
  for (const BalanceLine& day : sheet.days) {
    labels.push_back(ShortDateText(day.first).substr(0, 5));
    balances.push_back(day.balance);
  }
  std::string html = "<section class=\"page\">\n<figure>" +
                     BalanceChart("chart", "Running balance against the target", labels, balances) +
                     "<figcaption>The running balance after each day; the dashed line is the "
                     "target.</figcaption></figure>\n<table>\n<caption>Worked against the "
                     "target</caption>\n<thead><tr>" +
                     Th("Date", "col") + Th("Worked", "col") + Th("Target", "col") +
                     Th("Difference", "col") + Th("Balance", "col") + "</tr></thead>\n<tbody>\n";
  // Here `head` is plain text and is escaped inside. `cls` only tells a week's row from a day's:
  // null gives a plain row, anything else the subtotal class.
  const auto line = [&](const std::string& head, const BalanceLine& l, const char* cls) {
    return std::string(cls ? "<tr class=\"subtotal\">" : "<tr>") + Th(HtmlEscape(head), "row") +
           Td(HtmlDuration(request, l.worked)) + Td(HtmlDuration(request, l.target)) +
           Td(Signed(l.Difference())) + Td(Signed(l.balance)) + "</tr>\n";
  };
  // `week` moves along `sheet.weeks` as the days pass, so the weeks have to be in the days' order,
  // one for each week that has days.
  std::size_t week = 0;
  for (std::size_t i = 0; i < sheet.days.size(); ++i) {
    const BalanceLine& day = sheet.days[i];
    html += line(std::string(WeekdayName(WeekdayOfDay(day.first))) + " " + ShortDateText(day.first),
                 day, nullptr);
    // A week's row follows its last listed day. With weeks first on days 100 and 107, day 106 is
    // followed by 107, whose week start is not 100, so the row is written after 106. The test for
    // the last day comes first, which keeps `i + 1` from being read past the end.
    const bool ends =
        i + 1 == sheet.days.size() ||
        WeekStartOf(sheet.days[i + 1].first, request.weekStart) != sheet.weeks[week].first;
    if (ends) {
      html += line("Week " + IsoWeekText(sheet.weeks[week].first + 1), sheet.weeks[week], "week");
      ++week;
    }
  }
  html += "</tbody>\n</table>\n";
  // Without a `doneAt` the paragraph is left out altogether.
  if (sheet.doneAt) {
    html += "<p>" +
            HtmlEscape("Done at " + FormatTime(static_cast<std::int32_t>(*sheet.doneAt), false,
                                               request.use24Hour)) +
            "</p>\n";
  }
  out.Append(html + "</section>\n");
  WriteHtmlEnd(out);
}

}  // namespace hr
