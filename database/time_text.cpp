/*
 * Turns stored punch times, in UTC seconds, into local date and clock text, and typed dates and
 * times back into such seconds. Formatting goes through the C library's broken-down local time, so
 * results depend on the process's time zone. Parsing takes two stages: the parse functions check
 * text and give plain numbers, then the punch-time functions combine them into one 32-bit value or
 * nothing.
 */
#include "database/time_text.h"

#include <cctype>
#include <climits>
#include <ctime>

namespace hr {

namespace {

std::tm LocalTm(std::int32_t time) {
  std::time_t t = time;
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

std::string Strftime(const std::tm& tm, const char* pattern) {
  char buffer[128];
  // When the result doesn't fit, strftime returns 0 and leaves the buffer unspecified, so taking
  // the length from n gives an empty string.
  std::size_t n = std::strftime(buffer, sizeof buffer, pattern, &tm);
  return std::string(buffer, n);
}

// atoi() as the typed fields are read: blanks and tabs, a sign, digits up to
// the first other character; no digits give 0. Saturates instead of
// overflowing.
long ReadNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // Stops accepting digits at nine, so the value stays below 1000000000 and fits even a 32-bit
    // long.
    if (value < 100000000) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

std::string DateText(std::int32_t time, const char* pattern) {
  return Strftime(LocalTm(time), pattern);
}

std::string FormatTime(std::int32_t time, bool withSeconds, bool use24Hour,
                       bool blankBeforeSuffix) {
  std::tm tm = LocalTm(time);
  if (use24Hour) return Strftime(tm, withSeconds ? "%H:%M:%S" : "%H:%M");
  std::string text = Strftime(tm, withSeconds ? "%I:%M:%S" : "%I:%M");
  if (!text.empty() && text.front() == '0') text.erase(0, 1);
  if (blankBeforeSuffix) text += ' ';
  text += tm.tm_hour < 12 ? 'a' : 'p';
  return text;
}

// The outputs are written only once every part has passed, so a failed parse leaves the caller's
// values alone.
bool ParseDate(std::string_view text, int& month, int& day, int& year) {
  if (text.size() < 5 || text.size() > 8) return false;
  std::size_t slash1 = text.find('/');
  if (slash1 == std::string_view::npos) return false;
  long m = ReadNumber(text.substr(0, slash1));
  if (m < 1 || m > 12) return false;
  std::string_view rest = text.substr(slash1 + 1);
  std::size_t slash2 = rest.find('/');
  if (slash2 == std::string_view::npos) return false;
  long d = ReadNumber(rest.substr(0, slash2));
  if (d < 1 || d > 31) return false;
  std::string_view yearText = rest.substr(slash2 + 1);
  if (yearText.size() != 2) return false;
  long y = ReadNumber(yearText);
  if (y < 1 || y > 99) return false;
  month = static_cast<int>(m);
  day = static_cast<int>(d);
  year = static_cast<int>(y);
  return true;
}

bool ParseTime(std::string_view text, int& hour, int& minute) {
  if (text.size() < 4 || text.size() > 6) return false;
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  long h = ReadNumber(text.substr(0, colon));
  if (h < 0 || h > 23) return false;
  std::string_view rest = text.substr(colon + 1);
  // Two minute digits and at most one suffix letter; a blank before the suffix, which FormatTime
  // can add, is refused.
  if (rest.size() != 2 && rest.size() != 3) return false;
  if (rest.size() == 3) {
    char suffix = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[2])));
    if (suffix == 'a') {
      if (h > 12) return false;
      // 12a is midnight, hour 0; below, 12p stays 12 and 1p to 11p become 13 to 23.
      if (h == 12) h = 0;
    } else if (suffix == 'p') {
      if (h != 12) h += 12;
      if (h > 24) return false;
    } else {
      return false;
    }
  }
  long m = ReadNumber(rest.substr(0, 2));
  if (m < 0 || m > 59) return false;
  hour = static_cast<int>(h);
  minute = static_cast<int>(m);
  return true;
}

int FullYear(int twoDigitYear) {
  // 70 becomes 1970 and 69 becomes 2069.
  return twoDigitYear >= 70 ? 1900 + twoDigitYear : 2000 + twoDigitYear;
}

std::optional<std::int32_t> MakePunchTime(int twoDigitYear, int month, int day, int hour,
                                          int minute, int second) {
  return MakePunchTimeOfYear(FullYear(twoDigitYear), month, day, hour, minute, second);
}

std::optional<std::int32_t> MakePunchTimeOfYear(int year, int month, int day, int hour, int minute,
                                                int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value makes mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  // Records hold signed 32-bit seconds, so times past January 2038 are refused, not wrapped; a
  // typed year 69 gives no value.
  if (t == static_cast<std::time_t>(-1) || t < INT32_MIN || t > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(t);
}

LocalParts ToLocal(std::int32_t time) {
  std::tm tm = LocalTm(time);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace hr
