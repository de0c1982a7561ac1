#include "dbtool/exports.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "reports/detailed_json.h"

namespace hr::dbtool {

namespace {

void WriteTimewarrior(const std::vector<Interval>& sessions, std::ostream& out) {
  // Timewarrior numbers its intervals from the newest, in start order.
  std::vector<const Interval*> order;
  for (const Interval& s : sessions) order.push_back(&s);
  std::stable_sort(order.begin(), order.end(),
                   [](const Interval* a, const Interval* b) { return a->start < b->start; });
  out << "[\n";
  for (std::size_t k = 0; k < order.size(); ++k) {
    const Interval& s = *order[k];
    nlohmann::ordered_json j;
    j["id"] = order.size() - k;
    j["start"] = BasicUtcText(s.start);
    if (s.end) j["end"] = BasicUtcText(*s.end);
    if (!s.project.empty()) j["tags"] = nlohmann::json::array({TextAsUtf8(s.project)});
    if (!s.comment.empty()) j["annotation"] = TextAsUtf8(s.comment);
    out << j.dump() << (k + 1 < order.size() ? ",\n" : "\n");
  }
  out << "]\n";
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
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

// Lines of at most 75 octets, folded without splitting a UTF-8 character.
void IcalLine(std::ostream& out, const std::string& line) {
  std::size_t at = 0, room = 75;
  while (line.size() - at > room) {
    std::size_t cut = at + room;
    while (cut > at && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out << line.substr(at, cut - at) << "\r\n ";
    at = cut;
    room = 74;
  }
  out << line.substr(at) << "\r\n";
}

std::uint32_t Fnv(const std::string& text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

void WriteIcal(const std::vector<Interval>& sessions, std::int32_t now, std::ostream& out) {
  IcalLine(out, "BEGIN:VCALENDAR");
  IcalLine(out, "VERSION:2.0");
  IcalLine(out, "PRODID:-//Chronotallyware//hrdb " HR_VERSION "//EN");
  IcalLine(out, "CALSCALE:GREGORIAN");
  for (const Interval& s : sessions) {
    if (!s.end) continue;  // still running: no event has an end yet
    char uid[64];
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
  IcalLine(out, "END:VCALENDAR");
}

// Quoted, and kept from being read as a formula by a spreadsheet.
std::string CsvCell(const std::string& text) {
  std::string cell = TextAsUtf8(text);
  if (!cell.empty() && kCsvFormulaStarts.find(cell[0]) != std::string_view::npos) {
    cell.insert(0, "'");
  }
  std::string out = "\"";
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

void WriteCsv(const std::vector<Interval>& sessions, std::ostream& out) {
  out << "start,end,seconds,project,comment\r\n";
  for (const Interval& s : sessions) {
    out << IsoTimeText(static_cast<std::int32_t>(s.start)) << ',';
    if (s.end) out << IsoTimeText(static_cast<std::int32_t>(*s.end));
    out << ',';
    if (s.end) out << (*s.end - s.start);
    out << ',' << CsvCell(s.project) << ',' << CsvCell(s.comment) << "\r\n";
  }
}

}  // namespace

std::string BasicUtcText(std::int64_t time) {
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
  return text;
}

void WriteExport(ExportFormat format, const std::vector<Interval>& sessions, std::int32_t now,
                 std::ostream& out) {
  switch (format) {
    case ExportFormat::kTimewarrior:
      WriteTimewarrior(sessions, out);
      break;
    case ExportFormat::kIcal:
      WriteIcal(sessions, now, out);
      break;
    case ExportFormat::kCsv:
      WriteCsv(sessions, out);
      break;
  }
}

}  // namespace hr::dbtool
