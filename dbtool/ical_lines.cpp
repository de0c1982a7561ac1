/*
 * Refill fetches bytes, Physical cuts them at LF and Next joins continuations. A line is complete
 * only once its successor is seen, so Next keeps one physical line read ahead in next_ for the
 * following call. Next returns false at the end and on a read error alike; Failed() tells them
 * apart.
 */
#include "dbtool/ical_lines.h"

#include <cstring>

namespace hr::dbtool {

bool IcalLines::Refill() {
  if (ended_) return false;
  const long got = fill_(buffer_.data(), buffer_.size());
  if (got <= 0) {
    ended_ = true;
    failed_ = got < 0;
    return false;
  }
  at_ = 0;
  length_ = static_cast<std::size_t>(got);
  // One look per piece read, not one per line: files rarely hold a NUL.
  holdsNul_ = std::memchr(buffer_.data(), '\0', length_) != nullptr;
  return true;
}

bool IcalLines::Physical(std::string& line) {
  line.clear();
  bool any = false, nul = false;
  for (;;) {
    if (at_ == length_ && !Refill()) break;
    const char* from = buffer_.data() + at_;
    const std::size_t left = length_ - at_;
    const void* newline = std::memchr(from, '\n', left);
    const std::size_t n =
        newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - from) : left;
    line.append(from, n);
    any = true;
    // The flag covers the whole piece, so a line without a NUL may set it too; the cut below then
    // changes nothing.
    nul = nul || holdsNul_;
    at_ += n;
    if (newline) {
      ++at_;
      break;
    }
  }
  // Tested after the loop, as CR and LF may fall in different pieces.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // libical's lines are C strings: a NUL ends one.
  if (nul) line.resize(std::strlen(line.c_str()));
  return any;
}

bool IcalLines::Next(std::string& line) {
  if (first_) {
    first_ = false;
    pending_ = Physical(next_);
  }
  if (!pending_ || failed_) return false;
  line.swap(next_);
  pending_ = false;
  while (Physical(next_)) {
    if (next_.empty() || (next_[0] != ' ' && next_[0] != '\t')) {
      pending_ = true;
      break;
    }
    line.append(next_, 1, std::string::npos);
  }
  // An error while reading ahead drops the line in hand: its continuations may be lost.
  if (failed_) return false;
  const auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  };
  while (line.size() > 1 && space(line.back())) line.pop_back();
  return true;
}

}  // namespace hr::dbtool
