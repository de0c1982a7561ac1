// Reads the record area of a database file one whole record at a time and
// goes on behind damage; see the layout note in time_db_object.h.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "database/archive_format.h"
#include "database/time_db_object.h"
#include "platform/byte_order.h"

namespace hr {

namespace record_bytes {

// The class description that opens every batch: the new-class tag, the
// schema, the name length and the name.
inline constexpr std::size_t kBatchStartSize = 6 + sizeof kRecordClassName - 1;
constexpr std::array<std::uint8_t, kBatchStartSize> BatchStartBytes() {
  std::array<std::uint8_t, kBatchStartSize> bytes{};
  const std::uint16_t words[3] = {archive::kNewClassTag, kRecordSchema, kBatchStartSize - 6};
  for (int i = 0; i < 3; ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(words[i]);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
  }
  for (std::size_t i = 6; i < kBatchStartSize; ++i) bytes[i] = kRecordClassName[i - 6];
  return bytes;
}
inline constexpr std::array<std::uint8_t, kBatchStartSize> kBatchStart = BatchStartBytes();
inline constexpr std::uint16_t kRecordClassTag = archive::kClassTagFlag | 1;

}  // namespace record_bytes

struct RecordTail;

// A whole record as the reader met it: the texts point into the reader's
// window and stay valid until its next step.
struct RecordView {
  std::string_view project;
  std::int32_t time = 0;
  std::int16_t kind = kPunchOut;
  std::string_view comment;

  bool IsPunchIn() const { return kind != 0; }
};

inline RecordView ViewOf(const TimeDBObject& record) {
  return {record.project, record.time, record.kind, record.comment};
}

class RecordReader {
 public:
  // Reads `fd` (not owned) from `from` on, a batch start or kHeaderSize.
  // Version 0x10 records have no comment. With `until` (a later one of
  // PartStarts) it ends there, as the read of the whole file passes it.
  RecordReader(int fd, bool withComments, off_t from = kHeaderSize, off_t until = -1);

  enum class Step { kRecord, kEnd, kReadError };
  // The next whole record, read into `record`; with nullptr the record is
  // only walked over (the boundary scan before an append builds nothing).
  // A damaged place is skipped up to the next batch start; kEnd comes at
  // the end of the file, kReadError when the disk fails a read.
  Step Next(TimeDBObject* record);
  // The same without building the record: a record that lies whole in the
  // window is taken where it lies, anything else goes through Next.
  Step NextView(RecordView& view);
  // Gives every further record to `take` as NextView would, and the step
  // that ended them. The records of the window go by in one loop.
  template <typename Take>
  Step ForEachView(Take&& take);

  // The offset of the first batch start at or after `from` that a forward
  // read of the whole file surely meets as a batch start (no whole record
  // that begins before it reaches over it), with the time of its first
  // record; -1 when there is none before `before` or a read failed.
  off_t SureBatchStartFrom(off_t from, off_t before, std::int32_t& firstTime);

  // Bytes skipped so far: damaged places and a cut tail.
  std::uint64_t SkippedBytes() const { return skipped_; }
  // Where the last whole record ends: every byte behind it, up to the end
  // of the file, is unreadable once Next gave kEnd.
  off_t Boundary() const { return boundary_; }
  // The end of the file as the reads found it (valid after kEnd).
  off_t End() const { return end_; }

 private:
  enum class Parse { kWhole, kDamaged, kEnd, kReadError };
  Parse ParseObject(off_t pos, TimeDBObject* record, off_t& end);
  bool FastView(RecordView& view);
  // The end of the record at `b` when it lies whole before `e` and the
  // long way would take it as it stands; nullptr sends it the long way.
  static const std::uint8_t* WholeRecordAt(const std::uint8_t* b, const std::uint8_t* e,
                                           bool inBatch, bool withComments, bool atEof,
                                           RecordView& view);
  bool Ended() const { return until_ >= 0 && pos_ >= until_; }
  // Whether some whole record that begins before `start` ends after it:
  // then `start` lies inside that record's text and is no batch start to a
  // forward read. With `cutCovers` also a record cut by the end of the file
  // (an append could complete it). True on a read error (nothing is sure).
  bool CoveredByEarlierRecord(off_t start, bool cutCovers = false);
  // SureBatchStartFrom without the look back for a record over the start
  // (the costly part): the first batch start from `from` whose first
  // record reads whole.
  off_t WholeBatchStartFrom(off_t from, off_t before, std::int32_t& firstTime);
  // Where the object with its tag at `at` (in the window) would end by its
  // length fields alone, however it parses; -1 when those lie past the
  // window.
  off_t EndByLengths(off_t at) const;
  friend std::vector<off_t> PartStarts(int fd, off_t size, bool withComments, int parts,
                                       off_t first);
  friend off_t ReadStartFor(int fd, off_t size, bool withComments, std::int32_t start);
  friend bool FindTailFromEnd(int fd, off_t size, bool withComments, RecordTail& tail,
                              bool forAppend);

  // The offset of the next class description at or after `from`, -1 when
  // there is none; sets error_ on a read error.
  off_t FindBatchStart(off_t from);
  // Makes [from, to) readable in the window; false at the end of the file
  // before `to` or on a read error (error_).
  bool Ensure(off_t from, off_t to);
  const std::uint8_t* At(off_t offset) const { return window_.data() + (offset - windowStart_); }
  off_t WindowEnd() const { return windowStart_ + static_cast<off_t>(windowLength_); }

  int fd_;
  bool withComments_;
  std::vector<std::uint8_t> window_;
  off_t windowStart_ = 0;
  std::size_t windowLength_ = 0;
  bool atEof_ = false;  // the window reaches the end of the file
  bool shortOfEnd_ = false;  // Ensure wanted bytes past the end of the file
  bool error_ = false;
  off_t pos_;
  off_t until_;  // -1: the end of the file
  off_t boundary_;
  off_t end_ = -1;
  bool inBatch_ = false;
  std::uint64_t skipped_ = 0;
  TimeDBObject scratch_;  // the record NextView built the slow way
};

inline const std::uint8_t* RecordReader::WholeRecordAt(const std::uint8_t* b,
                                                       const std::uint8_t* e, bool inBatch,
                                                       bool withComments, bool atEof,
                                                       RecordView& view) {
  using record_bytes::kBatchStartSize;
  constexpr auto kBatchStartLength = static_cast<std::ptrdiff_t>(kBatchStartSize);
  const auto word = [](const std::uint8_t* at) {
    std::uint64_t w;
    std::memcpy(&w, at, sizeof w);
    return w;
  };
  if (e - b < 2) return nullptr;
  const std::uint8_t* p;
  const std::uint16_t tag = GetLittleEndian16(b);
  if (tag == archive::kNewClassTag) {
    // Two words and a half, as every record of a file built by punching
    // begins with one.
    constexpr const std::uint8_t* kStart = record_bytes::kBatchStart.data();
    std::uint16_t last, expected;
    if (e - b < kBatchStartLength) return nullptr;
    std::memcpy(&last, b + 16, 2);
    std::memcpy(&expected, kStart + 16, 2);
    if (word(b) != word(kStart) || word(b + 8) != word(kStart + 8) || last != expected) {
      return nullptr;
    }
    p = b + kBatchStartSize;
  } else if (tag == record_bytes::kRecordClassTag && inBatch) {
    p = b + 2;
  } else {
    return nullptr;
  }
  const auto text = [&](std::string_view& out) {
    if (p >= e) return false;
    std::size_t length = *p;
    const std::uint8_t* chars = p + 1;
    if (length == archive::kLongTextMark) {
      if (e - p < 3) return false;
      length = GetLittleEndian16(p + 1);
      chars = p + 3;
    }
    if (static_cast<std::size_t>(e - chars) < length) return false;
    out = std::string_view(reinterpret_cast<const char*>(chars), length);
    p = chars + length;
    return true;
  };
  if (!text(view.project) || e - p < 5) return nullptr;
  view.time = static_cast<std::int32_t>(GetLittleEndian32(p));
  view.kind = *(p + 4);
  p += 5;
  if (withComments) {
    if (!text(view.comment)) return nullptr;
  } else {
    view.comment = {};
  }
  // What ParseObject checks needs the bytes a batch start over the end
  // would take; and any 0xFF 0xFF inside the record sends it the long way.
  // The tag and the class description hold no batch start after their
  // first byte, so the look starts behind them.
  if (e - p < kBatchStartLength - 1 && !atEof) return nullptr;
  const std::uint8_t* q = b + (tag == archive::kNewClassTag ? kBatchStartSize : 2);
  // Eight bytes at a time, the last eight overlapping; byte by byte only
  // behind a 0xFF.
  const auto anyFF = [&](const std::uint8_t* at) {
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
    const std::uint64_t w = word(at);
    return ((~w - kOnes) & w & kHighs) != 0;
  };
  bool clear = p - q >= 8 && !anyFF(p - 8);
  for (const std::uint8_t* w = q; clear && p - w > 8; w += 8) clear = !anyFF(w);
  if (!clear) {
    for (; q < p; ++q) {
      if (*q == 0xFF && (q + 1 >= e || q[1] == 0xFF)) return nullptr;
    }
  }
  return p;
}

template <typename Take>
RecordReader::Step RecordReader::ForEachView(Take&& take) {
  RecordView view;
  for (;;) {
    if (pos_ >= windowStart_ && pos_ < WindowEnd() && !Ended()) {
      // Locals, not members, while the records of this window go by.
      const std::uint8_t* const base = window_.data();
      const std::uint8_t* const e = base + windowLength_;
      const std::uint8_t* const stop =
          until_ >= 0 && until_ < WindowEnd() ? base + (until_ - windowStart_) : e;
      const bool withComments = withComments_, atEof = atEof_;
      bool inBatch = inBatch_;
      const std::uint8_t* b = base + (pos_ - windowStart_);
      while (b < stop) {
        const std::uint8_t* const end = WholeRecordAt(b, e, inBatch, withComments, atEof, view);
        if (!end) break;
        inBatch = true;
        take(static_cast<const RecordView&>(view));
        b = end;
      }
      inBatch_ = inBatch;
      const off_t at = windowStart_ + (b - base);
      if (at != pos_) pos_ = boundary_ = at;
    }
    const Step step = Next(&scratch_);
    if (step != Step::kRecord) return step;
    view = {scratch_.project, scratch_.time, scratch_.kind, scratch_.comment};
    take(static_cast<const RecordView&>(view));
  }
}

// The last whole record of a file and where its record area ends.
struct RecordTail {
  bool any = false;  // the file holds a whole record
  TimeDBObject last;
  off_t boundary = kHeaderSize;  // where the last whole record ends
};

// Finds the tail by reading back from the end of a file of `size` bytes:
// the last batch start whose walk ends exactly at the end of the file, and
// that a forward read surely meets as a batch start. That walk is what a
// read of the whole file ends with, so the tail is the same. False when no
// such start lies near the end (a damaged or cut tail, a record that may
// hide a batch start in a text, a read error): a forward read decides then.
// `forAppend` also declines where a record cut by the end of the file
// reaches over that start, since bytes appended behind it could complete it.
bool FindTailFromEnd(int fd, off_t size, bool withComments, RecordTail& tail,
                     bool forAppend = false);

// Where a read for the records from `start` on may begin, found by
// bisecting over batch starts: a batch start a forward read surely meets
// whose first record is earlier than `start`, within some kilobytes of the
// last such, or kHeaderSize. Punches are stored in time order, so what
// lies before it is earlier still.
off_t ReadStartFor(int fd, off_t size, bool withComments, std::int32_t start);

// Up to `parts` offsets, `first` first, that cut a file of `size` bytes
// from `first` (kHeaderSize or a batch start a forward read surely meets) on
// into parts of about the same size, each later one a batch start that a
// forward read surely meets: reading each part up to the next start meets
// the records, and skips the bytes, that a read of the whole file does. An
// empty list when a read fails.
std::vector<off_t> PartStarts(int fd, off_t size, bool withComments, int parts,
                              off_t first = kHeaderSize);

}  // namespace hr
