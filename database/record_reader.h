// Reads the record area of a database file one whole record at a time and
// goes on behind damage; see the layout note in time_db_object.h.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "database/time_db_object.h"

namespace hr {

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
  bool Ended() const { return until_ >= 0 && pos_ >= until_; }
  // Whether some whole record that begins before `start` ends after it:
  // then `start` lies inside that record's text and is no batch start to a
  // forward read. With `cutCovers` also a record cut by the end of the file
  // (an append could complete it). True on a read error (nothing is sure).
  bool CoveredByEarlierRecord(off_t start, bool cutCovers = false);
  // Where the object with its tag at `at` (in the window) would end by its
  // length fields alone, however it parses; -1 when those lie past the
  // window.
  off_t EndByLengths(off_t at) const;
  friend std::vector<off_t> PartStarts(int fd, off_t size, bool withComments, int parts);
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
// bisecting over batch starts: the last batch start a forward read surely
// meets whose first record is earlier than `start`, or kHeaderSize. Punches
// are stored in time order, so what lies before it is earlier still.
off_t ReadStartFor(int fd, off_t size, bool withComments, std::int32_t start);

// Up to `parts` offsets, kHeaderSize first, that cut a file of `size` bytes
// into parts of about the same size, each later one a batch start that a
// forward read surely meets: reading each part up to the next start meets
// the records, and skips the bytes, that a read of the whole file does. An
// empty list when a read fails.
std::vector<off_t> PartStarts(int fd, off_t size, bool withComments, int parts);

}  // namespace hr
