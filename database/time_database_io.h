// What the database file's reading, appending and rewriting share: the
// encoding of records in batches, the flush with its test seam, the read
// of a whole file into a sink. Only the database's own sources include it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/archive.h"
#include "database/archive_format.h"
#include "database/record_reader.h"
#include "database/time_database.h"
#include "platform/file_util.h"

namespace hr::db_io {

inline constexpr archive::ClassInfo kRecordClass{kRecordClassName, kRecordSchema};

// A record, built or as the reader met it.
template <typename Record>
void WriteRecordBody(archive::ArchiveWriter& out, const Record& record, bool withComment = true) {
  out.Text(record.project);
  out.Int32(record.time);
  out.Byte(static_cast<std::uint8_t>(record.kind & 0xFF));
  if (withComment) out.Text(record.comment);
}

// Where a text written at `at` keeps its characters.
inline std::pair<std::size_t, std::size_t> TextChars(std::size_t at, std::size_t length) {
  length = std::min(length, archive::kMaxTextLength);
  const std::size_t from = at + (length < archive::kLongTextMark ? 1 : 3);
  return {from, from + length};
}

// Whether every reader would take the encoded record `object` (its tag
// first, its body at `bodyAt`) for damage: it holds a batch start other
// than its own that does not lie wholly inside one of its texts (a name
// brought in with NUL and most of those bytes).
template <typename Record>
bool HoldsStrayBatchStart(std::string_view object, std::size_t bodyAt, const Record& record,
                          bool withComment) {
  const std::string_view mark(reinterpret_cast<const char*>(record_bytes::kBatchStart.data()),
                              record_bytes::kBatchStart.size());
  std::size_t at = object.find(mark, 1);
  if (at == std::string_view::npos) return false;
  const auto project = TextChars(bodyAt, record.project.size());
  const auto comment = TextChars(project.second + 5, record.comment.size());
  for (; at != std::string_view::npos; at = object.find(mark, at + 1)) {
    const auto inside = [&](std::pair<std::size_t, std::size_t> text) {
      return at >= text.first && at + mark.size() <= text.second;
    };
    if (!inside(project) && !(withComment && inside(comment))) return true;
  }
  return false;
}

// Encodes `record` as the next object of `out`; false for a record every
// reader would take for damage, which would hide the rest of its batch.
template <typename Record>
bool EncodeRecord(archive::ArchiveWriter& out, const Record& record, bool withComment) {
  const std::size_t at = out.Bytes().size();
  out.ObjectTag(kRecordClass);
  const std::size_t bodyAt = out.Bytes().size() - at;
  WriteRecordBody(out, record, withComment);
  return !HoldsStrayBatchStart(std::string_view(out.Bytes()).substr(at), bodyAt, record,
                               withComment);
}

// Records one at a time in batches of kRewriteBatch: a damaged byte then
// hides at most the rest of its batch from every reader, as with the
// batches punching makes. The bytes go to `put` a mebibyte or so at a
// time, at batch ends; Add and Finish are false once `put` failed, and Add
// for a record that would hide the rest of its batch. Without
// `withComments` in the layout of version 0x10.
template <typename Put>
class BatchEncoder {
 public:
  explicit BatchEncoder(Put& put, bool withComments = true)
      : put_(put), withComments_(withComments) {}

  template <typename Record>
  bool Add(const Record& record) {
    if (count_ > 0 && count_ % kRewriteBatch == 0) {
      if (out_.Bytes().size() >= kChunk) {
        if (!put_(out_.Bytes())) return false;
        out_.ClearBytes();
      }
      out_.ResetTable();
    }
    // A rewrite refuses what a punch refuses.
    if (!EncodeRecord(out_, record, withComments_)) return false;
    ++count_;
    return true;
  }
  bool Finish() { return out_.Bytes().empty() || put_(out_.Bytes()); }

 private:
  static constexpr std::size_t kChunk = std::size_t{1} << 20;
  Put& put_;
  bool withComments_;
  archive::ArchiveWriter out_;
  std::size_t count_ = 0;
};

// Writes bytes to `fd` at `size`, moving it on; false when a write fails.
inline auto AppendTo(int fd, off_t& size) {
  return [fd, &size](const std::string& bytes) {
    if (!file::WriteAll(fd, bytes.data(), bytes.size(), size)) return false;
    size += static_cast<off_t>(bytes.size());
    return true;
  };
}

// The records from `next` (nullptr after the last), encoded to `put`.
template <typename Next, typename Put>
bool EncodeEach(Next&& next, Put&& put, bool withComments = true) {
  BatchEncoder encoder(put, withComments);
  for (const TimeDBObject* record = next(); record; record = next()) {
    if (!encoder.Add(*record)) return false;
  }
  return encoder.Finish();
}

template <typename Put>
bool EncodeBatches(const std::vector<TimeDBObject>& records, Put&& put, bool withComments = true) {
  std::size_t at = 0;
  return EncodeEach([&]() { return at < records.size() ? &records[at++] : nullptr; }, put,
                    withComments);
}

inline std::string EncodeBatch(const std::vector<TimeDBObject>& records) {
  std::string bytes;
  EncodeBatches(records, [&](const std::string& chunk) {
    bytes += chunk;
    return true;
  });
  return bytes;
}

inline bool Flush(int fd) { return ::fdatasync(fd) == 0; }

inline std::function<void(int)>& AppendWriteHook() {
  static std::function<void(int)> hook;
  return hook;
}

// Lets a test stop the process after write `n`.
inline bool Reached(int n) {
  if (AppendWriteHook()) AppendWriteHook()(n);
  return true;
}

// Flushes, then the same.
inline bool Written(int fd, int n) { return Flush(fd) && Reached(n); }

// About the size of a stored record: a class reference, a project name of
// some eight characters, the time, the kind and an empty comment.
inline constexpr long long kTypicalRecordSize = 16;
// The list is sized from the file size up to this many records and grows
// beyond: a huge file, sparse or not a database at all, must not reserve
// memory for records it does not hold.
inline constexpr long long kMaxReservedRecords = 1 << 20;

struct AreaEnd {
  off_t boundary = kHeaderSize;  // where the last whole record ends
  off_t end = kHeaderSize;       // the end of the file
};

// Reads the header and the records of an open file into `sink`:
// Expect(file size) once, then Take(view) for each whole record, the view
// valid only during the call.
template <typename Sink>
LoadOutcome ReadRecordsFrom(int fd, off_t size, DatabaseHeader& header, Sink& sink, AreaEnd& area) {
  LoadOutcome outcome;
  area = {};
  if (size < static_cast<off_t>(kHeaderSize)) return outcome;  // no records
  std::uint8_t bytes[kHeaderSize];
  if (!file::ReadAll(fd, bytes, kHeaderSize, 0)) return {LoadEnd::kReadError, 0};
  header = DatabaseHeader::FromBytes(bytes);
  sink.Expect(size);
  // A file of version 0x10 is read in its layout: converting it, or when its
  // conversion failed and it stays as it was.
  RecordReader reader(fd, header.version != kVersionWithoutComments);
  for (;;) {
    RecordView view;
    const RecordReader::Step step = reader.NextView(view);
    if (step == RecordReader::Step::kRecord) {
      sink.Take(view);
      continue;
    }
    if (step == RecordReader::Step::kReadError) outcome.end = LoadEnd::kReadError;
    break;
  }
  outcome.skippedBytes = reader.SkippedBytes();
  if (outcome.end != LoadEnd::kReadError) {
    if (outcome.skippedBytes > 0) outcome.end = LoadEnd::kSkipped;
    area = {reader.Boundary(), reader.End()};
  }
  return outcome;
}

inline void Assign(TimeDBObject& record, const RecordView& view) {
  record.project.assign(view.project);
  record.time = view.time;
  record.kind = view.kind;
  record.comment.assign(view.comment);
}

// Keeps only the last record read.
struct LastOnly {
  TimeDBObject last;
  bool any = false;
  void Expect(long long) {}
  void Take(const RecordView& view) {
    any = true;
    Assign(last, view);
  }
};

// Walks over the records, keeping only the last one's kind and time.
struct BoundaryOnly {
  LastPunch last;
  void Expect(long long) {}
  void Take(const RecordView& r) { last = {true, r.IsPunchIn(), r.time}; }
};

// The file kept beside itself as `<name>.backup-N`, once however often.
std::string KeepCopy(const std::string& fileName);

}  // namespace hr::db_io

namespace hr {

template <typename Opener>
int TimeDatabase::Access(UniqueFd& fresh, Opener open) const {
  if (held_.Valid()) return held_.Get();
  fresh = open();
  return fresh.Get();
}

}  // namespace hr
