/*
 * Adds up the time per project from punch records and writes it as text, CSV or JSON. Each project
 * has a small state machine: Take feeds it in record order, and Finish then counts a session still
 * open. A large file can be cut into parts walked on separate threads, after which Append joins
 * their states in file order. CollectProjectNames and ProjectTotals do the same sum over records
 * already in memory. Names and totals travel as two lists in the same order, which
 * WriteProjectLines pairs by index.
 */
#include "reports/project_summary.h"

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "database/clock.h"
#include "platform/stored_text.h"
#include "reports/detailed_json.h"

namespace hr {

// Both bounds are inclusive. A punch in during an open session moves its start, so the earlier one
// counts for nothing; a punch out with no open session is ignored. With start 100 and end 200, in
// at 110, out at 150 and in at 190 give a total of 40 and an open session, which a record at 210
// leaves open.
void ProjectSummaryWalk::Walk::Take(std::int32_t time, bool punchIn, std::int32_t start,
                                    std::int32_t end) {
  if (time > end) {
    // Take does not test this flag itself. Callers must, or a record back inside the range would
    // count after the walk has ended.
    stopped = true;
  } else if (time < start) {
    // before the range: passed over
  } else if (punchIn) {
    sessionStart = time;
    open = true;
    inherits = false;
  } else if (inherits) {
    // Only an earlier part knows when this session began, so its end is kept until Then can
    // subtract.
    endsInherited = true;
    inheritedEnd = time;
    inherits = false;
  } else if (open) {
    total = AddSeconds(total, std::int64_t{time} - sessionStart);
    open = false;
  }
}

// A session open since 190 with end 200 adds 10 once the clock has passed 200. Clearing `open`
// keeps a second call from adding it again.
std::int32_t ProjectSummaryWalk::Walk::Finish(std::int32_t end) {
  if (open) {
    std::int32_t now = Now();
    if (now > end) now = end;
    total = AddSeconds(total, std::int64_t{now} - sessionStart);
    open = false;
  }
  return total;
}

// Say a session is open here since 100 and the later part met out at 160, in at 200 and out at
// 230. It then holds inheritedEnd 160 and total 30, and this adds 60 and 30. The inherited end
// must be settled before sessionStart is overwritten.
void ProjectSummaryWalk::Walk::Then(const Walk& later) {
  if (stopped) return;
  if (later.endsInherited) {
    if (inherits) {
      endsInherited = true;
      inheritedEnd = later.inheritedEnd;
    } else if (open) {
      total = AddSeconds(total, std::int64_t{later.inheritedEnd} - sessionStart);
    }
    open = false;
  }
  // A later walk that still inherits met no punch of this project in the range, so a session open
  // here carries on through it.
  if (!later.inherits) {
    inherits = false;
    open = later.open;
    sessionStart = later.sessionStart;
  }
  total = AddSeconds(total, later.total);
  stopped = later.stopped;
}

// Walks are matched by UTF-8 name, as places differ between the two. New names go to the end in
// the later part's order, which keeps the order of first records across the file.
void ProjectSummaryWalk::Append(const ProjectSummaryWalk& later) {
  for (std::size_t i = 0; i < later.names_.size(); ++i) {
    auto project = projects_.find(later.names_[i]);
    if (project == projects_.end()) {
      project = projects_.emplace(later.names_[i], names_.size()).first;
      names_.push_back(later.names_[i]);
      walks_.push_back(Walk{.inherits = laterPart_});
    }
    walks_[project->second].Then(later.walks_[i]);
  }
}

namespace {

struct PartWalk {
  ProjectSummaryWalk walk;
  std::uint64_t skipped = 0;
  bool readError = false;
};

PartWalk WalkPart(int fd, bool withComments, off_t from, off_t until, std::int32_t start,
                  std::int32_t end, bool laterPart) {
  PartWalk part{ProjectSummaryWalk(start, end, laterPart)};
  RecordReader reader(fd, withComments, from, until);
  const RecordReader::Step step =
      reader.ForEachView([&](const RecordView& view) { part.walk.Take(view); });
  part.skipped = reader.SkippedBytes();
  part.readError = step == RecordReader::Step::kReadError;
  return part;
}

}  // namespace

ProjectSummaryWalk WalkProjectSummary(int fd, off_t size, bool withComments, std::int32_t start,
                                      std::int32_t end, int parts, std::uint64_t& skipped) {
  std::vector<off_t> starts;
  if (parts > 1) starts = PartStarts(fd, size, withComments, parts);
  const auto whole = [&] {
    PartWalk walked = WalkPart(fd, withComments, kHeaderSize, -1, start, end, false);
    skipped += walked.skipped;
    return std::move(walked.walk);
  };
  // One part, or no sure start read: the read from the start meets any
  // read error itself.
  if (starts.size() < 2) return whole();
  std::vector<std::future<PartWalk>> later;
  try {
    for (std::size_t i = 1; i < starts.size(); ++i) {
      const off_t until = i + 1 < starts.size() ? starts[i + 1] : -1;
      later.push_back(std::async(std::launch::async, WalkPart, fd, withComments, starts[i],
                                 until, start, end, true));
    }
  } catch (const std::system_error&) {
    // No further thread to be had: one walk, once those started are done.
    later.clear();
    // Nothing has been added to `skipped` yet, so walking again from the start counts no bytes
    // twice.
    return whole();
  }
  PartWalk first = WalkPart(fd, withComments, starts[0], starts[1], start, end, false);
  bool ended = first.readError;
  skipped += first.skipped;
  for (std::future<PartWalk>& part : later) {
    // Results are taken in file order, whichever thread finishes first, because Append depends on
    // it. A part with a read error still contributes the records it read before the error.
    PartWalk walked = part.get();
    if (ended) continue;  // the records behind a read error are not read
    first.walk.Append(walked.walk);
    skipped += walked.skipped;
    ended = walked.readError;
  }
  return std::move(first.walk);
}

// A 20 MiB file on two processors gives min(5, 4) = 4 parts; a 3 MiB file gives 0, raised to 1.
// The lower bound also covers hardware_concurrency returning 0 for an unknown count.
int ProjectSummaryParts(off_t size) {
  // A part below some megabytes costs more to start than it saves.
  constexpr off_t kPartSize = 4 << 20;
  const off_t bySize = size / kPartSize;
  // The processors this process may run on, not all the machine's.
  cpu_set_t allowed;
  const int cores = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
                        ? CPU_COUNT(&allowed)
                        : static_cast<int>(std::thread::hardware_concurrency());
  // Twice as many parts as processors: on one and on two processors that
  // measured faster than one part each.
  return static_cast<int>(std::clamp<off_t>(std::min<off_t>(bySize, 2 * cores), 1, 8));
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

// The views in `seen` point into the records, not into `names`, whose strings may move as the
// vector grows.
std::vector<std::string> CollectProjectNames(const std::vector<TimeDBObject>& records) {
  std::vector<std::string> names;
  std::unordered_map<std::string_view, std::size_t> seen;
  for (const TimeDBObject& record : records) {
    if (seen.emplace(record.project, names.size()).second) names.push_back(record.project);
  }
  return names;
}

// Names are matched byte for byte, so `names` must hold them as stored. A record whose project is
// not listed is passed over.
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

// `slot` is the free slot where the search for `name` ended. Keeping the bytes as met means the
// conversion to UTF-8 runs once per spelling, not once per record.
std::size_t ProjectSummaryWalk::AddSpelling(std::string_view name, std::uint32_t key,
                                            std::size_t slot) {
  std::string readable = TextAsUtf8(name);
  auto project = projects_.find(readable);
  if (project == projects_.end()) {
    project = projects_.emplace(readable, names_.size()).first;
    names_.push_back(std::move(readable));
    walks_.push_back(Walk{.inherits = laterPart_});
  }
  const std::size_t added = spellings_.size();
  spellings_.push_back({std::string(name), project->second, key});
  slots_[slot] = static_cast<std::uint32_t>(added + 1);
  // The 33rd spelling in 64 slots makes 66 > 64 and doubles the table. The size stays a power of
  // two, which the mask needs, and free slots remain, without which a search for a new name would
  // never end.
  if (spellings_.size() * 2 > slots_.size()) {
    std::vector<std::uint32_t> larger(slots_.size() * 2);
    const std::size_t mask = larger.size() - 1;
    for (std::size_t i = 0; i < spellings_.size(); ++i) {
      std::size_t at = spellings_[i].key & mask;
      while (larger[at] != 0) at = (at + 1) & mask;
      larger[at] = static_cast<std::uint32_t>(i + 1);
    }
    slots_.swap(larger);
  }
  return added;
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
    // The library sorts object keys, so they come out as end, projects, seconds, start, not in the
    // order written here.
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
      // A name beyond 40 characters is cut, so the times stay in one column.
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
    // A text duration begins with a blank, so the dashes start one column after the 40 of the
    // name.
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
