// The walks the reports from a database share, over records from any
// source in stored order: one file's read, several files' merge, a list.
#pragma once

#include <sys/types.h>

#include <string>

#include "database/record_reader.h"
#include "platform/stored_text.h"
#include "reports/daily_summary.h"
#include "reports/day_grid.h"
#include "reports/detailed_json.h"
#include "reports/detailed_report.h"
#include "reports/grid_reports.h"
#include "reports/html_report.h"
#include "reports/project_summary.h"
#include "reports/report_request.h"
#include "reports/sub_projects.h"

namespace hr {

// Whether the report is the daily walk's: the daily summary and the
// reports written from the days of the range.
inline bool WalksDays(const ReportRequest& request) {
  return request.kind == ReportKind::kDaily || WritesFromGrid(request);
}

// The days of the records `forEach` gives, in stored order: the daily
// summary's blocks, or the later reports written from the days.
template <typename ForEach>
void WriteWalkedDays(const ReportRequest& request, ForEach&& forEach, ReportOut& out) {
  if (WritesFromGrid(request)) {
    DayGrid grid(request);
    DailyWalk walk(request, grid);
    forEach([&](const RecordView& record) {
      grid.SetLastRecord(record.IsPunchIn(), record.project, record.time);
      walk.Take(record);
    });
    walk.Finish();
    WriteGridReport(request, grid, out);
    return;
  }
  DayBlocks blocks(request, out);
  DailyWalk walk(request, blocks);
  forEach([&](const RecordView& record) { walk.Take(record); });
  walk.Finish();
  blocks.Finish();
}

// The summary's lines from its walk.
inline void WriteSummaryLines(const ReportRequest& request, ProjectSummaryWalk& walk,
                              ReportOut& out) {
  if (WritesRolledTotals(request)) {
    WriteRolledTotals(request, walk.Names(), walk.Totals(), out);
  } else {
    WriteProjectLines(request, walk.Names(), walk.Totals(), out);
  }
}

// The body of a summary or the detailed report over the records `forEach`
// gives, in stored order.
template <typename ForEach>
void WriteWalkedBody(const ReportRequest& request, ForEach&& forEach, ReportOut& out) {
  if (WalksDays(request)) {
    WriteWalkedDays(request, forEach, out);
    return;
  }
  switch (request.kind) {
    case ReportKind::kSummary: {
      ProjectSummaryWalk walk(request.start, request.end);
      forEach([&](const RecordView& record) { walk.Take(record); });
      WriteSummaryLines(request, walk, out);
      break;
    }
    case ReportKind::kDetailed: {
      // Every record of a project left out is left out: its sessions go
      // with it, and the others pair as before.
      const ProjectFilter filter(request.projects);
      const auto kept = [&](auto&& take) {
        forEach([&](const RecordView& record) {
          if (filter.Keeps(record.project)) take(record);
        });
      };
      if (request.format == ReportFormat::kHtml) {
        DetailedHtmlWalk walk(request, out);
        kept([&](const RecordView& record) { walk.Take(record); });
        walk.Finish();
      } else if (request.format == ReportFormat::kJson) {
        DetailedJsonWalk walk(request, out);
        kept([&](const RecordView& record) { walk.Take(record); });
        walk.Finish();
      } else {
        DetailedWalk walk(request, out);
        kept([&](const RecordView& record) { walk.Take(record); });
        walk.Finish();
      }
      break;
    }
    case ReportKind::kDaily:
    case ReportKind::kWeek:
    case ReportKind::kBalance:
      break;
  }
}

// The view with its texts in UTF-8, as ReadStoredTexts reads them; texts
// that need decoding are held in `project` and `comment`.
inline RecordView ReadableView(const RecordView& view, std::string& project, std::string& comment) {
  RecordView readable = view;
  if (!IsValidUtf8(view.project)) readable.project = project = TextAsUtf8(view.project);
  if (!IsValidUtf8(view.comment)) readable.comment = comment = TextAsUtf8(view.comment);
  return readable;
}

// Whether no record from `from` on is earlier than the one before it; false
// also when reading fails.
bool Ascending(int fd, bool withComments, off_t from);

}  // namespace hr
