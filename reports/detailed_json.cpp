/*
 * Writes sessions as JSON text while the records arrive. Take drops records outside the range and
 * gives the rest to the pairing, which calls WriteSession for each session it ends; Finish writes
 * the one still open and closes the array. The opening bracket goes out with the first session, so
 * an empty report gets its whole array from Finish.
 */
#include "reports/detailed_json.h"

#include <cstdio>
#include <ctime>

namespace hr {

std::string IsoTimeText(std::int32_t time) {
  const std::time_t t = time;
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  const long offset = tm.tm_gmtoff;
  // The sign is taken off before dividing, so an offset of -12600 seconds gives 210 minutes and
  // the text -03:30.
  const int minutes = static_cast<int>((offset < 0 ? -offset : offset) / 60);
  char zone[32];
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return std::string(text) + zone;
}

void DetailedJsonWalk::WriteSession(const std::int32_t* end, bool open) {
  // The separator goes before a session, as it is not yet known whether another follows.
  text_ = written_++ == 0 ? "[\n" : ",\n";
  text_ += "  {\n    \"comment\": ";
  text_ += JsonText(session_.comment);
  text_ += ",\n    \"duration\": ";
  // Widened to 64 bits first, so the difference of two 32-bit times cannot overflow.
  text_ += end ? std::to_string(std::int64_t{*end} - session_.start) : "null";
  text_ += ",\n    \"end\": ";
  if (end) {
    clock_.Set(*end);
    text_ += '"';
    AppendIsoTime(text_, clock_);
    text_ += '"';
  } else {
    text_ += "null";
  }
  text_ += open ? ",\n    \"open\": true" : ",\n    \"open\": false";
  text_ += ",\n    \"project\": ";
  text_ += names_.Of(session_.project);
  text_ += ",\n    \"start\": \"";
  clock_.Set(session_.start);
  AppendIsoTime(text_, clock_);
  text_ += "\"\n  }";
  out_.Append(text_);
}

void DetailedJsonWalk::Take(const RecordView& record) {
  if (!request_.InRange(record.time)) return;
  session_.Take(record, [this](const std::int32_t* end, bool open) { WriteSession(end, open); });
}

void DetailedJsonWalk::Finish() {
  session_.Finish([this](const std::int32_t* end, bool open) { WriteSession(end, open); });
  out_.Append(written_ == 0 ? "[]\n" : "\n]\n");
}

void WriteDetailedJson(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                       std::ostream& out) {
  ReportOut buffered(out);
  DetailedJsonWalk walk(request, buffered);
  for (const TimeDBObject& record : records) walk.Take(ViewOf(record));
  walk.Finish();
}

}  // namespace hr
