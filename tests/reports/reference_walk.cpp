/*
 * Works out summary report bodies the slow way, rescanning the records from the first for each
 * project name or each day. WriteReferenceBody picks the path: a request for the grid fills a
 * DayGrid from the day walk, a project summary gets one total per name, and a daily summary writes
 * its non-empty days as they are reached. BuildDayTable passes an open session on through
 * carryOverProject, so days must be visited in ascending order without gaps. The early breaks rely
 * on records being in time order.
 */
#include "tests/reports/reference_walk.h"

#include <functional>
#include "database/clock.h"

#include "reports/detailed_report.h"
#include "reports/grid_reports.h"
#include "reports/project_summary.h"

namespace hr::test {

std::int32_t ProjectTotal(const std::vector<TimeDBObject>& records, const std::string& name,
                          std::int32_t start, std::int32_t end) {
  std::int32_t total = 0;
  bool open = false;
  std::int32_t sessionStart = 0;
  for (const TimeDBObject& record : records) {
    if (record.project != name) continue;
    if (record.time > end) break;
    // A punch in before start is dropped here, so its punch out inside the range finds no open
    // session and adds nothing.
    if (record.time < start) continue;
    if (record.IsPunchIn()) {
      sessionStart = record.time;
      open = true;
    } else if (open) {
      // Widening first keeps the difference of two 32-bit times from overflowing.
      total = AddSeconds(total, std::int64_t{record.time} - sessionStart);
      open = false;
    }
  }
  // Also reached when the punch out lies after end: in at 100, out at 300 and end 200 count 100
  // seconds once now has passed 200.
  if (open) {
    std::int32_t now = Now();
    if (now > end) now = end;
    total = AddSeconds(total, std::int64_t{now} - sessionStart);
  }
  return total;
}

void BuildDayTable(const std::vector<TimeDBObject>& records, std::int64_t dayCursor,
                   std::string& carryOverProject, DayProjectTable& table) {
  const DayBounds day = BoundsOfDay(dayCursor);
  table.Clear();
  bool open = !carryOverProject.empty();
  std::string sessionProject = carryOverProject;
  std::int64_t sessionStart = day.dayStart;
  for (const TimeDBObject& record : records) {
    if (record.time > day.dayEnd) break;
    if (record.time < day.dayStart) continue;
    if (record.IsPunchIn()) {
      sessionStart = record.time;
      // Time is booked to the project of the punch in; the project named in the punch out is not
      // read.
      sessionProject = record.project;
      open = true;
    } else if (open) {
      table.Add(sessionProject, AddSeconds(0, record.time - sessionStart));
      open = false;
    }
  }
  if (!open) {
    carryOverProject.clear();
    return;
  }
  std::int64_t until = Now();
  if (until > day.dayEnd) until = day.dayEnd;
  table.Add(sessionProject, AddSeconds(0, until - sessionStart));
  // A session from 22:00 to 01:30 gives the first day 7199 seconds, up to 23:59:59, and the next
  // day 5400 from its start.
  carryOverProject = sessionProject;
}

namespace {

// The days of the span by BuildDayTable, each handed to `sink`.
void ReferenceDays(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                   const std::function<void(std::int64_t, const DayProjectTable&)>& sink) {
  std::int32_t earliest = 0, latest = 0;
  if (!RecordDateRange(records, earliest, latest)) return;
  std::int64_t cursor = 0, to = 0;
  SpanOfDays(earliest, latest, request.start, request.end, cursor, to);
  std::string carryOverProject;
  DayProjectTable table;
  while (cursor < to) {
    BuildDayTable(records, cursor, carryOverProject, table);
    // Empty days are not handed on. The table is refilled for the next day, so a sink must not
    // keep the reference.
    if (!table.Empty()) sink(cursor, table);
    if (!NextDayCursor(cursor, cursor)) break;
  }
}

}  // namespace

void WriteReferenceBody(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                        std::ostream& out) {
  if (WritesFromGrid(request)) {
    DayGrid grid(request);
    ReferenceDays(request, records, [&](std::int64_t cursor, const DayProjectTable& table) {
      grid.Write(cursor, table);
    });
    if (!records.empty()) {
      // The guard is needed because back() on an empty vector is undefined.
      grid.SetLastRecord(records.back().IsPunchIn(), records.back().project, records.back().time);
    }
    ReportOut buffered(out);
    WriteGridReport(request, grid, buffered);
    return;
  }
  switch (request.kind) {
    case ReportKind::kSummary: {
      const std::vector<std::string> names = CollectProjectNames(records);
      std::vector<std::int32_t> totals;
      for (const std::string& name : names) {
        totals.push_back(ProjectTotal(records, name, request.start, request.end));
      }
      if (WritesRolledTotals(request)) {
        ReportOut buffered(out);
        WriteRolledTotals(request, names, totals, buffered);
      } else {
        WriteProjectLines(request, names, totals, out);
      }
      break;
    }
    case ReportKind::kDaily:
      ReferenceDays(request, records, [&](std::int64_t cursor, const DayProjectTable& table) {
        WriteDayBlock(request, cursor, table, out);
      });
      break;
    case ReportKind::kDetailed:
      WriteDetailedRecords(request, records, out);
      break;
    case ReportKind::kWeek:
    case ReportKind::kBalance:
      break;
  }
}

}  // namespace hr::test
