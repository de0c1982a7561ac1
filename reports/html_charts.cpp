/*
 * Builds the report's inline SVG charts as strings, one complete element per call, and leaves
 * writing them to the caller. Each chart first finds its largest value to fix the scale, then
 * starts the element with its title and spoken description, and appends shapes and captions in
 * drawing order before closing it. Names and labels come in as raw text and are escaped where they
 * enter the markup, so callers must not escape them first. Vertical positions grow downwards, as
 * in all SVG.
 */
#include "reports/html_charts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "projects/project_names.h"
#include "reports/balance.h"
#include "reports/html_page.h"

namespace hr {

namespace {

// Tenths, as "%.1f" writes them but without printf: a chart of a month
// has thousands.
void AppendNumber(std::string& svg, double value) {
  // Rounding to whole tenths comes before the sign test, so -0.04 becomes 0 and is written 0.0,
  // without a minus. 12.34 becomes 123 and is written 12.3; -0.25 becomes -3 and is written -0.3.
  long long tenths = std::llround(value * 10);
  if (tenths < 0) {
    svg += '-';
    tenths = -tenths;
  }
  svg += std::to_string(tenths / 10);
  svg += '.';
  svg += static_cast<char>('0' + tenths % 10);
}

std::string Number(double value) {
  std::string text;
  AppendNumber(text, value);
  return text;
}

// Returns the element still open: the caller appends the shapes and then the closing tag. The id
// goes in unescaped and names the title and description elements, so it must be plain text and
// differ between the charts of one page.
std::string Open(std::string_view id, std::string_view title, const std::string& desc, int width,
                 int height) {
  const std::string ids(id);
  return "<svg role=\"img\" aria-labelledby=\"" + ids + "-t " + ids + "-d\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
         std::to_string(width) + " " + std::to_string(height) + "\"><title id=\"" + ids + "-t\">" +
         HtmlEscape(title) + "</title><desc id=\"" + ids + "-d\">" + HtmlEscape(desc) + "</desc>";
}

// Drawn straight into the chart's text: a chart of a month has hundreds.
void AppendRect(const ReportRequest& request, std::string& svg, double x, double y, double w,
                double h, std::string_view cls, std::string_view tipLead, std::string_view tipName,
                std::int32_t seconds) {
  // The class is written as it is, while both tip texts are escaped. With the lead 10/26 the tip
  // reads "10/26, Acme: 1:00:00"; with an empty lead it starts at the name.
  svg += "<rect class=\"";
  svg += cls;
  svg += "\" x=\"";
  AppendNumber(svg, x);
  svg += "\" y=\"";
  AppendNumber(svg, y);
  svg += "\" width=\"";
  AppendNumber(svg, w);
  svg += "\" height=\"";
  AppendNumber(svg, h);
  svg += "\"><title>";
  if (!tipLead.empty()) {
    AppendEscaped(svg, tipLead);
    svg += ", ";
  }
  AppendEscaped(svg, tipName);
  svg += ": ";
  AppendDuration(svg, request, seconds);
  svg += "</title></rect>";
}

std::string Text(double x, double y, const char* anchor, std::string_view text) {
  return "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" text-anchor=\"" + anchor + "\">" +
         HtmlEscape(text) + "</text>";
}

// "Mon 10/26: 4:59:30 (Acme 1:00:00, Solo 3:59:30)" per bar.
std::string Description(const ReportRequest& request, const std::vector<ChartBar>& bars) {
  std::string desc;
  for (const ChartBar& bar : bars) {
    if (!desc.empty()) desc += "; ";
    desc += bar.label;
    desc += ": ";
    AppendDuration(desc, request, bar.total);
    // A week's bars name their parts; the parts of a longer span are in the
    // bars' own titles and the table.
    if (bar.segments.size() > 1 && bars.size() <= 7) {
      // The separator also records whether a bracket was opened: it turns from " (" to ", " at the
      // first part with time. If no part has time it still starts with a space, and no closing
      // bracket is added below.
      const char* separator = " (";
      for (const ChartSegment& segment : bar.segments) {
        if (segment.seconds <= 0) continue;
        desc += separator;
        desc += segment.project;
        desc += ' ';
        AppendDuration(desc, request, segment.seconds);
        separator = ", ";
      }
      if (separator[0] == ',') desc += ')';
    }
  }
  return desc.empty() ? "No time." : desc + ".";
}

}  // namespace

std::string StackedBarChart(const ReportRequest& request, std::string_view id,
                            std::string_view title, const std::vector<ChartBar>& bars) {
  constexpr int kLeft = 10, kTop = 22, kPlot = 180, kBottom = 22, kBar = 40, kGap = 26;
  const int width = std::max(200, kLeft * 2 + static_cast<int>(bars.size()) * (kBar + kGap));
  const int height = kTop + kPlot + kBottom;
  // Starting from 1 rather than 0 keeps the scale's division valid when there are no bars or no
  // day has time.
  std::int32_t most = 1;
  for (const ChartBar& bar : bars) most = std::max(most, bar.total);
  std::string svg = Open(id, title, Description(request, bars), width, height);
  const double scale = static_cast<double>(kPlot) / most;
  svg += "<line class=\"axis\" x1=\"0\" y1=\"" + std::to_string(kTop + kPlot) + "\" x2=\"" +
         std::to_string(width) + "\" y2=\"" + std::to_string(kTop + kPlot) + "\"/>";
  for (std::size_t i = 0; i < bars.size(); ++i) {
    // Half a gap stands on either side of a bar, so the first bar starts at 23 and the next at 89.
    const double x = kLeft + kGap / 2.0 + static_cast<double>(i) * (kBar + kGap);
    // The stack grows upwards from the axis at 202. If the longest day has 7200 seconds, one
    // second is 0.025 units, and a first part of 3600 seconds is 90 high with its top at 112.
    double y = kTop + kPlot;
    for (const ChartSegment& segment : bars[i].segments) {
      if (segment.seconds <= 0) continue;
      const double h = segment.seconds * scale;
      y -= h;
      AppendRect(request, svg, x, y, kBar, h, segment.colourClass, bars[i].label, segment.project,
                 segment.seconds);
    }
    // y is now the top of the stack, so the total sits just above it. For the longest day that is
    // 22 - 4 = 18, which is why kTop leaves space over the plot.
    if (bars[i].total > 0)
      svg += Text(x + kBar / 2.0, y - 4, "middle", HtmlDuration(request, bars[i].total));
    svg += Text(x + kBar / 2.0, kTop + kPlot + 15, "middle", bars[i].label);
  }
  return svg + "</svg>";
}

// A bar's label must be the project's name, because the colour is taken from it. The segments
// reach only the description, and there only when a bar has more than one.
std::string ProjectBarChart(const ReportRequest& request, std::string_view id,
                            std::string_view title, const std::vector<ChartBar>& bars) {
  constexpr int kLabel = 190, kPlot = 360, kRow = 22, kTotal = 90;
  const int width = kLabel + kPlot + kTotal;
  const int height = std::max(kRow, static_cast<int>(bars.size()) * kRow) + 8;
  std::int32_t most = 1;
  for (const ChartBar& bar : bars) most = std::max(most, bar.total);
  std::string svg = Open(id, title, Description(request, bars), width, height);
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const double y = 4 + static_cast<double>(i) * kRow;
    // The whole name is in the table and the bar's title; here a cut one.
    std::string label(FirstCharacters(bars[i].label, 28));
    // Comparing lengths in bytes shows whether the name was cut; a name that fits gets no
    // ellipsis.
    if (label.size() < bars[i].label.size()) label += "\u2026";
    svg += Text(kLabel - 6, y + 15, "end", label);
    // A project with time gets at least one unit, so it stays visible beside a long one: 60
    // seconds against 36000 would give 0.6 and is drawn as 1.
    const double w =
        std::max(bars[i].total > 0 ? 1.0 : 0.0, static_cast<double>(bars[i].total) * kPlot / most);
    AppendRect(request, svg, kLabel, y + 3, w, kRow - 6, ColourClass(bars[i].label), "",
               bars[i].label, bars[i].total);
    svg += Text(kLabel + w + 6, y + 15, "start", HtmlDuration(request, bars[i].total));
  }
  return svg + "</svg>";
}

// labels and balances run in parallel, so there must be a label for each balance.
std::string BalanceChart(std::string_view id, std::string_view title,
                         const std::vector<std::string>& labels,
                         const std::vector<std::int64_t>& balances) {
  constexpr int kLeft = 70, kTop = 16, kPlot = 180, kBottom = 24, kStep = 44;
  const int width = std::max(240, kLeft + 20 + static_cast<int>(balances.size()) * kStep);
  const int height = kTop + kPlot + kBottom;
  // Both limits start at zero, so the target line always falls inside the plot, even when all
  // balances lie on one side of it.
  std::int64_t low = 0, high = 0;
  for (std::int64_t b : balances) {
    low = std::min(low, b);
    high = std::max(high, b);
  }
  // The limits are equal only when there are no balances or all are zero. The added hour avoids a
  // division by zero and puts the target line at the bottom of the plot.
  if (high == low) high = low + 3600;
  const auto y = [&](std::int64_t b) {
    // high maps to 16 and low to 196. With limits of 3600 and -3600, zero lands halfway, at 106.
    return kTop + static_cast<double>(high - b) * kPlot / static_cast<double>(high - low);
  };
  std::string desc;
  for (std::size_t i = 0; i < balances.size(); ++i) {
    desc += (i ? "; " : "") + labels[i] + ": " + HoursMinutes(balances[i], true);
  }
  std::string svg =
      Open(id, title, desc.empty() ? "No days." : "Balance after " + desc + ".", width, height);
  svg += "<line class=\"target\" x1=\"" + std::to_string(kLeft) + "\" y1=\"" + Number(y(0)) +
         "\" x2=\"" + std::to_string(width) + "\" y2=\"" + Number(y(0)) + "\"/>";
  svg += Text(kLeft - 6, y(0) + 4, "end", "target");
  svg += Text(kLeft - 6, kTop + 8, "end", HoursMinutes(high, true));
  svg += Text(kLeft - 6, kTop + kPlot, "end", HoursMinutes(low, true));
  std::string points;
  for (std::size_t i = 0; i < balances.size(); ++i) {
    const double x = kLeft + kStep / 2.0 + static_cast<double>(i) * kStep;
    points += (i ? " " : "") + Number(x) + "," + Number(y(balances[i]));
    svg += Text(x, kTop + kPlot + 16, "middle", labels[i]);
  }
  if (!points.empty()) svg += "<polyline class=\"line\" points=\"" + points + "\"/>";
  return svg + "</svg>";
}

}  // namespace hr
