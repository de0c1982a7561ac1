#include "reports/project_summary.h"

#include <string_view>
#include <unordered_map>

#include "database/clock.h"

namespace hr {

namespace {

// A project's walk: its open session and its total so far.
struct ProjectWalk {
  std::int32_t total = 0;
  bool open = false;
  bool stopped = false;  // met its first record after end
  std::int32_t sessionStart = 0;

  void Take(const TimeDBObject& record, std::int32_t start, std::int32_t end) {
    if (record.time > end) {
      stopped = true;
    } else if (record.time < start) {
      // before the range: passed over
    } else if (record.IsPunchIn()) {
      sessionStart = record.time;
      open = true;
    } else if (open) {
      total = AddSeconds(total, std::int64_t{record.time} - sessionStart);
      open = false;
    }
  }

  std::int32_t Finish(std::int32_t end) {
    if (open) {
      std::int32_t now = Now();
      if (now > end) now = end;
      total = AddSeconds(total, std::int64_t{now} - sessionStart);
      open = false;
    }
    return total;
  }
};

}  // namespace

void WriteProjectSummaryHeading(const ReportRequest& request, std::ostream& out) {
  const bool hms = request.durationFormat == DurationFormat::kHoursMinutesSeconds;
  if (request.format == ReportFormat::kCsv) {
    WriteLine(out, "Project Summary Report,");
    WriteLine(out, QuotedRangeHeading(request) + ",");
    WriteLine(out, "");
    WriteLine(out, hms ? "Project Name,Time (HH:MM:SS)" : "Project Name,Time (Hours)");
    return;
  }
  WriteLine(out, "Project Summary Report");
  WriteLine(out, RangeHeading(request));
  WriteLine(out, "");
  WriteLine(out, std::string("Project Name                           ") +
                     (hms ? "Time (HH:MM:SS)" : " Time (Hours)"));
  WriteLine(out, std::string(54, '-'));
}

std::vector<std::string> CollectProjectNames(const std::vector<TimeDBObject>& records) {
  std::vector<std::string> names;
  std::unordered_map<std::string_view, std::size_t> seen;
  for (const TimeDBObject& record : records) {
    if (seen.emplace(record.project, names.size()).second) names.push_back(record.project);
  }
  return names;
}

std::vector<std::int32_t> ProjectTotals(const std::vector<TimeDBObject>& records,
                                        const std::vector<std::string>& names, std::int32_t start,
                                        std::int32_t end) {
  std::unordered_map<std::string_view, std::size_t> index;
  index.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) index.emplace(names[i], i);
  std::vector<ProjectWalk> walks(names.size());
  // Consecutive records mostly name the same project; skip the look-up then.
  std::string_view lastName;
  ProjectWalk* last = nullptr;
  for (const TimeDBObject& record : records) {
    if (last == nullptr || record.project != lastName) {
      auto found = index.find(record.project);
      if (found == index.end()) continue;
      lastName = found->first;
      last = &walks[found->second];
    }
    if (!last->stopped) last->Take(record, start, end);
  }
  std::vector<std::int32_t> totals;
  totals.reserve(names.size());
  for (ProjectWalk& walk : walks) totals.push_back(walk.Finish(end));
  return totals;
}

void WriteProjectLines(const ReportRequest& request, const std::vector<std::string>& names,
                       const std::vector<std::int32_t>& totals, std::ostream& out) {
  const bool text = request.format == ReportFormat::kText;
  std::int32_t grand = 0;
  std::string line;
  for (std::size_t i = 0; i < names.size(); ++i) {
    grand = AddSeconds(grand, totals[i]);
    if (text) {
      line.clear();
      AppendColumn(line, names[i], 40);
      line += FormatDuration(totals[i], request.durationFormat, ReportFormat::kText);
      WriteLine(out, line);
      WriteLine(out, "");
    } else {
      WriteLine(out, QuoteCsvField(names[i]) + "," +
                         FormatDuration(totals[i], request.durationFormat, ReportFormat::kCsv));
    }
  }
  if (text) {
    WriteLine(out, std::string(41, ' ') + std::string(10, '-'));
    WriteLine(out, "                            Total Time: " +
                       FormatDuration(grand, request.durationFormat, ReportFormat::kText));
  } else {
    WriteLine(out, ",----------");
    WriteLine(out,
              "Total Time:," + FormatDuration(grand, request.durationFormat, ReportFormat::kCsv));
  }
  WriteLine(out, "");
}

void WriteProjectSummaryBody(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                             std::ostream& out) {
  const std::vector<std::string> names = CollectProjectNames(records);
  WriteProjectLines(request, names, ProjectTotals(records, names, request.start, request.end), out);
}

}  // namespace hr
