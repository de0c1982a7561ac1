#include "reports/html_report.h"

#include <nlohmann/json.hpp>

#include "database/time_text.h"
#include "reports/calendar.h"
#include "reports/html_charts.h"
#include "reports/html_page.h"
#include "reports/rounding.h"
#include "reports/sub_projects.h"

namespace hr {

namespace {

std::string Cell(const std::string& html, const char* cls = nullptr) {
  return cls ? "<td class=\"" + std::string(cls) + "\">" + html + "</td>" : "<td>" + html + "</td>";
}

std::string RowHead(const std::string& html) { return "<th scope=\"row\">" + html + "</th>"; }

std::string ColHead(const std::string& html) { return "<th scope=\"col\">" + html + "</th>"; }

// A project's name with the swatch of its colour in the charts.
std::string Swatch(const std::string& name) {
  return "<span class=\"sw " + ColourClass(name) + "\" aria-hidden=\"true\"></span>" +
         HtmlName(name);
}

}  // namespace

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
  for (const SummaryRow& row : rows) bars.push_back({row.name, {{row.name, row.shown}}, row.shown});
  std::string html = "<section class=\"page\">\n<figure>" +
                     ProjectBarChart(request, "chart", "Time per project", bars) +
                     "<figcaption>Time per project, as in the table below.</figcaption></figure>\n";
  html += "<table>\n<caption>Time per project</caption>\n<thead><tr>" + ColHead("Project Name") +
          ColHead("Time") + "</tr></thead>\n<tbody>\n";
  std::vector<std::string_view> names;
  for (const SummaryRow& row : rows) names.push_back(row.name);
  std::int32_t total = 0;
  for (std::size_t from = 0; from < rows.size();) {
    const std::size_t to = GroupEnd(names, from);
    std::int32_t subtotal = 0;
    for (std::size_t i = from; i < to; ++i) {
      html += "<tr>" + RowHead(Swatch(rows[i].name)) + Cell(HtmlDuration(request, rows[i].shown)) +
              "</tr>\n";
      subtotal = AddSeconds(subtotal, rows[i].shown);
    }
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
  std::vector<ChartBar> bars;
  std::string rows;
  for (const GridDay& day : grid.Days()) {
    ChartBar bar{ShortDateText(day.day).substr(0, 5), {}, 0};
    std::vector<std::string_view> names;
    for (const auto& cell : day.cells) names.push_back(grid.Projects()[cell.first]);
    const std::string date = HtmlEscape(ShortDateText(day.day));
    for (std::size_t from = 0; from < names.size();) {
      const std::size_t to = GroupEnd(names, from);
      std::int32_t subtotal = 0;
      for (std::size_t i = from; i < to; ++i) {
        const std::int32_t shown = grid.Shown(day.cells[i].second);
        const std::string name(names[i]);
        bar.segments.push_back({name, shown});
        bar.total = AddSeconds(bar.total, shown);
        subtotal = AddSeconds(subtotal, shown);
        rows += "<tr>" + RowHead(date) + Cell(Swatch(name), "name") +
                Cell(HtmlDuration(request, shown)) + "</tr>\n";
      }
      if (to - from > 1) {
        rows += "<tr class=\"subtotal\">" + RowHead(date) +
                Cell(HtmlName(SubtotalLabel(ParentOf(names[from]))), "name") +
                Cell(HtmlDuration(request, subtotal)) + "</tr>\n";
      }
      from = to;
    }
    rows += "<tr class=\"subtotal\">" + RowHead(date) + Cell("Total Time:", "name") +
            Cell(HtmlDuration(request, bar.total)) + "</tr>\n";
    bars.push_back(std::move(bar));
  }
  std::string html = "<section class=\"page\">\n<figure>" +
                     StackedBarChart(request, "chart", "Time per day, by project", bars) +
                     "<figcaption>Time per day, stacked by project, as in the table "
                     "below.</figcaption></figure>\n";
  html += "<table>\n<caption>Time per day and project</caption>\n<thead><tr>" + ColHead("Date") +
          ColHead("Project Name") + ColHead("Time") + "</tr></thead>\n<tbody>\n" + rows +
          "</tbody>\n</table>\n</section>\n";
  out.Append(html);
  WriteHtmlEnd(out);
}

void WriteHtmlDetailed(const ReportRequest& request, const std::string& sessionsJson,
                       ReportOut& out) {
  WriteHtmlStart(request, ReportTitle(request), out);
  std::string html = "<section class=\"page\">\n<table>\n<caption>Every session</caption>\n"
                     "<thead><tr>" +
                     ColHead("Project Name") + ColHead("In") + ColHead("Out") +
                     ColHead("Total Time") + ColHead("Comment") + "</tr></thead>\n<tbody>\n";
  const auto when = [&](const nlohmann::json& time) -> std::string {
    if (!time.is_string()) return "";
    const std::string iso = time.get<std::string>();
    return HtmlEscape(iso.substr(0, 10) + " " + iso.substr(11, 8));
  };
  for (const nlohmann::json& session : nlohmann::json::parse(sessionsJson)) {
    const std::string end = session.value("open", false) ? "Still Punched In" : when(session["end"]);
    const std::string total = session["duration"].is_number()
                                  ? HtmlDuration(request, session["duration"].get<std::int32_t>())
                                  : "";
    html += "<tr>" + RowHead(Swatch(session["project"].get<std::string>())) +
            Cell(when(session["start"])) + Cell(end) + Cell(total) +
            Cell(HtmlName(session["comment"].get<std::string>()), "name") + "</tr>\n";
  }
  html += "</tbody>\n</table>\n</section>\n";
  out.Append(html);
  WriteHtmlEnd(out);
}

}  // namespace hr
