// Intervals held compactly, for an import of millions: a row of times and
// numbers per interval, each distinct text kept once in a pool. A million
// intervals take some 30 MB, where a string per text and interval took
// ten times that; rows are sorted and compared by number, never by text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbtool/intervals.h"

namespace hr::dbtool {

// Texts kept once each, named by a number in the order they came. The
// bytes lie in blocks that never move, so a view of one stays valid.
class TextPool {
 public:
  TextPool();
  // The number of `text`, the same for the same bytes.
  std::uint32_t Intern(std::string_view text);
  std::string_view Text(std::uint32_t id) const { return texts_[id]; }
  std::size_t Count() const { return texts_.size(); }

 private:
  std::string_view Keep(std::string_view text);
  void Grow();

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t blockLeft_ = 0;
  char* blockAt_ = nullptr;
  std::vector<std::string_view> texts_;
  std::vector<std::uint32_t> hashes_;  // of each text, for the table
  std::vector<std::uint32_t> slots_;   // open addressing: id + 1, 0 when free
};

// One interval of a table: its times, its texts by number, and the place
// it came from as a text and a number ("line " and 12).
struct IntervalRow {
  static constexpr std::uint32_t kNoNumber = UINT32_MAX;
  std::int32_t start = 0;
  std::int32_t end = 0;  // only when !running
  std::uint32_t project = 0;
  std::uint32_t comment = 0;
  std::uint32_t place = 0;
  std::uint32_t placeNumber = kNoNumber;
  bool running = false;
  bool existing = false;  // a session of the database, not of the source
};

class IntervalTable {
 public:
  // The empty text is number 0.
  static constexpr std::uint32_t kEmpty = 0;
  IntervalTable() { texts_.Intern(""); }

  // Adds an interval whose times IntervalFault accepted, its texts
  // cleaned as every text from outside is (each distinct text once).
  void AddIncoming(Interval&& interval);
  // Adds a session of the database, its project as stored (a number of
  // Texts()); `place` names the database.
  void AddExisting(std::int32_t start, std::int32_t end, bool running, std::uint32_t project,
                   std::uint32_t place);

  std::vector<IntervalRow>& Rows() { return rows_; }
  const std::vector<IntervalRow>& Rows() const { return rows_; }
  TextPool& Texts() { return texts_; }
  const TextPool& Texts() const { return texts_; }

  // "2016-01.data:line 12", the database's name.
  std::string Place(const IntervalRow& row) const;
  // The row as an Interval, for the messages that show one.
  Interval Expanded(const IntervalRow& row) const;

 private:
  std::uint32_t Cleaned(std::string_view text);
  std::uint32_t PlaceOf(const std::string& where, std::uint32_t& number);

  TextPool texts_;
  std::vector<IntervalRow> rows_;
  std::vector<std::uint32_t> cleaned_;  // by a text's number, its cleaned one's + 1
  std::string lastPlace_;
  std::uint32_t lastPlaceId_ = 0;
};

}  // namespace hr::dbtool
