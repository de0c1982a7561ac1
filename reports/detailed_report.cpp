#include "reports/detailed_report.h"

#include <string>

#include "database/time_text.h"

namespace hr {

void WriteDetailedHeading(const ReportRequest& request, std::ostream& out) {
  if (request.format == ReportFormat::kCsv) {
    WriteLine(out, "Project Name,In/Out,Date,Time,Total Time,Comment");
    return;
  }
  WriteLine(out, "Detailed Report");
  WriteLine(out, RangeHeading(request));
  WriteLine(out, "");
  WriteLine(out, "Project Name                   In/Out   Date     Time     Total Time  Comment");
  WriteLine(out, std::string(77, '-'));
}

namespace {

struct Session {
  bool lastWasIn = false;
  std::int32_t sessionStart = 0;
  const TimeDBObject* punchIn = nullptr;  // project and comment of the session
};

void WriteTextRecord(const ReportRequest& request, const TimeDBObject& record,
                     const Session& session, std::string& line) {
  line.clear();
  AppendColumn(line, record.project, 30);
  line += record.IsPunchIn() ? "   In   " : "   Out  ";
  line += DateText(record.time);
  line += ' ';
  const std::string time = FormatTime(record.time, true, request.use24Hour, false);
  if (time.size() == 8) line += ' ';
  line += time;
  if (!record.IsPunchIn() && session.lastWasIn) {
    line += FormatDuration(AddSeconds(record.time, -std::int64_t{session.sessionStart}),
                           request.durationFormat, ReportFormat::kText);
    line += "   ";
    line += session.punchIn->comment;
  }
}

void WriteCsvRecord(const ReportRequest& request, const TimeDBObject& record,
                    const Session& session, std::string& line) {
  line = QuoteCsvField(record.project);
  line += record.IsPunchIn() ? ",In," : ",Out,";
  line += DateText(record.time);
  line += ',';
  line += FormatTime(record.time, true, request.use24Hour, true);
  if (!record.IsPunchIn() && session.lastWasIn) {
    line += ',';
    line += FormatDuration(AddSeconds(record.time, -std::int64_t{session.sessionStart}),
                           request.durationFormat, ReportFormat::kCsv);
    line += ',';
    line += QuoteCsvField(session.punchIn->comment);
  } else {
    line += ",,";
  }
}

}  // namespace

void WriteDetailedRecords(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                          std::ostream& out) {
  const bool text = request.format == ReportFormat::kText;
  Session session;
  std::string line;
  for (const TimeDBObject& record : records) {
    if (!request.InRange(record.time)) continue;
    if (text) {
      WriteTextRecord(request, record, session, line);
    } else {
      WriteCsvRecord(request, record, session, line);
    }
    WriteLine(out, line);
    if (record.IsPunchIn()) {
      session.lastWasIn = true;
      session.sessionStart = record.time;
      session.punchIn = &record;
    } else {
      session.lastWasIn = false;
    }
  }
  if (session.lastWasIn) {
    const TimeDBObject& punchIn = *session.punchIn;
    if (text) {
      line.clear();
      AppendColumn(line, punchIn.project, 30);
      line += "   -- Still Punched In --               ";
      line += punchIn.comment;
    } else {
      line = QuoteCsvField(punchIn.project);
      line += ",-- Still Punched In --,,,,";
      line += QuoteCsvField(punchIn.comment);
    }
    WriteLine(out, line);
  }
}

}  // namespace hr
