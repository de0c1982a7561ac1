// What the three report writers share: the duration and CSV field texts,
// the range heading line and the report's line ends.
//
// A report is plain text whose line ends are CR LF; project names and
// comments go out in UTF-8, read from the stored bytes with TextAsUtf8
// before the writers see them. The writers write to any output stream, so a
// caller chooses the file and a test needs none. Stored texts reach a
// report's bytes only through AppendText, AppendColumn and the CSV field
// functions (text and CSV) and JsonText (JSON).
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "reports/report_request.h"

namespace hr {

// The text of a duration. The text form is 11 characters wide below 10000
// hours; the CSV form has no fill. Independent of the C locale, so a decimal
// point stays a point wherever the program runs.
std::string FormatDuration(std::int32_t seconds, DurationFormat durationFormat, ReportFormat form);

// The text in double quotes with every double quote inside doubled; the
// whole text, however long.
std::string QuoteCsvField(std::string_view text);

// The same appended to `line`.
void AppendCsvField(std::string& line, std::string_view text);

// "Starting MM/DD/YY, Ending MM/DD/YY" for the request's dates.
std::string RangeHeading(const ReportRequest& request);
// The same in double quotes, the first field of a summary's CSV line.
std::string QuotedRangeHeading(const ReportRequest& request);

// Durations are signed 32-bit seconds and add up as such: wrapping instead of
// overflowing when stored times are far apart.
inline std::int32_t AddSeconds(std::int32_t a, std::int64_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint64_t>(b));
}

// Writes one line and its CR LF line end.
inline void WriteLine(std::ostream& out, std::string_view line) {
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.write("\r\n", 2);
}

// A report's bytes on their way to the stream, handed on a mebibyte at a
// time: a long report costs a few dozen writes, not thousands.
class ReportOut {
 public:
  static constexpr std::size_t kSize = std::size_t{1} << 20;
  explicit ReportOut(std::ostream& out) : out_(out) { buffer_.reserve(kSize); }
  ~ReportOut() { Flush(); }
  ReportOut(const ReportOut&) = delete;
  ReportOut& operator=(const ReportOut&) = delete;

  void Append(std::string_view bytes) {
    if (!held_ && buffer_.size() + bytes.size() > kSize) {
      Flush();
      if (bytes.size() > kSize) {
        out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return;
      }
    }
    buffer_.append(bytes);
  }
  // From Hold on nothing is written, however much is appended, until
  // Release; Drop takes back what was appended since.
  void Hold() {
    held_ = true;
    mark_ = buffer_.size();
  }
  void Release() { held_ = false; }
  void Drop() {
    buffer_.resize(mark_);
    held_ = false;
  }
  void Flush() {
    if (held_ || buffer_.empty()) return;
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }

 private:
  std::ostream& out_;
  std::string buffer_;
  bool held_ = false;
  std::size_t mark_ = 0;
};

inline void WriteLine(ReportOut& out, std::string_view line) {
  out.Append(line);
  out.Append("\r\n");
}

// The local date and time of day of punch times. localtime_r and the date's
// texts are worked out once per day, not per punch: a report's punches come
// a few a day. A day whose offset from UTC changes is worked out per punch.
class LocalClock {
 public:
  void Set(std::int32_t time) {
    if (time < from_ || time >= to_) {
      Load(time);
    } else if (wholeDay_) {
      SetTimeOfDay(static_cast<int>(time - from_));
    }  // else the one second already loaded
  }
  int Hour() const { return hour_; }
  int Minute() const { return minute_; }
  int Second() const { return second_; }
  // MM/DD/YY, as DateText writes it.
  const std::string& Date() const { return date_; }
  // YYYY-MM-DD and the offset from UTC, +HH:MM.
  const std::string& IsoDate() const { return isoDate_; }
  const std::string& Zone() const { return zone_; }

 private:
  void Load(std::int32_t time);
  void SetTimeOfDay(int seconds) {
    hour_ = seconds / 3600;
    minute_ = seconds / 60 % 60;
    second_ = seconds % 60;
  }

  std::int64_t from_ = 1, to_ = 0;  // the span the texts hold for
  bool wholeDay_ = false;           // from_ is the day's midnight, not a punch
  int hour_ = 0, minute_ = 0, second_ = 0;
  std::string date_, isoDate_, zone_;
};

// The time of day as FormatTime writes it with seconds.
void AppendTimeOfDay(std::string& line, const LocalClock& clock, bool use24Hour,
                     bool blankBeforeSuffix);
// "2026-03-01T09:00:00-05:00", as IsoTimeText writes it.
void AppendIsoTime(std::string& line, const LocalClock& clock);

// A stored text as a JSON string, quoted and escaped.
std::string JsonText(std::string_view stored);

// JsonText of texts that come again and again (project names), each worked
// out once; never more than a few thousand are kept.
class JsonTextCache {
 public:
  const std::string& Of(std::string_view stored);

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> texts_;
};

// A stored text appended whole to `line`.
inline void AppendText(std::string& line, std::string_view text) { line.append(text); }

// The UTF-8 text cut to `width` characters or filled with spaces to `width`
// characters, appended to `line`.
void AppendColumn(std::string& line, std::string_view text, std::size_t width);

}  // namespace hr
