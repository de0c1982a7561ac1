#include "reports/project_summary.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_map>

#include "database/clock.h"
#include "platform/stored_text.h"
#include "reports/detailed_json.h"

namespace hr {

void ProjectSummaryWalk::Walk::Take(std::int32_t time, bool punchIn, std::int32_t start,
                                    std::int32_t end) {
  if (time > end) {
    stopped = true;
  } else if (time < start) {
    // before the range: passed over
  } else if (punchIn) {
    sessionStart = time;
    open = true;
  } else if (open) {
    total = AddSeconds(total, std::int64_t{time} - sessionStart);
    open = false;
  }
}

std::int32_t ProjectSummaryWalk::Walk::Finish(std::int32_t end) {
  if (open) {
    std::int32_t now = Now();
    if (now > end) now = end;
    total = AddSeconds(total, std::int64_t{now} - sessionStart);
    open = false;
  }
  return total;
}

void WriteProjectSummaryHeading(const ReportRequest& request, std::ostream& out) {
  ReportOut buffered(out);
  WriteProjectSummaryHeading(request, buffered);
}

void WriteProjectSummaryHeading(const ReportRequest& request, ReportOut& out) {
  if (request.format == ReportFormat::kJson) return;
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
  std::vector<ProjectSummaryWalk::Walk> walks(names.size());
  // Consecutive records mostly name the same project; skip the look-up then.
  std::string_view lastName;
  ProjectSummaryWalk::Walk* last = nullptr;
  for (const TimeDBObject& record : records) {
    if (last == nullptr || record.project != lastName) {
      auto found = index.find(record.project);
      if (found == index.end()) continue;
      lastName = found->first;
      last = &walks[found->second];
    }
    if (!last->stopped) last->Take(record.time, record.IsPunchIn(), start, end);
  }
  std::vector<std::int32_t> totals;
  totals.reserve(names.size());
  for (ProjectSummaryWalk::Walk& walk : walks) totals.push_back(walk.Finish(end));
  return totals;
}

std::size_t ProjectSummaryWalk::SpellingOf(std::string_view name) {
  const char* const data = name.data();
  const std::size_t size = name.size();
  // The length and the last four bytes, where names mostly differ.
  std::uint32_t tail = 0;
  if (size >= 4) {
    std::memcpy(&tail, data + size - 4, 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) tail = tail << 8 | static_cast<unsigned char>(data[i]);
  }
  const std::uint32_t key = (tail ^ static_cast<std::uint32_t>(size) * 0x85EBCA77u) * 0x9E3779B1u;
  std::size_t& recent = recent_[key >> (32 - kRecentBits)];
  if (recent < spellings_.size() && SameBytes(spellings_[recent].bytes, name)) return recent;
  auto found = spellingIndex_.find(name);
  if (found == spellingIndex_.end()) {
    std::string readable = TextAsUtf8(name);
    auto project = projects_.find(readable);
    if (project == projects_.end()) {
      project = projects_.emplace(readable, names_.size()).first;
      names_.push_back(std::move(readable));
      walks_.emplace_back();
    }
    found = spellingIndex_.emplace(std::string(name), spellings_.size()).first;
    spellings_.push_back({std::string(name), project->second});
  }
  return recent = found->second;
}

std::vector<std::int32_t> ProjectSummaryWalk::Totals() {
  std::vector<std::int32_t> totals;
  totals.reserve(walks_.size());
  for (Walk& walk : walks_) totals.push_back(walk.Finish(end_));
  return totals;
}

void WriteProjectLines(const ReportRequest& request, const std::vector<std::string>& names,
                       const std::vector<std::int32_t>& totals, std::ostream& out) {
  ReportOut buffered(out);
  WriteProjectLines(request, names, totals, buffered);
}

void WriteProjectLines(const ReportRequest& request, const std::vector<std::string>& names,
                       const std::vector<std::int32_t>& totals, ReportOut& out) {
  if (request.format == ReportFormat::kJson) {
    nlohmann::json projects = nlohmann::json::array();
    std::int32_t grand = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      grand = AddSeconds(grand, totals[i]);
      projects.push_back({{"project", TextAsUtf8(names[i])}, {"seconds", totals[i]}});
    }
    const nlohmann::json document = {{"start", IsoTimeText(request.start)},
                                     {"end", IsoTimeText(request.end)},
                                     {"projects", projects},
                                     {"seconds", grand}};
    out.Append(document.dump(2));
    out.Append("\n");
    return;
  }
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
  ProjectSummaryWalk walk(request.start, request.end);
  for (const TimeDBObject& record : records) walk.Take(ViewOf(record));
  WriteProjectLines(request, walk.Names(), walk.Totals(), out);
}

}  // namespace hr
