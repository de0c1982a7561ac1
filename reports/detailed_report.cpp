/*
 * Writes a line of text or CSV for each record in the range and one more for a session left open.
 * Take() remembers the latest punch in, and a punch out right after it shows that session's
 * duration and comment. Finish() must follow the last record, or the line of the open session is
 * missing.
 */
#include "reports/detailed_report.h"

#include <string>

namespace hr {

void WriteDetailedHeading(const ReportRequest& request, ReportOut& out) {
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

void WriteDetailedHeading(const ReportRequest& request, std::ostream& out) {
  ReportOut buffered(out);
  WriteDetailedHeading(request, buffered);
}

void DetailedWalk::Take(const RecordView& record) {
  if (!request_.InRange(record.time)) return;
  const bool text = request_.format == ReportFormat::kText;
  const bool punchIn = record.IsPunchIn();
  clock_.Set(record.time);
  line_.clear();
  time_.clear();
  AppendTimeOfDay(time_, clock_, request_.use24Hour, /*blankBeforeSuffix=*/!text);
  // Of In 9:00, Out 10:00, Out 11:00, only the first Out closes a session and shows 3600 seconds;
  // the second shows no duration.
  const bool closes = !punchIn && lastWasIn_;
  if (text) {
    AppendColumn(line_, record.project, 30);
    line_ += punchIn ? "   In   " : "   Out  ";
    line_ += clock_.Date();
    line_ += ' ';
    // One more blank lets a time of eight characters end in the same column as one of nine.
    if (time_.size() == 8) line_ += ' ';
    line_ += time_;
    if (closes) {
      line_ += FormatDuration(AddSeconds(record.time, -std::int64_t{sessionStart_}),
                              request_.durationFormat, ReportFormat::kText);
      line_ += "   ";
      AppendText(line_, punchInComment_);
    }
  } else {
    AppendCsvField(line_, record.project);
    line_ += punchIn ? ",In," : ",Out,";
    line_ += clock_.Date();
    line_ += ',';
    line_ += time_;
    if (closes) {
      line_ += ',';
      line_ += FormatDuration(AddSeconds(record.time, -std::int64_t{sessionStart_}),
                              request_.durationFormat, ReportFormat::kCsv);
      line_ += ',';
      AppendCsvField(line_, punchInComment_);
    } else {
      // Leaves Total Time and Comment empty, so that the row still has the heading's six fields.
      line_ += ",,";
    }
  }
  WriteLine(out_, line_);
  lastWasIn_ = punchIn;
  // Stored only after the line is built, since a closing punch out reads the values of the punch
  // in before it. Records outside the range never get here and so neither open nor close a
  // session.
  if (punchIn) {
    sessionStart_ = record.time;
    punchInProject_.assign(record.project);
    punchInComment_.assign(record.comment);
  }
}

void DetailedWalk::Finish() {
  if (!lastWasIn_) return;
  line_.clear();
  if (request_.format == ReportFormat::kText) {
    AppendColumn(line_, punchInProject_, 30);
    line_ += "   -- Still Punched In --               ";
    AppendText(line_, punchInComment_);
  } else {
    AppendCsvField(line_, punchInProject_);
    // The four commas leave Date, Time and Total Time empty and put the comment in the sixth
    // field.
    line_ += ",-- Still Punched In --,,,,";
    AppendCsvField(line_, punchInComment_);
  }
  WriteLine(out_, line_);
}

void WriteDetailedRecords(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                          std::ostream& out) {
  ReportOut buffered(out);
  DetailedWalk walk(request, buffered);
  for (const TimeDBObject& record : records) walk.Take(ViewOf(record));
  walk.Finish();
}

}  // namespace hr
