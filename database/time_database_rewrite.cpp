// Rewriting the database: a new file written beside the old one under its
// lock and renamed into place.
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

namespace {

// Removes the file `fd` that the name still stands for; the caller holds
// its lock, so no writer has punched into it.
void RemoveIfStill(const std::string& fileName, int fd) {
  struct stat named, held;
  if (::stat(fileName.c_str(), &named) == 0 && ::fstat(fd, &held) == 0 &&
      file::SameFile(named, held)) {
    ::unlink(fileName.c_str());
  }
}

}  // namespace

std::string EncodeRecordBatches(const std::vector<TimeDBObject>& records) {
  return EncodeBatch(records);
}

bool EncodeRecordRun(const std::vector<TimeDBObject>& records, std::size_t lastBatchAtMost,
                     std::string& bytes) {
  // The first batch takes what is left over, so the last one is the short one.
  const std::size_t count = records.size();
  const std::size_t last = std::min(count, std::max<std::size_t>(lastBatchAtMost, 1));
  const std::size_t rest = count - last;
  std::size_t untilNext = rest % kRewriteBatch == 0 ? kRewriteBatch : rest % kRewriteBatch;
  if (rest == 0) untilNext = last;
  archive::ArchiveWriter out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && untilNext == 0) {
      out.ResetTable();
      untilNext = i >= rest ? last : kRewriteBatch;
    }
    --untilNext;
    if (!EncodeRecord(out, records[i], /*withComment=*/true)) return false;
  }
  bytes = out.Take();
  return true;
}

bool TimeDatabase::RewriteFile() {
  // Encoded straight into the new file, never the whole history in memory
  // twice over; in the layout of the header copy's version, as punches are.
  const bool withComments = header_.version != kVersionWithoutComments;
  return ReplaceRecords(recordsLoaded_, [&](int, int fd, off_t& size) {
    return EncodeBatches(records_, AppendTo(fd, size), withComments);
  });
}

bool TimeDatabase::RewriteFileLeavingOut(
    const std::function<bool(const RecordView&)>& leaveOut, bool keepLeftOut,
    const std::function<bool(const std::string& leftOut)>& beforeReplace) {
  if (!survey_) return false;
  const bool withComments = header_.version != kVersionWithoutComments;
  const bool replaced = ReplaceRecords(true, [&](int from, int fd, off_t& size) {
    auto putKept = AppendTo(fd, size);
    std::string leftOut;
    const auto putLeftOut = [&](const std::string& bytes) {
      leftOut += bytes;
      return true;
    };
    BatchEncoder kept(putKept, withComments);
    BatchEncoder left(putLeftOut);
    RecordReader reader(from, withComments);
    for (;;) {
      RecordView view;
      const RecordReader::Step step = reader.NextView(view);
      if (step == RecordReader::Step::kReadError) return false;
      if (step == RecordReader::Step::kEnd) break;
      if (!leaveOut(view)) {
        if (!kept.Add(view)) return false;
      } else if (keepLeftOut) {
        left.Add(view);
      }
    }
    return kept.Finish() && left.Finish() && beforeReplace(leftOut);
  });
  if (replaced) survey_.reset();
  return replaced;
}

bool TimeDatabase::RewriteFileThrough(
    const std::function<bool(const ReadBack& next, const PutBack& put)>& write) {
  const bool withComments = header_.version != kVersionWithoutComments;
  const bool replaced = ReplaceRecords(true, [&](int from, int fd, off_t& size) {
    // The old records are read in their own layout, whatever the new
    // header copy says; a missing or empty file has none.
    std::optional<RecordReader> reader;
    struct stat st;
    if (from >= 0) {
      if (::fstat(from, &st) != 0) return false;
      if (st.st_size >= static_cast<off_t>(kHeaderSize)) {
        std::uint8_t bytes[kHeaderSize];
        if (!file::ReadAll(from, bytes, kHeaderSize, 0)) return false;
        reader.emplace(from,
                       DatabaseHeader::FromBytes(bytes).version != kVersionWithoutComments);
      }
    }
    bool readFailed = false;
    const ReadBack next = [&](RecordView& view) {
      if (!reader) return false;
      const RecordReader::Step step = reader->NextView(view);
      readFailed = readFailed || step == RecordReader::Step::kReadError;
      return step == RecordReader::Step::kRecord;
    };
    auto append = AppendTo(fd, size);
    BatchEncoder encoder(append, withComments);
    bool lastIn = false;
    const PutBack put = [&](const RecordView& record) {
      lastIn = record.IsPunchIn();
      return encoder.Add(record);
    };
    if (!write(next, put) || readFailed || !encoder.Finish()) return false;
    // The header went first, before the last record was known.
    header_.punchedInByte = lastIn ? 1 : 0;
    const auto header = header_.Bytes();
    return file::WriteAll(fd, header.data(), header.size(), 0);
  });
  if (replaced) survey_.reset();
  return replaced;
}

bool TimeDatabase::ReplaceRecords(
    bool fromRead, const std::function<bool(int from, int fd, off_t& size)>& writeRecords) {
  lastBackupPath_.clear();
  // Records after an unreadable place were never read: a rewrite would
  // drop them.
  if (fromRead && lastLoad_.end == LoadEnd::kReadError) return false;
  // Hold the old file's lock until the new one is in place, so no punch is
  // appended to a file that is about to be replaced.
  UniqueFd fresh;
  int lock = Access(fresh, [&] { return file::OpenLocked(fileName_, O_RDONLY, LOCK_EX); });
  // An existing file that cannot even be opened is not replaced blind.
  if (lock < 0 && errno != ENOENT) return false;
  if (fromRead) {
    struct stat st;
    FileAt now;  // none while the file is missing
    if (lock >= 0 && ::fstat(lock, &st) == 0) {
      now = {file::IdentityOf(st), static_cast<long long>(st.st_size)};
    }
    if (!(now == loadedFrom_)) return false;  // written (or made) since we read it
  }
  // Read as missing: made here exclusively and locked until the new file is
  // in place, so a punch that makes it meanwhile is never replaced.
  const bool makes = fromRead && lock < 0;
  if (makes) {
    bool created = false;
    fresh = file::OpenOrCreateLocked(fileName_, /*mayCreate=*/true, &created);
    if (!created) return false;
    lock = fresh.Get();
  }
  std::string backup;
  if (fromRead && lastLoad_.end == LoadEnd::kSkipped) {
    // The skipped bytes may hold what a later repair can still read.
    backup = KeepCopy(fileName_);
    if (backup.empty()) return false;
  }
  off_t size = 0;
  const auto write = [&](int fd) {
    const auto header = header_.Bytes();
    if (!file::WriteAll(fd, header.data(), header.size(), 0)) return false;
    size = static_cast<off_t>(header.size());
    return writeRecords(lock, fd, size);
  };
  if (!file::ReplaceFileWith(fileName_, write)) {
    if (!backup.empty()) ::unlink(backup.c_str());
    if (makes) RemoveIfStill(fileName_, lock);
    return false;
  }
  lastBackupPath_ = backup;
  struct stat st;
  const bool present = ::stat(fileName_.c_str(), &st) == 0;
  if (present) {
    knownBoundary_ = {file::IdentityOf(st), static_cast<long long>(size)};
    knownLast_.reset();
  }
  if (fromRead) {
    // What was read now matches the new file: a further rewrite must still
    // refuse when someone punched since.
    loadedFrom_ = present ? knownBoundary_ : FileAt{{}, 0};  // gone already: no file matches
    lastLoad_ = {};
  }
  if (held_.Valid()) {
    // Go on holding the file the name now stands for.
    held_ = heldForWriting_ ? file::OpenOrCreateLocked(fileName_, false)
                            : file::OpenLocked(fileName_, O_RDONLY, LOCK_SH);
  }
  return true;
}

}  // namespace hr
