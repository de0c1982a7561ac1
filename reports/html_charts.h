// The SVG charts of the HTML report, drawn inline: each with a <title>
// and a <desc> that says in words what it draws, and every figure also in
// the table beside it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reports/report_request.h"

namespace hr {

// A bar's part: views of texts that outlive the chart's drawing.
struct ChartSegment {
  std::string_view project;
  std::string_view colourClass;  // ColourClass(project)
  std::int32_t seconds = 0;
};
struct ChartBar {
  std::string label;  // a day, or for the project bars the project
  std::vector<ChartSegment> segments;
  std::int32_t total = 0;
};

// A bar per day stacked by project in the projects' colours, the day's
// total above it.
std::string StackedBarChart(const ReportRequest& request, std::string_view id,
                            std::string_view title, const std::vector<ChartBar>& bars);
// A bar per project, its name before it and its time after it.
std::string ProjectBarChart(const ReportRequest& request, std::string_view id,
                            std::string_view title, const std::vector<ChartBar>& bars);
// The running balance per day as a line over the target, drawn at zero.
std::string BalanceChart(std::string_view id, std::string_view title,
                         const std::vector<std::string>& labels,
                         const std::vector<std::int64_t>& balances);

}  // namespace hr
