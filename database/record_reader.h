// Reads the record area of a database file one whole record at a time and
// goes on behind damage; see the layout note in time_db_object.h.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <vector>

#include "database/time_db_object.h"

namespace hr {

class RecordReader {
 public:
  // Reads `fd` (not owned) from offset kHeaderSize on. Version 0x10 records
  // have no comment.
  RecordReader(int fd, bool withComments);

  enum class Step { kRecord, kEnd, kReadError };
  // The next whole record, read into `record`; with nullptr the record is
  // only walked over (the boundary scan before an append builds nothing).
  // A damaged place is skipped up to the next batch start; kEnd comes at
  // the end of the file, kReadError when the disk fails a read.
  Step Next(TimeDBObject* record);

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
  bool error_ = false;
  off_t pos_;
  off_t boundary_;
  off_t end_ = -1;
  bool inBatch_ = false;
  std::uint64_t skipped_ = 0;
};

}  // namespace hr
