// Appending punches: one write and one flush, the file given back whole
// when it fails.
#include "database/time_database.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>
#include <string>

#include "database/time_database_io.h"
#include "platform/file_util.h"

namespace hr {

using namespace db_io;

void SetAppendWriteHookForTesting(std::function<void(int write)> hook) {
  AppendWriteHook() = std::move(hook);
}

// What a reader gets from a file, in constant memory: the number of records
// and a hash over their fields in order.
struct TimeDatabase::RecordsRead {
  std::uint64_t count = 0;
  std::uint64_t hash = 14695981039346656037ULL;

  void Expect(long long) {}
  void Take(const RecordView& r) {
    const auto mix = [&](const void* bytes, std::size_t n) {
      for (std::size_t i = 0; i < n; ++i) {
        hash = (hash ^ static_cast<const std::uint8_t*>(bytes)[i]) * 1099511628211ULL;
      }
    };
    for (const std::string_view text : {r.project, r.comment}) {
      const std::uint64_t length = text.size();
      mix(&length, sizeof length);
      mix(text.data(), text.size());
    }
    const bool in = r.IsPunchIn();
    mix(&r.time, sizeof r.time);
    mix(&in, sizeof in);
    ++count;
  }
  bool operator==(const RecordsRead& o) const { return count == o.count && hash == o.hash; }
};

bool TimeDatabase::LastRecordOf(int fd, off_t size, bool withComments, TimeDBObject& last,
                                bool& any) {
  any = false;
  if (size <= static_cast<off_t>(kHeaderSize)) return true;
  RecordTail tail;
  if (FindTailFromEnd(fd, size, withComments, tail)) {
    any = tail.any;
    if (any) last = std::move(tail.last);
    return true;
  }
  DatabaseHeader header;
  LastOnly sink;
  AreaEnd area;
  if (ReadRecordsFrom(fd, size, header, sink, area).end == LoadEnd::kReadError) return false;
  any = sink.any;
  if (any) last = std::move(sink.last);
  return true;
}

bool TimeDatabase::MakeRoomAtBoundary(int fd, off_t& size,
                                      std::optional<RecordsRead>& damagedRead,
                                      std::optional<LastPunch>& last) {
  damagedRead.reset();
  last.reset();
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  size = st.st_size;
  const FileAt now{file::IdentityOf(st), static_cast<long long>(size)};
  // The main program skips the scan while the file ends where it last saw a
  // boundary (mostly its own last punch).
  if (now == knownBoundary_) {
    last = knownLast_;
    return true;
  }
  if (size <= static_cast<off_t>(kHeaderSize)) return true;
  DatabaseHeader header;
  std::uint8_t bytes[kHeaderSize];
  if (!file::ReadAll(fd, bytes, kHeaderSize, 0)) return false;
  header = DatabaseHeader::FromBytes(bytes);
  // Mostly the end is a boundary, which the tail read back from the end
  // shows; only a doubtful tail is walked to from the start.
  RecordTail tail;
  if (FindTailFromEnd(fd, size, header.version != kVersionWithoutComments, tail,
                      /*forAppend=*/true)) {
    last = tail.any ? LastPunch{true, tail.last.IsPunchIn(), tail.last.time} : LastPunch{};
    return true;
  }
  BoundaryOnly sink;
  AreaEnd area;
  const LoadOutcome walked = ReadRecordsFrom(fd, size, header, sink, area);
  if (walked.end == LoadEnd::kReadError) return false;
  // What a reader of the whole file ends with, whatever the tail moved aside.
  last = sink.last;
  if (walked.skippedBytes > 0) {
    // Behind damage a reader's resumption can depend on the bytes at the
    // end: what it reads now is what the append must leave it.
    damagedRead.emplace();
    AreaEnd again;
    if (ReadRecordsFrom(fd, size, header, *damagedRead, again).end == LoadEnd::kReadError) {
      return false;
    }
  }
  if (area.boundary < size) {
    const std::string tail = file::SaveBeside(file::ResolvedPath(fileName_), ".unreadable-", fd,
                                              area.boundary, size - area.boundary);
    if (tail.empty() || ::ftruncate(fd, area.boundary) != 0 || !Flush(fd)) return false;
    lastTailPath_ = tail;
    size = area.boundary;
  }
  return true;
}

bool TimeDatabase::AppendRecord(const TimeDBObject& record, bool mayCreate) {
  return AppendRecords(std::span<const TimeDBObject>(&record, 1), mayCreate);
}

bool TimeDatabase::AppendRecords(std::span<const TimeDBObject> given, bool mayCreate) {
  lastTailPath_.clear();
  if (given.empty()) return true;
  lastStoredTime_ = given.front().time;
  if (held_.Valid() && !heldForWriting_) return false;
  std::vector<TimeDBObject> records(given.begin(), given.end());
  // A file left in the layout without comments (its conversion failed) gets
  // records of that layout, so it stays readable and converts later.
  const bool withComment = header_.version != kVersionWithoutComments;
  // One batch per record, as every punch writes it.
  std::string batch;
  const auto encode = [&] {
    batch.clear();
    for (const TimeDBObject& record : records) {
      archive::ArchiveWriter out;
      if (!EncodeRecord(out, record, withComment)) return false;
      batch += out.Bytes();
    }
    return true;
  };
  if (!encode()) return false;

  UniqueFd fresh;
  const int fd = Access(fresh, [&] { return file::OpenOrCreateLocked(fileName_, mayCreate); });
  off_t oldSize = 0;
  std::optional<RecordsRead> damagedRead;
  std::optional<LastPunch> lastSeen;
  if (fd < 0 || !MakeRoomAtBoundary(fd, oldSize, damagedRead, lastSeen)) return false;
  std::uint8_t oldHeader[kHeaderSize] = {};
  const std::size_t oldHeaderSize = std::min<std::size_t>(kHeaderSize, oldSize);
  if (!file::ReadAll(fd, oldHeader, oldHeaderSize, 0)) return false;
  // A half record at the end would hide every later punch from every
  // reader, so a failed append gives the file back its former length, its
  // tail and header.
  const auto giveBack = [&] {
    if (::ftruncate(fd, oldSize) != 0) return false;
    if (!lastTailPath_.empty()) {
      std::string tail;
      if (file::ReadWholeFile(lastTailPath_, tail) == file::ReadResult::kRead &&
          file::WriteAll(fd, tail.data(), tail.size(), oldSize) && Flush(fd)) {
        ::unlink(lastTailPath_.c_str());
        lastTailPath_.clear();
      }
    }
    file::WriteAll(fd, oldHeader, oldHeaderSize, 0);
    Flush(fd);
    return false;
  };
  // A clock set back must not store a punch out before its punch in: the
  // session then ends where it began.
  if (!records.front().IsPunchIn()) {
    if (!lastSeen) {
      // The file ends where this program last saw a boundary: its tail.
      TimeDBObject last;
      bool any = false;
      if (!LastRecordOf(fd, oldSize, withComment, last, any)) return giveBack();
      lastSeen = any ? LastPunch{true, last.IsPunchIn(), last.time} : LastPunch{};
    }
    if (lastSeen->any && lastSeen->in && records.front().time < lastSeen->time) {
      records.front().time = lastSeen->time;
      lastStoredTime_ = lastSeen->time;
      if (!encode()) return giveBack();
    }
  }

  auto header = header_.Bytes();
  const off_t end = std::max<off_t>(oldSize, kHeaderSize);
  // In a damaged file, the append must leave every record read as before,
  // with the punches after them.
  std::optional<RecordsRead> expected = damagedRead;
  if (expected) {
    // The punches as readers get them back.
    for (const TimeDBObject& record : records) {
      const std::string_view project = record.project, comment = record.comment;
      expected->Take({project.substr(0, archive::kMaxTextLength), record.time,
                      static_cast<std::int16_t>(record.kind & 0xFF),
                      withComment ? comment.substr(0, archive::kMaxTextLength) : ""});
    }
  }
  const auto readsAsExpected = [&] {
    if (!expected) return true;
    struct stat st;
    DatabaseHeader ignored;
    RecordsRead now;
    AreaEnd area;
    return ::fstat(fd, &st) == 0 &&
           ReadRecordsFrom(fd, st.st_size, ignored, now, area).end != LoadEnd::kReadError &&
           now == *expected;
  };
  // One flush: the records are on the disk before the call returns. The
  // header byte after them is a hint that the last record overrules, so a
  // power cut that loses it loses no punch.
  if (file::WriteAll(fd, batch.data(), batch.size(), end) && Written(fd, 1) &&
      file::WriteAll(fd, header.data(), header.size(), 0) && Reached(2)) {
    if (!expected) {
      struct stat st;
      if (::fstat(fd, &st) == 0) {
        knownBoundary_ = {file::IdentityOf(st),
                          static_cast<long long>(end) + static_cast<long long>(batch.size())};
        knownLast_ = LastPunch{true, records.back().IsPunchIn(), records.back().time};
      }
      return true;
    }
    if (readsAsExpected()) return true;
    // A damaged record before the end took the new bytes for the rest of
    // itself, hiding what a reader found in it. One byte that starts no
    // object, in front of the batch, keeps it damaged.
    const std::string padded = '\0' + batch;
    if (::ftruncate(fd, end) == 0 && file::WriteAll(fd, padded.data(), padded.size(), end) &&
        Flush(fd) && readsAsExpected()) {
      return true;
    }
  }
  return giveBack();
}

}  // namespace hr
