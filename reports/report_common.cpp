/*
 * Turns durations, dates, times and stored names into the exact bytes a report line holds. Most
 * functions here are stateless and either return a string or append to the caller's line, so a
 * writer can build a whole line in one buffer. The two that keep state are the clock, which holds
 * the texts of the day last loaded, and the JSON cache, which holds escaped names. The time-of-day
 * and ISO functions only read the clock, so it must be set to the punch's time before they are
 * called.
 */
#include "reports/report_common.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "database/time_text.h"
#include "reports/detailed_json.h"

namespace hr {

namespace {

// Two decimals, rounded to nearest as printf's %.2f does, but never with the
// locale's decimal comma: a report must read the same in every locale.
std::string FixedTwo(double value) {
  // Ample for the hours of a 32-bit count of seconds, at most six digits before the point, so the
  // conversion's error code is not looked at.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string FormatDuration(std::int32_t seconds, DurationFormat durationFormat, ReportFormat form) {
  const long hours = seconds / 3600;
  const int minutes = (seconds / 60) % 60;
  const int secs = seconds % 60;
  char buffer[64];
  if (durationFormat == DurationFormat::kHoursMinutesSeconds && seconds >= 0) {
    // What the printf forms below write, without printf: a report writes
    // one per session.
    char* end = buffer + sizeof buffer;
    // The digits come out lowest first, so the text is built backwards from the buffer's end:
    // seconds, minutes, hours, then the fill. For 3725 in text form that gives "1:02:05" behind
    // four blanks.
    char* p = end;
    const auto put = [&](long value, int digits) {
      // The body runs at least once, so zero still gives a digit; `digits` is a minimum, and a
      // larger value takes as many as it needs.
      do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
      } while (--digits > 0 || value > 0);
    };
    const bool text = form == ReportFormat::kText;
    put(secs, text ? 2 : 1);
    *--p = ':';
    put(minutes, text ? 2 : 1);
    *--p = ':';
    put(hours, 1);
    if (text) {
      while (end - p < 10) *--p = ' ';
      *--p = ' ';
    }
    return std::string(p, end);
  }
  if (durationFormat == DurationFormat::kHoursMinutesSeconds) {
    std::snprintf(buffer, sizeof buffer,
                  form == ReportFormat::kText ? " %4ld:%02d:%02d" : "%ld:%d:%d", hours, minutes,
                  secs);
    return buffer;
  }
  constexpr double kPerSixty = 1.0 / 60.0;
  const std::string value = FixedTwo((secs * kPerSixty + minutes) * kPerSixty + hours);
  if (form == ReportFormat::kCsv) return value;
  std::string text = " ";
  // 5400 seconds give "1.50", filled to seven characters; with the blank before and three after,
  // the field is 11 wide like the clock form.
  if (value.size() < 7) text.append(7 - value.size(), ' ');
  text += value;
  text += "   ";
  return text;
}

std::string QuoteCsvField(std::string_view text) {
  std::string field;
  field.reserve(text.size() + 2);
  AppendCsvField(field, text);
  return field;
}

void AppendCsvField(std::string& line, std::string_view text) {
  line += '"';
  for (char c : text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

std::string RangeHeading(const ReportRequest& request) {
  return "Starting " + DateText(request.start) + ", Ending " + DateText(request.end);
}

std::string QuotedRangeHeading(const ReportRequest& request) {
  std::string field = "\"";
  field += RangeHeading(request);
  field += '"';
  return field;
}

void LocalClock::Load(std::int32_t time) {
  // Takes 64 bits because the midnight worked out below can lie before the earliest 32-bit time.
  const auto local = [](std::int64_t t) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return tm;
  };
  const std::tm tm = local(time);
  char text[64];
  std::strftime(text, sizeof text, "%m/%d/%y", &tm);
  date_ = text;
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  isoDate_ = text;
  const long offset = tm.tm_gmtoff;
  // The sign is split off first, so an offset of -1800 seconds gives "-00:30" and keeps its minus
  // though the hours are zero.
  const int minutes = static_cast<int>((offset < 0 ? -offset : offset) / 60);
  std::snprintf(text, sizeof text, "%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  zone_ = text;
  hour_ = tm.tm_hour;
  minute_ = tm.tm_min;
  second_ = tm.tm_sec;
  // The day's span, where its first and last second keep the date and the
  // offset; else only this second.
  from_ = time;
  to_ = from_ + 1;
  wholeDay_ = false;
  // A leap second, 60, would put the computed midnight one second off, so it keeps the one-second
  // span.
  if (tm.tm_sec > 59) return;
  const std::int64_t dayStart = std::int64_t{time} - (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec);
  const std::tm first = local(dayStart), last = local(dayStart + 86399);
  // On a day when clocks change the two offsets differ, and seconds since midnight would no longer
  // give the hour; such a day is loaded again for each new second.
  if (first.tm_gmtoff == offset && last.tm_gmtoff == offset && first.tm_mday == tm.tm_mday &&
      last.tm_mday == tm.tm_mday && first.tm_hour == 0 && last.tm_hour == 23) {
    from_ = dayStart;
    to_ = dayStart + 86400;
    wholeDay_ = true;
  }
}

namespace {

void AppendTwo(std::string& line, int value) {
  line += static_cast<char>('0' + value / 10);
  line += static_cast<char>('0' + value % 10);
}

}  // namespace

void AppendTimeOfDay(std::string& line, const LocalClock& clock, bool use24Hour,
                     bool blankBeforeSuffix) {
  const int hour = clock.Hour();
  if (use24Hour) {
    AppendTwo(line, hour);
  } else {
    // Hours 0 and 12 both show as 12, and 13 as 1, with no leading zero.
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    if (twelve >= 10) line += '1';
    line += static_cast<char>('0' + twelve % 10);
  }
  line += ':';
  AppendTwo(line, clock.Minute());
  line += ':';
  AppendTwo(line, clock.Second());
  if (use24Hour) return;
  if (blankBeforeSuffix) line += ' ';
  line += hour < 12 ? 'a' : 'p';
}

void AppendIsoTime(std::string& line, const LocalClock& clock) {
  line += clock.IsoDate();
  line += 'T';
  AppendTwo(line, clock.Hour());
  line += ':';
  AppendTwo(line, clock.Minute());
  line += ':';
  AppendTwo(line, clock.Second());
  line += clock.Zone();
}

std::string JsonText(std::string_view stored) {
  if (stored.empty()) return "\"\"";
  // Converted first because dump throws on bytes that are not valid UTF-8.
  return nlohmann::json(TextAsUtf8(stored)).dump();
}

const std::string& JsonTextCache::Of(std::string_view stored) {
  auto found = texts_.find(stored);
  if (found != texts_.end()) return found->second;
  // Emptying the whole map bounds its memory, but it also ends every reference handed out earlier:
  // use the result before the next call.
  if (texts_.size() >= 4096) texts_.clear();
  return texts_.emplace(std::string(stored), JsonText(stored)).first->second;
}

void AppendColumn(std::string& line, std::string_view text, std::size_t width) {
  // Counted in characters of the UTF-8 text, so columns stay aligned.
  std::size_t bytes = 0;
  std::size_t characters = 0;
  for (; bytes < text.size() && characters < width; ++characters) {
    // Steps over one lead byte and its continuation bytes, so a character is never cut in half. A
    // two-byte "é" at width 3 counts as one and gets two blanks.
    do {
      ++bytes;
    } while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80);
  }
  line.append(text.substr(0, bytes));
  line.append(width - characters, ' ');
}

}  // namespace hr
