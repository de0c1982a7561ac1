// iCalendar's content lines from its bytes, unfolded as libical's parser
// unfolds them: a physical line that begins with a blank or a tab goes on
// the line before it without that character (never the file's first
// line), a line ends at LF with a CR before it dropped, and trailing
// white space goes except for a line's first character. libical made one
// allocation per line for this, a tenth of a large import.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace hr::dbtool {

class IcalLines {
 public:
  // Up to `size` further bytes into `buffer`: 0 at the end, -1 on a read
  // error.
  using Fill = std::function<long(char* buffer, std::size_t size)>;
  explicit IcalLines(Fill fill) : fill_(std::move(fill)) {}

  // The next line, unfolded; false after the last or on a read error.
  bool Next(std::string& line);
  bool Failed() const { return failed_; }

 private:
  bool Physical(std::string& line);
  bool Refill();

  Fill fill_;
  std::vector<char> buffer_ = std::vector<char>(std::size_t{1} << 16);
  std::size_t at_ = 0, length_ = 0;
  bool ended_ = false, failed_ = false, first_ = true, pending_ = false;
  bool holdsNul_ = false;  // the piece in the buffer
  std::string next_;  // the physical line read ahead
};

}  // namespace hr::dbtool
