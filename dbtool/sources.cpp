/*
 * Parses the text formats of other time trackers into intervals. Each parser sets up a Collector,
 * reads one interval at a time, has its times read by ParseIsoTime (Watson's are numbers already)
 * and passes it to Add, which checks it with IntervalFault and hands it to the sink or the result.
 * The first fault ends the parse with an error naming source and line. Times without a zone go
 * through LocalInstances, which remembers between calls a span of steady offset, so that long
 * histories in order parse quickly.
 */
#include "dbtool/sources.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>

#include "database/archive_format.h"
#include "database/civil_date.h"

namespace hr::dbtool {

namespace {


// The offset from UTC in force at `t`.
std::int64_t OffsetAt(std::int64_t t) {
  const std::time_t time = static_cast<std::time_t>(t);
  std::tm tm{};
  // Seconds east of UTC, so local time is UTC plus this; 0 where the time cannot be converted.
  return localtime_r(&time, &tm) ? tm.tm_gmtoff : 0;
}

// A span of time found to keep one offset: offsets equal at both ends of
// at most 14 hours are taken to hold between them, as LocalInstances takes
// them. Histories come in order, so a span grows 14 hours at a time and
// most times need no look at all. Kept for one zone, the TZ it was found
// in.
struct SteadySpan {
  // Tells an unset TZ from one set to the empty text, which `zone` alone could not.
  bool zoned = false;  // TZ set, to `zone`
  std::string zone;
  // An end before the start marks a span not found yet.
  std::int64_t from = 0, to = -1, offset = 0;
};

// The local instances of a wall-clock time (`wall`: its fields counted as
// if in UTC): none in the gap when clocks go forward, two in the hour that
// repeats. Any instance lies within 14 hours of `wall`, so the offsets in
// force there are the candidates, each kept where it gives `wall` back;
// mktime would find the same, many times slower on long histories.
// Into `found` in time order; how many (0 to 3).
std::size_t LocalInstances(std::int64_t wall, std::int64_t found[3]) {
  constexpr std::int64_t kReach = 14 * 3600;
  // Lives on between calls and has no lock, so calls must come from one thread at a time.
  static SteadySpan span;
  const char* tz = std::getenv("TZ");
  // A changed TZ empties the span, as its offset belongs to the former zone.
  if (tz ? !span.zoned || span.zone != tz : span.zoned) {
    span = {tz != nullptr, tz ? tz : "", 0, -1, 0};
  }
  // Stepped up to the reach of `wall`, while the offset stays.
  const auto reaches = [&] {
    if (span.to < span.from) return false;
    // Steps only while the span's end lies within 14 hours of `wall`. From farther away the span
    // is not walked there; the looks below start a new one. With the end at 1020000 and `wall` at
    // 1000000, one step of 50400 takes it to 1070400, past the 1050400 needed.
    while (wall + kReach > span.to && span.to >= wall - kReach) {
      // The steps taken before a change of offset remain, as they were each found steady.
      if (OffsetAt(span.to + kReach) != span.offset) return false;
      span.to += kReach;
    }
    while (wall - kReach < span.from && span.from <= wall + kReach) {
      if (OffsetAt(span.from - kReach) != span.offset) return false;
      span.from -= kReach;
    }
    // The whole reach around `wall` must lie inside, or a change near it could be missed.
    return wall - kReach >= span.from && wall + kReach <= span.to;
  };
  if (reaches()) {
    found[0] = wall - span.offset;
    return 1;
  }
  std::int64_t candidates[] = {OffsetAt(wall - kReach), OffsetAt(wall), OffsetAt(wall + kReach)};
  if (candidates[0] == candidates[1] && candidates[1] == candidates[2]) {
    // Replaces the old span, even one that ended at a change of offset, so that the next times in
    // order profit.
    span.from = wall - kReach;
    span.to = wall + kReach;
    span.offset = candidates[0];
    found[0] = wall - candidates[0];  // no change of offset near it
    return 1;
  }
  std::size_t count = 0;
  for (std::int64_t offset : candidates) {
    const std::int64_t t = wall - offset;
    // Say clocks go from +1 to +2 hours at 01:00 UTC. For 02:30, +1 gives 01:30 UTC, where +2
    // holds, and +2 gives 00:30 UTC, where +1 holds: none is kept. When they go back from +2 to +1
    // at 01:00 UTC, 00:30 and 01:30 UTC both agree. The search in `found` keeps equal candidates
    // from counting twice.
    if (OffsetAt(t) == offset && std::find(found, found + count, t) == found + count) {
      found[count++] = t;
    }
  }
  // Three at most: sorted by hand.
  for (std::size_t i = 1; i < count; ++i) {
    for (std::size_t k = i; k > 0 && found[k] < found[k - 1]; --k) std::swap(found[k], found[k - 1]);
  }
  return count;
}

std::string Trim(std::string_view text) {
  // A carriage return goes only at the end, where lines ending in CRLF leave one.
  std::size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t' || text[b - 1] == '\r')) --b;
  return std::string(text.substr(a, b - a));
}

std::string Lower(std::string text) {
  // The cast matters: tolower is undefined for negative values, which bytes above 127 are where
  // char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Returns the empty text for an interval the database can hold, else the reason it cannot.
// 2147483647 is the last second accepted.
std::string IntervalFault(const Interval& interval) {
  const auto inRange = [](std::int64_t t) { return t >= 0 && t <= INT32_MAX; };
  if (!inRange(interval.start) || (interval.end && !inRange(*interval.end))) {
    return "a time before 1970 or after 2038-01-19 03:14:07 UTC, which the database cannot hold";
  }
  // An end equal to the start passes: an interval of no length is no fault.
  if (interval.end && *interval.end < interval.start) return "the end lies before the start";
  if (interval.project.size() > archive::kMaxTextLength) {
    return "a project name longer than 65535 bytes";
  }
  if (interval.comment.size() > archive::kMaxTextLength) {
    return "a comment longer than 65535 bytes";
  }
  return "";
}

namespace {

// Tags and an annotation as project and comment.
void NameFromTags(const std::vector<std::string>& tags, const std::string& annotation,
                  TagMode mode, Interval& interval) {
  // For the tags a, b, c and the annotation x, kAllTags gives the project "a b c" and the comment
  // "x"; otherwise the project is "a" and the comment "b, c; x". The project is appended to in the
  // first case, so it must come in empty.
  std::string rest;
  if (mode == TagMode::kAllTags) {
    for (const std::string& tag : tags) {
      interval.project += (interval.project.empty() ? "" : " ") + tag;
    }
  } else {
    if (!tags.empty()) interval.project = tags.front();
    for (std::size_t i = 1; i < tags.size(); ++i) rest += (rest.empty() ? "" : ", ") + tags[i];
  }
  interval.comment = rest;
  if (!annotation.empty()) interval.comment += (rest.empty() ? "" : "; ") + annotation;
}

// A failure: false where a step's success is asked, the result where the
// parse ends.
struct Failed {
  SourceResult result;
  // Not explicit, since `return Fail(...)` in a function returning bool relies on the conversion.
  operator bool() const { return false; }
};

struct Collector {
  SourceResult result;
  // A reference: the name must outlive the collector.
  const std::string& name;
  const IntervalSink* take = nullptr;
  // Records the error and drops what was collected; intervals already given to `take` cannot be
  // called back. The error is in both the member and the returned copy, so a caller that only sees
  // false can return `c.result`.
  Failed Fail(const std::string& where, const std::string& message) {
    result.intervals.clear();
    result.error = name + ":" + where + ": " + message;
    return {result};
  }
  bool Add(Interval interval) {
    // Checked before it is handed on, so a sink sees no interval that the database cannot hold.
    const std::string fault = IntervalFault(interval);
    if (!fault.empty()) return Fail(interval.where, fault);
    if (take) {
      (*take)(std::move(interval));
    } else {
      result.intervals.push_back(std::move(interval));
    }
    return true;
  }
  bool Time(const std::string& where, std::string_view text, std::int64_t& time) {
    std::string error, note;
    if (!ParseIsoTime(text, time, error, note)) return Fail(where, error);
    // A note does not stop the parse; it goes along with the result.
    if (!note.empty()) result.notes.push_back(name + ":" + where + ": " + note);
    return true;
  }
};

std::string LineName(std::size_t line) { return "line " + std::to_string(line); }

// The line on which each element of the top-level JSON array starts, so
// that a fault in one is named by its place in the file.
std::vector<std::size_t> ElementLines(std::string_view text) {
  std::vector<std::size_t> lines;
  std::size_t line = 1;
  int depth = 0;
  bool inString = false, expectElement = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') ++line;
    if (inString) {
      if (c == '\\') {
        // Skips the escaped character, so that \" does not end the string.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    // Looked at before the element's own bracket raises the depth. The test for ']' keeps an empty
    // array from counting as one element.
    if (expectElement && depth == 1 && c != ']') {
      lines.push_back(line);
      expectElement = false;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth == 1) expectElement = true;
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (c == ',' && depth == 1) {
      expectElement = true;
    }
  }
  return lines;
}

// The JSON text parsed, or an error naming the line of the fault.
bool ParseJson(std::string_view text, Collector& c, nlohmann::json& json) {
  try {
    json = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // The parser counts bytes from 1: a fault at byte 5 has four bytes before it, whose line feeds
    // give the line. The bound keeps a fault reported past the end within the text.
    const std::size_t at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    const std::size_t line = 1 + std::count(text.begin(), text.begin() + at, '\n');
    return c.Fail(LineName(line), "not valid JSON (byte " + std::to_string(e.byte) + ")");
  } catch (const nlohmann::json::exception&) {
    // A number beyond what a double holds, say: nowhere named.
    return c.Fail(LineName(1), "not valid JSON (a number out of range)");
  }
  if (!json.is_array()) return c.Fail(LineName(1), "not a JSON array");
  return true;
}

// On success `i` is left just past the closing quote. Without one, `ok` stays false and `i` is at
// the end.
std::string Quoted(std::string_view text, std::size_t& i, bool& ok) {
  // At the opening quote; backslash escapes a character.
  std::string out;
  ok = false;
  for (++i; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      // The backslash is dropped and the next character taken as it is: \" gives a quote, and \n
      // gives the letter n.
      out += text[++i];
    } else if (text[i] == '"') {
      ++i;
      ok = true;
      return out;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

bool ParseIsoTime(std::string_view text, std::int64_t& time, std::string& error,
                  std::string& note) {
  // The seconds stay 0 for a time written without them.
  int year, month, day, hour, minute, second = 0;
  std::size_t p;
  // Made only for a message: most times have none.
  const auto shown = [&] { return "'" + std::string(text) + "'"; };
  // "2016-01-02T03:04" has 16 characters too, but no T at index 8, so it falls to the form with
  // dashes.
  if (text.size() == 16 && text[8] == 'T' && text[15] == 'Z' && ReadDigits(text, 0, 4, year) &&
      ReadDigits(text, 4, 2, month) && ReadDigits(text, 6, 2, day) && ReadDigits(text, 9, 2, hour) &&
      ReadDigits(text, 11, 2, minute) && ReadDigits(text, 13, 2, second)) {
    // Leaves the Z to be read as the zone below.
    p = 15;
  } else {
    if (!(text.size() >= 16 && ReadDigits(text, 0, 4, year) && text[4] == '-' &&
          ReadDigits(text, 5, 2, month) && text[7] == '-' && ReadDigits(text, 8, 2, day) &&
          (text[10] == 'T' || text[10] == ' ') && ReadDigits(text, 11, 2, hour) && text[13] == ':' &&
          ReadDigits(text, 14, 2, minute))) {
      error = shown() + " is no ISO 8601 date and time (YYYY-MM-DDTHH:MM:SS)";
      return false;
    }
    p = 16;
    if (p < text.size() && text[p] == ':') {
      if (!ReadDigits(text, p + 1, 2, second)) {
        error = shown() + " has no seconds after its second ':'";
        return false;
      }
      // Past the colon and two digits; whatever follows must be a zone, so fractions of a second
      // are refused there.
      p += 3;
    }
  }
  if (!IsCivilDate(year, month, day) || hour > 23 || minute > 59 || second > 59) {
    error = shown() + " is no date and time of the calendar";
    return false;
  }
  const std::string_view zone = text.substr(p);
  // The fields counted as if in UTC: 1970-01-02 01:00:00 is 86400 + 3600 = 90000.
  const std::int64_t wall =
      DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  if (zone == "Z" || zone == "z") {
    time = wall;
    return true;
  }
  if (zone.empty()) {
    std::int64_t instances[3];
    const std::size_t count = LocalInstances(wall, instances);
    if (count == 0) {
      error = shown() + " does not exist in local time (the clocks skip it)";
      return false;
    }
    // The instances are in time order, so this is the earlier one.
    time = instances[0];
    if (count > 1) {
      note = shown() + " occurs twice in local time; the first (before the clocks went back) "
             "was taken";
    }
    return true;
  }
  int zh = 0, zm = 0;
  // The zone is not empty here, so its first character can be read.
  const bool signOk = zone[0] == '+' || zone[0] == '-';
  // Accepts +05:30, +0530 and +05; the last leaves the minutes at 0. The length is tested before
  // the characters it allows to be read.
  const bool form = signOk && ((zone.size() == 6 && zone[3] == ':' && ReadDigits(zone, 1, 2, zh) &&
                                ReadDigits(zone, 4, 2, zm)) ||
                               (zone.size() == 5 && ReadDigits(zone, 1, 2, zh) && ReadDigits(zone, 3, 2, zm)) ||
                               (zone.size() == 3 && ReadDigits(zone, 1, 2, zh)));
  if (!form || zh > 23 || zm > 59) {
    error = shown() + " has an offset that is not Z, +HH:MM or -HH:MM";
    return false;
  }
  // The sign covers hours and minutes alike. +05:30 is 19800, so 12:00 there is 06:30 UTC.
  const std::int64_t offset = (zh * 3600 + zm * 60) * (zone[0] == '-' ? -1 : 1);
  time = wall - offset;
  return true;
}

SourceResult ParseTimewarriorData(std::string_view text, const std::string& name, TagMode tags,
                                  const IntervalSink* take) {
  Collector c{{}, name, take};
  std::size_t lineNumber = 0;
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = Trim(text.substr(begin, end - begin));
    // After a last line without a line feed this lies past the end, which stops the loop.
    begin = end + 1;
    // Counted before blank lines are skipped, so messages name the line as an editor shows it.
    ++lineNumber;
    if (line.empty()) continue;
    const std::string where = LineName(lineNumber);
    if (!line.starts_with("inc ")) return c.Fail(where, "not an 'inc' line").result;
    Interval interval;
    interval.where = where;
    // Just past "inc "; from here `i` is shared by `word`, Quoted and the tag loop, each going on
    // where the last one stopped.
    std::size_t i = 4;
    const auto word = [&] {
      while (i < line.size() && line[i] == ' ') ++i;
      const std::size_t from = i;
      while (i < line.size() && line[i] != ' ') ++i;
      return line.substr(from, i - from);
    };
    if (!c.Time(where, word(), interval.start)) return c.result;
    std::string next = word();
    // Without the dash the interval has no end and counts as still running.
    if (next == "-") {
      std::int64_t stop;
      if (!c.Time(where, word(), stop)) return c.result;
      interval.end = stop;
      next = word();
    }
    std::vector<std::string> tagList;
    std::string annotation;
    if (next == "#") {
      // Tags up to a lone '#', then the annotation in quotes.
      for (;;) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) break;
        // A quoted tag may hold spaces, and a quoted "#" is a tag, not the mark before the
        // annotation. In # work "deep focus" # "call" the tags are work and deep focus, the
        // annotation is call.
        if (line[i] == '"') {
          bool ok;
          tagList.push_back(Quoted(line, i, ok));
          if (!ok) return c.Fail(where, "a tag without its closing quote").result;
          continue;
        }
        std::string tag = word();
        if (tag == "#") {
          while (i < line.size() && line[i] == ' ') ++i;
          if (i < line.size() && line[i] == '"') {
            bool ok;
            annotation = Quoted(line, i, ok);
            if (!ok) return c.Fail(where, "an annotation without its closing quote").result;
          } else {
            // An annotation without quotes is the rest of the line, spaces within it included.
            annotation = Trim(std::string_view(line).substr(i));
          }
          break;
        }
        tagList.push_back(std::move(tag));
      }
    } else if (!next.empty()) {
      return c.Fail(where, "'" + next + "' where '-' or '#' belongs").result;
    }
    NameFromTags(tagList, annotation, tags, interval);
    if (!c.Add(std::move(interval))) return c.result;
  }
  return c.result;
}

SourceResult ParseTimewarriorExport(std::string_view text, const std::string& name, TagMode tags,
                                    const IntervalSink* take) {
  Collector c{{}, name, take};
  nlohmann::json json;
  if (!ParseJson(text, c, json)) return c.result;
  const std::vector<std::size_t> lines = ElementLines(text);
  for (std::size_t k = 0; k < json.size(); ++k) {
    const nlohmann::json& e = json[k];
    // ElementLines and the parsed array run in step, so index k names the same element in both.
    const std::string where = LineName(k < lines.size() ? lines[k] : 1);
    // The key must be known to exist before [] is used on a constant JSON object, and its type
    // before get, which throws on another.
    if (!e.is_object() || !e.contains("start") || !e["start"].is_string()) {
      return c.Fail(where, "an interval without a \"start\" text").result;
    }
    Interval interval;
    interval.where = where;
    if (!c.Time(where, e["start"].get<std::string>(), interval.start)) return c.result;
    // No "end" means that the interval is still running.
    if (e.contains("end")) {
      if (!e["end"].is_string()) return c.Fail(where, "an \"end\" that is no text").result;
      std::int64_t stop;
      if (!c.Time(where, e["end"].get<std::string>(), stop)) return c.result;
      interval.end = stop;
    }
    std::vector<std::string> tagList;
    if (e.contains("tags")) {
      if (!e["tags"].is_array()) return c.Fail(where, "\"tags\" that are no list").result;
      for (const nlohmann::json& tag : e["tags"]) {
        if (!tag.is_string()) return c.Fail(where, "a tag that is no text").result;
        tagList.push_back(tag.get<std::string>());
      }
    }
    std::string annotation;
    if (e.contains("annotation")) {
      if (!e["annotation"].is_string()) {
        return c.Fail(where, "an \"annotation\" that is no text").result;
      }
      annotation = e["annotation"].get<std::string>();
    }
    NameFromTags(tagList, annotation, tags, interval);
    if (!c.Add(std::move(interval))) return c.result;
  }
  return c.result;
}

SourceResult ParseWatsonFrames(std::string_view text, const std::string& name, TagMode tags,
                               const IntervalSink* take) {
  Collector c{{}, name, take};
  nlohmann::json json;
  if (!ParseJson(text, c, json)) return c.result;
  const std::vector<std::size_t> lines = ElementLines(text);
  for (std::size_t k = 0; k < json.size(); ++k) {
    const nlohmann::json& f = json[k];
    const std::string where = LineName(k < lines.size() ? lines[k] : 1);
    // [start, stop, project, id, tags, updated]
    if (!f.is_array() || f.size() < 3 || !f[0].is_number_integer() ||
        !f[1].is_number_integer() || !f[2].is_string() ||
        (f.size() > 4 && !f[4].is_array() && !f[4].is_null())) {
      return c.Fail(where, "a frame that is not [start, stop, project, id, tags, updated]")
          .result;
    }
    Interval interval;
    interval.where = where;
    // Already seconds since 1970, so no time is parsed; Add still checks the range.
    interval.start = f[0].get<std::int64_t>();
    interval.end = f[1].get<std::int64_t>();
    // The project goes in as the first tag. With "work" and the tags a and b, kAllTags gives the
    // project "work a b"; otherwise it is "work", with the comment "a, b".
    std::vector<std::string> tagList{f[2].get<std::string>()};
    // Frames of three or four fields and null tags are accepted and leave the project alone.
    if (f.size() > 4 && f[4].is_array()) {
      for (const nlohmann::json& tag : f[4]) {
        if (!tag.is_string()) return c.Fail(where, "a tag that is no text").result;
        tagList.push_back(tag.get<std::string>());
      }
    }
    NameFromTags(tagList, "", tags, interval);
    if (!c.Add(std::move(interval))) return c.result;
  }
  return c.result;
}

SourceResult ParseCsv(std::string_view text, const std::string& name, const IntervalSink* take) {
  Collector c{{}, name, take};
  // A UTF-8 byte order mark would otherwise stick to the first header cell, and its column would
  // not be recognised.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // RFC 4180 rows: quoted cells may hold commas, quotes (doubled) and line
  // ends; each row is named by the line it starts on.
  std::vector<std::pair<std::size_t, std::vector<std::string>>> rows;
  std::size_t line = 1, i = 0;
  while (i < text.size()) {
    const std::size_t rowLine = line;
    std::vector<std::string> cells(1);
    // `wasQuoted` stays set after the closing quote until the next cell. It tells an empty quoted
    // cell from nothing at all, and finds text that follows the quote.
    bool quoted = false, wasQuoted = false;
    for (; i < text.size(); ++i) {
      const char ch = text[i];
      if (quoted) {
        if (ch == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            // Two quotes inside a quoted cell stand for one: "a""b" is read as a"b.
            cells.back() += '"';
            ++i;
          } else {
            quoted = false;
          }
        } else {
          // Line ends inside quotes count too, or the rows after them would be named wrongly.
          if (ch == '\n') ++line;
          cells.back() += ch;
        }
      } else if (ch == '"' && cells.back().empty() && !wasQuoted) {
        // A quote opens a quoted cell only at its start; later in an unquoted cell it is kept as
        // text.
        quoted = wasQuoted = true;
      } else if (ch == ',') {
        cells.emplace_back();
        wasQuoted = false;
      } else if (ch == '\n') {
        ++line;
        ++i;
        break;
      } else if (ch != '\r') {
        if (wasQuoted) return c.Fail(LineName(line), "text after a closing quote").result;
        cells.back() += ch;
      }
    }
    // Named by the row's first line, since `line` has by now run to the end of the text.
    if (quoted) return c.Fail(LineName(rowLine), "a quoted cell that never ends").result;
    // A row holding just "" has one empty cell as well, but is kept because it was quoted.
    if (cells.size() == 1 && cells[0].empty() && !wasQuoted) continue;  // a blank line
    rows.push_back({rowLine, std::move(cells)});
  }
  if (rows.empty()) return c.Fail(LineName(1), "no header line").result;
  int start = -1, end = -1, project = -1, comment = -1;
  const std::vector<std::string>& header = rows[0].second;
  for (std::size_t k = 0; k < header.size(); ++k) {
    const std::string cell = Lower(Trim(header[k]));
    int* column = cell == "start"     ? &start
                  : cell == "end"     ? &end
                  : cell == "project" ? &project
                  : cell == "comment" ? &comment
                                      : nullptr;
    // Columns may come in any order and others are ignored; of two with the same name the last
    // counts.
    if (column) *column = static_cast<int>(k);
  }
  if (start < 0 || end < 0 || project < 0) {
    return c.Fail(LineName(rows[0].first), "the header names no start, end and project columns")
        .result;
  }
  // Our own export guards cells against spreadsheets; the guard comes off.
  const auto unguard = [](std::string cell) {
    // '=x becomes =x, while 'tis keeps its quote, since t starts no formula.
    if (cell.size() >= 2 && cell[0] == '\'' &&
        kCsvFormulaStarts.find(cell[1]) != std::string_view::npos) {
      cell.erase(0, 1);
    }
    return cell;
  };
  // The rows were split beforehand, so a fault in the quoting is found before an interval reaches
  // `take`.
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const auto& [rowLine, cells] = rows[r];
    const std::string where = LineName(rowLine);
    // Equal counts also make the header's column indexes valid for this row.
    if (cells.size() != header.size()) {
      return c.Fail(where, std::to_string(cells.size()) + " cells where the header has " +
                               std::to_string(header.size()))
          .result;
    }
    Interval interval;
    interval.where = where;
    if (!c.Time(where, Trim(cells[start]), interval.start)) return c.result;
    const std::string stop = Trim(cells[end]);
    // An empty end cell means that the interval is still running.
    if (!stop.empty()) {
      std::int64_t t;
      if (!c.Time(where, stop, t)) return c.result;
      interval.end = t;
    }
    // Unlike the times, the texts keep the spaces around them.
    interval.project = unguard(cells[project]);
    if (comment >= 0) interval.comment = unguard(cells[comment]);
    if (!c.Add(std::move(interval))) return c.result;
  }
  return c.result;
}

}  // namespace hr::dbtool
