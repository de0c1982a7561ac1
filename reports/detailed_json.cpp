#include "reports/detailed_json.h"

#include <cstdio>
#include <ctime>

namespace hr {

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

// The code points of Windows-1252's bytes 0x80 to 0x9F.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string TextAsUtf8(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() * 2);
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t{b});
  }
  return out;
}

std::string IsoTimeText(std::int32_t time) {
  const std::time_t t = time;
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  const long offset = tm.tm_gmtoff;
  const int minutes = static_cast<int>((offset < 0 ? -offset : offset) / 60);
  char zone[32];
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return std::string(text) + zone;
}

void DetailedJsonWalk::WriteSession(const std::int32_t* end, bool open) {
  text_ = written_++ == 0 ? "[\n" : ",\n";
  text_ += "  {\n    \"comment\": ";
  text_ += JsonText(comment_);
  text_ += ",\n    \"duration\": ";
  text_ += end ? std::to_string(std::int64_t{*end} - start_) : "null";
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
  text_ += names_.Of(project_);
  text_ += ",\n    \"start\": \"";
  clock_.Set(start_);
  AppendIsoTime(text_, clock_);
  text_ += "\"\n  }";
  out_.Append(text_);
}

void DetailedJsonWalk::Take(const RecordView& record) {
  if (!request_.InRange(record.time)) return;
  if (record.IsPunchIn()) {
    if (inSession_) WriteSession(nullptr, false);
    inSession_ = true;
    start_ = record.time;
    project_.assign(record.project);
    comment_.assign(record.comment);
  } else if (inSession_) {
    WriteSession(&record.time, false);
    inSession_ = false;
  }
}

void DetailedJsonWalk::Finish() {
  if (inSession_) WriteSession(nullptr, true);
  inSession_ = false;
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
