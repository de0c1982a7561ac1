/*
 * Turns sessions into export text. WriteExport hands Watson's format to WriteWatsonFrames; for the
 * others it fixes an order, then runs ExportWriter through Begin, one Add per session and End,
 * writing the text out whenever a chunk is full. The writer only appends to the caller's string,
 * so another caller can feed it without holding the history. Every time in the JSON and calendar
 * forms goes through BasicUtcText, which keeps the last date text per thread.
 */
#include "dbtool/exports.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "database/civil_date.h"
#include "reports/detailed_json.h"
#include "reports/report_common.h"

namespace hr::dbtool {

namespace {

// One JSON object on its own line. Keys without a value are left out, not written empty, so a
// running session is one without "end". The project goes through the cache because it recurs from
// session to session; the comment is worked out each time.
void AppendTimewarrior(const Interval& s, std::size_t id, bool last, JsonTextCache& names,
                       std::string& out) {
  out += "{\"id\":";
  out += std::to_string(id);
  out += ",\"start\":\"";
  out += BasicUtcText(s.start);
  out += '"';
  if (s.end) {
    out += ",\"end\":\"";
    out += BasicUtcText(*s.end);
    out += '"';
  }
  if (!s.project.empty()) {
    out += ",\"tags\":[";
    out += names.Of(s.project);
    out += ']';
  }
  if (!s.comment.empty()) {
    out += ",\"annotation\":";
    out += JsonText(s.comment);
  }
  out += last ? "}\n" : "},\n";
}

// A content line's text with backslash, semicolon, comma and line ends
// escaped.
std::string IcalText(const std::string& text) {
  std::string out;
  for (char c : TextAsUtf8(text)) {
    if (c == '\\' || c == ';' || c == ',') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      // With the carriage return dropped below, CR LF and a bare LF both give one escaped line
      // end, and none is left raw to end the content line early.
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

// Lines of at most 75 octets, folded without splitting a UTF-8 character.
void IcalLine(std::string& out, const std::string& line) {
  // A continuation line starts with a space that counts towards its 75 octets, so after the first
  // line only 74 are left for text. 160 ASCII octets split into 75, 74 and 11.
  std::size_t at = 0, room = 75;
  while (line.size() - at > room) {
    // If the octet at the cut is a UTF-8 continuation byte (10xxxxxx), the cut moves back to that
    // character's first byte, and the whole character goes to the next line.
    std::size_t cut = at + room;
    while (cut > at && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out.append(line, at, cut - at);
    out += "\r\n ";
    at = cut;
    room = 74;
  }
  out.append(line, at);
  out += "\r\n";
}

// 32-bit FNV-1a: xor first, then multiply, wrapping modulo 2^32. The unsigned char keeps bytes
// above 127 from being sign-extended. The result goes into event UIDs, so a change here gives
// every exported event a new identity.
std::uint32_t Fnv(const std::string& text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

void AppendIcalEvent(const Interval& s, std::int32_t now, std::string& out) {
  if (!s.end) return;  // still running: no event has an end yet
  char uid[64];
  // The UID comes from the start and the project alone, so a later export names the same event
  // even if its end or comment was changed. The longest result is 45 characters and the final NUL,
  // within the 64.
  std::snprintf(uid, sizeof uid, "%lld-%08x@chronotallyware", static_cast<long long>(s.start),
                Fnv(s.project));
  IcalLine(out, "BEGIN:VEVENT");
  IcalLine(out, std::string("UID:") + uid);
  IcalLine(out, "DTSTAMP:" + BasicUtcText(now));
  IcalLine(out, "DTSTART:" + BasicUtcText(s.start));
  IcalLine(out, "DTEND:" + BasicUtcText(*s.end));
  IcalLine(out, "SUMMARY:" + IcalText(s.project));
  if (!s.comment.empty()) IcalLine(out, "DESCRIPTION:" + IcalText(s.comment));
  IcalLine(out, "END:VEVENT");
}

// Quoted, and kept from being read as a formula by a spreadsheet.
std::string CsvCell(const std::string& text) {
  std::string cell = TextAsUtf8(text);
  if (!cell.empty() && kCsvFormulaStarts.find(cell[0]) != std::string_view::npos) {
    // The apostrophe goes in before the quoting, so it lands inside the quotes as part of the
    // cell's text.
    cell.insert(0, "'");
  }
  std::string out = "\"";
  for (char c : cell) {
    // A quote within the cell is doubled: say "hi" becomes "say ""hi""".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// A running session leaves its end and seconds empty but keeps their commas, so each row has the
// five columns of the header.
void AppendCsvRow(const Interval& s, std::string& out) {
  out += IsoTimeText(static_cast<std::int32_t>(s.start));
  out += ',';
  if (s.end) out += IsoTimeText(static_cast<std::int32_t>(*s.end));
  out += ',';
  if (s.end) out += std::to_string(*s.end - s.start);
  out += ',';
  out += CsvCell(s.project);
  out += ',';
  out += CsvCell(s.comment);
  out += "\r\n";
}

}  // namespace

namespace {

void AppendDigits(std::string& text, std::int64_t value, int width) {
  char buffer[24];
  int n = 0;
  // Digits come out lowest first, and the loop runs on until the value is used up and the width is
  // reached: 7 at width 2 is stored as 7, 0 and read back as "07". A minus sign is not counted in
  // the width.
  for (std::uint64_t v = static_cast<std::uint64_t>(value < 0 ? -value : value); v || n < width;
       v /= 10) {
    buffer[n++] = static_cast<char>('0' + v % 10);
  }
  if (value < 0) text += '-';
  while (n > 0) text += buffer[--n];
}

// YYYYMMDD of a day count (days since 1970-01-01).
std::string CivilDateText(std::int64_t days) {
  const CivilDate date = CivilFromDays(days);
  std::string text;
  AppendDigits(text, date.year, 4);
  AppendDigits(text, date.month, 2);
  AppendDigits(text, date.day, 2);
  return text;
}

}  // namespace

std::string BasicUtcText(std::int64_t time) {
  // An export writes two of these a session, mostly of the same day.
  thread_local std::int64_t lastDay = INT64_MIN;
  // The first call in a thread always fills this, as no time divided by 86400 gives INT64_MIN as
  // its day.
  thread_local std::string lastDate;
  // Rounds down before 1970 too, so the seconds stay within 0 to 86399: time -1 gives day -1 and
  // second 86399, 23:59:59. Plain division would give day 0 and second -1.
  const std::int64_t day = time >= 0 ? time / 86400 : (time - 86399) / 86400;
  const std::int64_t seconds = time - day * 86400;
  if (day != lastDay) {
    lastDay = day;
    lastDate = CivilDateText(day);
  }
  std::string text = lastDate;
  text += 'T';
  AppendDigits(text, seconds / 3600, 2);
  AppendDigits(text, seconds / 60 % 60, 2);
  AppendDigits(text, seconds % 60, 2);
  text += 'Z';
  return text;
}

void ExportWriter::Begin(std::string& out) {
  switch (format_) {
    case ExportFormat::kTimewarrior:
      out += "[\n";
      break;
    case ExportFormat::kIcal:
      IcalLine(out, "BEGIN:VCALENDAR");
      IcalLine(out, "VERSION:2.0");
      IcalLine(out, "PRODID:-//Chronotallyware//hrdb " HR_VERSION "//EN");
      IcalLine(out, "CALSCALE:GREGORIAN");
      break;
    case ExportFormat::kCsv:
      out += "start,end,seconds,project,comment\r\n";
      break;
    case ExportFormat::kWatson:
      break;  // written whole by WriteExport
  }
}

// Counts the session first, then numbers it: with a count of 3 the ids are 3, 2, 1, and the third
// gets no comma. The count given to the constructor must therefore match the number of calls
// exactly, or the JSON's commas and ids go wrong.
void ExportWriter::Add(const Interval& session, std::string& out) {
  ++added_;
  switch (format_) {
    case ExportFormat::kTimewarrior:
      // Timewarrior numbers its intervals from the newest.
      AppendTimewarrior(session, count_ - added_ + 1, added_ == count_, names_, out);
      break;
    case ExportFormat::kIcal:
      AppendIcalEvent(session, now_, out);
      break;
    case ExportFormat::kCsv:
      AppendCsvRow(session, out);
      break;
    case ExportFormat::kWatson:
      break;  // written whole by WriteExport
  }
}

void ExportWriter::End(std::string& out) {
  if (format_ == ExportFormat::kTimewarrior) out += "]\n";
  if (format_ == ExportFormat::kIcal) IcalLine(out, "END:VCALENDAR");
}

void WriteExport(ExportFormat format, const std::vector<Interval>& sessions, std::int32_t now,
                 std::ostream& out) {
  if (format == ExportFormat::kWatson) {
    WriteWatsonFrames(sessions, out);
    return;
  }
  // Pointers, so that sorting neither copies the sessions nor disturbs the caller's order.
  std::vector<const Interval*> order;
  for (const Interval& s : sessions) order.push_back(&s);
  // Timewarrior's intervals go in start order.
  if (format == ExportFormat::kTimewarrior) {
    // Stable, so sessions with the same start keep their given order and their ids come out the
    // same on each run.
    std::stable_sort(order.begin(), order.end(),
                     [](const Interval* a, const Interval* b) { return a->start < b->start; });
  }
  ExportWriter writer(format, order.size(), now);
  std::string text;
  writer.Begin(text);
  for (const Interval* s : order) {
    writer.Add(*s, text);
    if (text.size() >= kExportChunk) {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      text.clear();
    }
  }
  writer.End(text);
  // The rest, shorter than a chunk. A failed write shows only in the state of `out`.
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace hr::dbtool
