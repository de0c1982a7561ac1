#include "database/time_database.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <span>

#include "database/archive.h"
#include "database/archive_format.h"
#include "database/clock.h"
#include "database/record_reader.h"
#include "platform/file_util.h"
#include "platform/stored_text.h"

namespace hr {

namespace {

constexpr archive::ClassInfo kRecordClass{kRecordClassName, kRecordSchema};

// A record, built or as the reader met it.
template <typename Record>
void WriteRecordBody(archive::ArchiveWriter& out, const Record& record, bool withComment = true) {
  out.Text(record.project);
  out.Int32(record.time);
  out.Byte(static_cast<std::uint8_t>(record.kind & 0xFF));
  if (withComment) out.Text(record.comment);
}

// Where a text written at `at` keeps its characters.
std::pair<std::size_t, std::size_t> TextChars(std::size_t at, std::size_t length) {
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
    const std::size_t at = out_.Bytes().size();
    out_.ObjectTag(kRecordClass);
    const std::size_t bodyAt = out_.Bytes().size() - at;
    WriteRecordBody(out_, record, withComments_);
    // A rewrite refuses what a punch refuses: such a record would hide the
    // rest of its batch from every reader.
    if (HoldsStrayBatchStart(std::string_view(out_.Bytes()).substr(at), bodyAt, record,
                             withComments_)) {
      return false;
    }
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
auto AppendTo(int fd, off_t& size) {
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

std::string EncodeBatch(const std::vector<TimeDBObject>& records) {
  std::string bytes;
  EncodeBatches(records, [&](const std::string& chunk) {
    bytes += chunk;
    return true;
  });
  return bytes;
}

bool Flush(int fd) { return ::fdatasync(fd) == 0; }

std::function<void(int)>& AppendWriteHook() {
  static std::function<void(int)> hook;
  return hook;
}

// Lets a test stop the process after write `n`.
bool Reached(int n) {
  if (AppendWriteHook()) AppendWriteHook()(n);
  return true;
}

// Flushes, then the same.
bool Written(int fd, int n) { return Flush(fd) && Reached(n); }

// About the size of a stored record: a class reference, a project name of
// some eight characters, the time, the kind and an empty comment.
constexpr long long kTypicalRecordSize = 16;
// The list is sized from the file size up to this many records and grows
// beyond: a huge file, sparse or not a database at all, must not reserve
// memory for records it does not hold.
constexpr long long kMaxReservedRecords = 1 << 20;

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

void Assign(TimeDBObject& record, const RecordView& view) {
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

// Walks over the records without building them.
// Walks over the records, keeping only the last one's kind and time.
struct BoundaryOnly {
  LastPunch last;
  void Expect(long long) {}
  void Take(const RecordView& r) { last = {true, r.IsPunchIn(), r.time}; }
};

}  // namespace

std::array<std::uint8_t, kHeaderSize> DatabaseHeader::Bytes() const {
  std::array<std::uint8_t, kHeaderSize> bytes{};
  bytes[0] = version;
  bytes[1] = punchedInByte;
  std::copy(reserved.begin(), reserved.end(), bytes.begin() + 2);
  return bytes;
}

DatabaseHeader DatabaseHeader::FromBytes(const std::uint8_t* bytes) {
  DatabaseHeader header;
  header.version = bytes[0];
  header.punchedInByte = bytes[1];
  // The reserved bytes are ignored, so every header written has them 0.
  return header;
}

namespace {

// Hands each record to `onRecord`, keeping none.
struct OneAtATime {
  const std::function<void(TimeDBObject&&)>& onRecord;
  TimeDBObject record;
  void Expect(long long) {}
  void Take(const RecordView& view) {
    Assign(record, view);
    onRecord(std::move(record));
  }
};

// Whether `fd` is a file to read records from, with its status.
bool StatReadable(int fd, struct stat& st) {
  // A directory opens for reading too, but it is no database to report on.
  return ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

bool ScanDatabaseFile(const std::string& fileName, DatabaseHeader& header,
                      const std::function<void(TimeDBObject&&)>& onRecord, LoadOutcome* outcome) {
  file::UniqueFd fd = file::OpenLocked(fileName, O_RDONLY, LOCK_SH);
  struct stat st;
  if (!fd.Valid() || !StatReadable(fd.Get(), st)) return false;
  OneAtATime sink{onRecord, {}};
  AreaEnd area;
  const LoadOutcome got = ReadRecordsFrom(fd.Get(), st.st_size, header, sink, area);
  if (outcome) *outcome = got;
  return true;
}

std::string RecordSpelling(const std::string& fileName, const std::string& typed) {
  const std::optional<std::string> old = Windows1252Spelling(typed);
  if (!old) return typed;
  bool typedSeen = false, oldSeen = false;
  DatabaseHeader header;
  ScanDatabaseFile(fileName, header, [&](TimeDBObject&& record) {
    if (typedSeen) return;
    typedSeen = record.project == typed;
    oldSeen = oldSeen || record.project == *old;
  });
  return oldSeen && !typedSeen ? *old : typed;
}

namespace {

// The file kept beside itself: a name that already holds this very file
// (a hard link an earlier read or rewrite made) is taken again, so reading
// a damaged file again and again leaves one copy.
std::string KeepCopy(const std::string& fileName) {
  const std::string path = file::ResolvedPath(fileName);
  struct stat original, kept;
  if (::stat(path.c_str(), &original) == 0) {
    for (int n = 1; n < 1000; ++n) {
      const std::string name = path + ".backup-" + std::to_string(n);
      if (::stat(name.c_str(), &kept) != 0) break;
      if (file::SameFile(original, kept)) return name;
    }
  }
  return file::KeepBeside(path, ".backup-");
}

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

std::string KeptCopyText(const std::string& fileName, std::uint64_t skippedBytes) {
  const std::string copy = KeepCopy(fileName);
  std::string text = std::to_string(skippedBytes) + " bytes of the database could not be read";
  return copy.empty() ? text + "." : text + "; a copy is kept as " + copy;
}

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
    const std::size_t at = out.Bytes().size();
    out.ObjectTag(kRecordClass);
    const std::size_t bodyAt = out.Bytes().size() - at;
    WriteRecordBody(out, records[i]);
    if (HoldsStrayBatchStart(std::string_view(out.Bytes()).substr(at), bodyAt, records[i], true)) {
      return false;
    }
  }
  bytes = out.Take();
  return true;
}

void SetAppendWriteHookForTesting(std::function<void(int write)> hook) {
  AppendWriteHook() = std::move(hook);
}

template <typename Opener>
int TimeDatabase::Access(UniqueFd& fresh, Opener open) const {
  if (held_.Valid()) return held_.Get();
  fresh = open();
  return fresh.Get();
}

bool TimeDatabase::HoldLock(bool mayCreate) {
  held_ = file::OpenOrCreateLocked(fileName_, mayCreate);
  heldForWriting_ = held_.Valid();
  if (!held_.Valid() && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    // A file that may only be read still shows its state.
    held_ = file::OpenLocked(fileName_, O_RDONLY, LOCK_SH);
  }
  struct stat st;
  if (held_.Valid() && !StatReadable(held_.Get(), st)) held_.Reset();
  return held_.Valid();
}

bool TimeDatabase::ReadHeader() {
  struct stat st;
  if (::stat(fileName_.c_str(), &st) != 0 || st.st_size < static_cast<off_t>(kHeaderSize)) {
    return false;
  }
  UniqueFd fresh;
  const int fd = Access(fresh, [&] { return file::OpenLocked(fileName_, O_RDONLY, LOCK_SH); });
  std::uint8_t bytes[kHeaderSize];
  if (fd < 0 || !file::ReadAll(fd, bytes, kHeaderSize, 0)) return false;
  header_ = DatabaseHeader::FromBytes(bytes);
  return true;
}

bool TimeDatabase::WriteHeader(bool createNew) {
  if (held_.Valid() && !heldForWriting_) return false;
  UniqueFd fresh;
  const int fd = Access(fresh, [&] {
    return createNew ? file::OpenLocked(fileName_, O_RDWR | O_CREAT, LOCK_EX)
                     : file::OpenOrCreateLocked(fileName_, /*mayCreate=*/true);
  });
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  std::uint8_t bytes[kHeaderSize];
  if (createNew) {
    // Emptied only once the lock is held, so no reader sees a half-made file.
    if (::ftruncate(fd, 0) != 0) return false;
  } else if (st.st_size >= static_cast<off_t>(kHeaderSize)) {
    // Another program made it meanwhile: its header stands.
    if (!file::ReadAll(fd, bytes, kHeaderSize, 0)) return false;
    header_ = DatabaseHeader::FromBytes(bytes);
    return true;
  }
  auto header = header_.Bytes();
  return file::WriteAll(fd, header.data(), header.size(), 0) && Flush(fd);
}

int TimeDatabase::OpenToRead(UniqueFd& fresh, struct stat& st) const {
  const int fd = Access(fresh, [&] { return file::OpenLocked(fileName_, O_RDONLY, LOCK_SH); });
  return fd >= 0 && StatReadable(fd, st) ? fd : -1;
}

void TimeDatabase::ReadHeaderCopy(int fd, off_t size) {
  std::uint8_t bytes[kHeaderSize];
  if (size >= static_cast<off_t>(kHeaderSize) && file::ReadAll(fd, bytes, kHeaderSize, 0)) {
    header_ = DatabaseHeader::FromBytes(bytes);
  }
}

template <typename Sink>
void TimeDatabase::ReadRecordsOf(int fd, const FileAt& at, Sink& sink) {
  DatabaseHeader header = header_;
  AreaEnd area;
  lastLoad_ = ReadRecordsFrom(fd, at.size, header, sink, area);
  header_ = header;
  if (lastLoad_.end == LoadEnd::kWhole && area.boundary >= at.size) knownBoundary_ = at;
  NoteSkippedBytes(lastLoad_.skippedBytes);
}

template <typename Sink>
bool TimeDatabase::ReadFile(Sink& sink, FileAt& from) {
  UniqueFd fresh;
  struct stat st;
  const int fd = OpenToRead(fresh, st);
  if (fd < 0) {
    lastLoad_ = {LoadEnd::kReadError, 0};
    return false;
  }
  from = {file::IdentityOf(st), static_cast<long long>(st.st_size)};
  ReadRecordsOf(fd, from, sink);
  return true;
}

void TimeDatabase::NoteSkippedBytes(std::uint64_t skippedBytes) {
  if (skippedBytes == 0 || skipTold_ || !view_) return;
  skipTold_ = true;
  view_->ShowFileError(KeptCopyText(fileName_, skippedBytes));
}

bool TimeDatabase::LoadRecords() {
  // Records are read straight into the list, sized once from the file: each
  // growth would move every record again and hold the list twice over.
  struct IntoList {
    std::vector<TimeDBObject> records;
    void Expect(long long fileSize) {
      records.reserve(static_cast<std::size_t>(
          std::clamp(fileSize / kTypicalRecordSize, 0LL, kMaxReservedRecords)));
    }
    void Take(const RecordView& view) { Assign(records.emplace_back(), view); }
  } sink;
  FileAt from;
  if (!ReadFile(sink, from)) return false;
  loadedFrom_ = from;
  records_ = std::move(sink.records);
  cursor_ = 0;
  recordsLoaded_ = true;
  return true;
}

bool TimeDatabase::ScanRecords(const std::function<void(TimeDBObject&&)>& onRecord) {
  OneAtATime sink{onRecord, {}};
  FileAt from;
  return ReadFile(sink, from);
}

bool TimeDatabase::SurveyRecords() { return SurveyRecords({}); }

bool TimeDatabase::SurveyRecords(const std::function<void(const RecordView&)>& onRecord) {
  struct Surveyed {
    RecordSurvey survey;
    const std::function<void(const RecordView&)>& onRecord;
    void Expect(long long) {}
    void Take(const RecordView& view) {
      if (onRecord) onRecord(view);
      RecordSurvey& s = survey;
      if (s.count == 0) {
        s.earliest = s.latest = view.time;
      } else {
        s.earliest = std::min(s.earliest, view.time);
        s.latest = std::max(s.latest, view.time);
        s.beforeLastIsIn = s.last.IsPunchIn();
      }
      Assign(s.last, view);
      ++s.count;
    }
  } sink{{}, onRecord};
  FileAt from;
  if (!ReadFile(sink, from)) return false;
  loadedFrom_ = from;
  survey_ = std::move(sink.survey);
  return true;
}

bool TimeDatabase::ReadLastRecord(TimeDBObject& last, bool& any) {
  any = false;
  UniqueFd fresh;
  struct stat st;
  const int fd = OpenToRead(fresh, st);
  if (fd < 0) {
    lastLoad_ = {LoadEnd::kReadError, 0};
    return false;
  }
  const FileAt from{file::IdentityOf(st), static_cast<long long>(st.st_size)};
  ReadHeaderCopy(fd, st.st_size);
  RecordTail tail;
  if (FindTailFromEnd(fd, st.st_size, header_.version != kVersionWithoutComments, tail)) {
    knownBoundary_ = from;
    any = tail.any;
    if (any) last = std::move(tail.last);
    return true;
  }
  // A damaged or doubtful tail: the forward read decides, as it always did.
  LastOnly sink;
  ReadRecordsOf(fd, from, sink);
  any = sink.any;
  if (any) last = std::move(sink.last);
  return true;
}

bool TimeDatabase::ReadOpenFile(
    const std::function<void(int fd, off_t size, bool withComments)>& read) {
  UniqueFd fresh;
  struct stat st;
  const int fd = OpenToRead(fresh, st);
  if (fd < 0) return false;
  ReadHeaderCopy(fd, st.st_size);
  read(fd, st.st_size, header_.version != kVersionWithoutComments);
  return true;
}

const TimeDBObject* TimeDatabase::NextRecord() {
  if (cursor_ >= records_.size()) return nullptr;
  return &records_[cursor_++];
}

const TimeDBObject* TimeDatabase::LastRecord() const {
  return records_.empty() ? nullptr : &records_.back();
}

bool TimeDatabase::DateRange(std::int32_t& earliest, std::int32_t& latest) const {
  if (records_.empty()) return false;
  earliest = latest = records_.front().time;
  for (const TimeDBObject& record : records_) {
    if (record.time < earliest) {
      earliest = record.time;
    } else if (record.time > latest) {
      latest = record.time;
    }
  }
  return true;
}

void TimeDatabase::FreeRecords() {
  if (survey_) {
    survey_.reset();
    loadedFrom_ = {};
  }
  if (!recordsLoaded_) return;
  records_.clear();
  records_.shrink_to_fit();
  cursor_ = 0;
  recordsLoaded_ = false;
  loadedFrom_ = {};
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
  if (size <= static_cast<off_t>(kHeaderSize) || now == knownBoundary_) return true;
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
      out.ObjectTag(kRecordClass);
      WriteRecordBody(out, record, withComment);
      if (HoldsStrayBatchStart(out.Bytes(), record_bytes::kBatchStartSize, record, withComment)) {
        return false;
      }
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

void TimeDatabase::TakeAsMissing() {
  FreeRecords();
  recordsLoaded_ = true;
  loadedFrom_ = {};  // what ReplaceRecords sees while no file is there
  lastLoad_ = {};
}

void TimeDatabase::ConvertOldFormat() {
  if (!LoadRecords()) return;
  if (lastLoad_.end == LoadEnd::kReadError) {
    FreeRecords();
    return;
  }
  const std::uint8_t oldVersion = header_.version;
  header_.version = kCurrentVersion;
  // Unconverted, the file keeps its version, and punches keep its layout:
  // a present-format header over old records would make them unreadable.
  if (!RewriteFile()) header_.version = oldVersion;
  FreeRecords();
}

// --- Punch operations ------------------------------------------------------

void TimeDatabase::Open(const std::string& fileName, bool createNew, bool warn) {
  if (fileName != fileName_) skipTold_ = false;
  fileName_ = fileName;
  previousKnown_ = false;
  header_ = DatabaseHeader::Fresh();
  if (createNew) {
    WriteHeader(true);
  } else if (!ReadHeader()) {
    WriteHeader(false);
  }
  if (!createNew && header_.version < kCurrentVersion) ConvertOldFormat();
  punchedIn_ = header_.punchedInByte == 1;
  if (!punchedIn_ && !createNew) {
    // The header byte is a hint; the last record decides. A writer killed
    // between the record and the header leaves the byte saying "out".
    TimeDBObject last;
    bool any = false;
    ReadLastRecord(last, any);
    if (any && last.IsPunchIn()) {
      header_.punchedInByte = 1;
      punchedIn_ = true;
    }
  }
  if (punchedIn_) RestoreStateAtOpen(warn);
  if (view_) {
    view_->SetStatusLine(punchedIn_ ? currentProject_ + " active" : "no project selected");
    view_->RefreshTitle();
  }
}

void TimeDatabase::PunchIn(const std::string& project, const std::string& comment) {
  PunchInAt(project, 0, comment, /*earlier=*/false);
}

void TimeDatabase::PunchInEarlier(const std::string& project, std::int32_t time,
                                  const std::string& comment) {
  PunchInAt(project, time, comment, /*earlier=*/true);
}

void TimeDatabase::PunchInAt(const std::string& project, std::int32_t time,
                             const std::string& comment, bool earlier) {
  const bool wasPunchedOut = !punchedIn_;
  if (punchedIn_) {
    SwitchTo(project, time, comment, earlier);
    return;
  }
  header_.punchedInByte = 1;
  if (view_) view_->SetStatusLine(project + " active");
  currentProject_ = project;
  TimeDBObject record{project, earlier ? time : Now(), kPunchIn, comment};
  if (!AppendRecord(record, /*mayCreate=*/true) && view_) {
    view_->ShowFileError("Error opening database file.");
  }
  punchedIn_ = true;
  if (view_) {
    view_->RefreshTitle();
    if (wasPunchedOut) view_->ShowStateIcon(PunchView::StateIcon::kPunchedIn);
  }
}

void TimeDatabase::SwitchTo(const std::string& project, std::int32_t time,
                            const std::string& comment, bool earlier) {
  // A switch is one act, written and flushed once: an In behind an Out that
  // was not stored would leave In after In, a session that never ends.
  const TimeDBObject records[] = {{currentProject_, earlier ? time : Now(), kPunchOut, ""},
                                  {project, earlier ? time : Now(), kPunchIn, comment}};
  header_.punchedInByte = 1;
  if (!AppendRecords(records, /*mayCreate=*/false)) {
    if (view_) view_->ShowFileError(earlier ? "Error storing data." : "Error opening database file.");
    return;  // the running project stays, as the file still has it
  }
  if (view_ && LastStoredTime() != records[0].time) view_->ShowNotice(kClockBehindText);
  // The window shows the punch out and then the punch in.
  previousProject_ = currentProject_;
  previousKnown_ = true;
  currentProject_.clear();
  punchedIn_ = false;
  if (view_) {
    view_->SetStatusLine("no project selected");
    view_->RefreshTitle();
    view_->SetStatusLine(project + " active");
  }
  currentProject_ = project;
  punchedIn_ = true;
  if (view_) view_->RefreshTitle();
}

void TimeDatabase::PunchOut(bool changeIcon) { PunchOutAt(0, changeIcon, /*earlier=*/false); }

void TimeDatabase::PunchOutEarlier(std::int32_t time, bool changeIcon) {
  PunchOutAt(time, changeIcon, /*earlier=*/true);
}

void TimeDatabase::PunchOutAt(std::int32_t time, bool changeIcon, bool earlier) {
  if (!punchedIn_) return;
  header_.punchedInByte = 0;
  if (view_) view_->SetStatusLine("no project selected");
  TimeDBObject record{currentProject_, earlier ? time : Now(), kPunchOut, ""};
  const bool stored = AppendRecord(record, /*mayCreate=*/false);
  if (!stored && view_) {
    view_->ShowFileError(earlier ? "Error storing data." : "Error opening database file.");
  }
  if (stored && view_ && LastStoredTime() != record.time) view_->ShowNotice(kClockBehindText);
  previousProject_ = currentProject_;
  previousKnown_ = true;
  currentProject_.clear();
  punchedIn_ = false;
  if (view_) {
    view_->RefreshTitle();
    if (changeIcon) view_->ShowStateIcon(PunchView::StateIcon::kPunchedOut);
  }
}

bool TimeDatabase::RestoreStateAtOpen(bool warn) {
  TimeDBObject last;
  bool any = false;
  if (!ReadLastRecord(last, any) || !any) return false;
  currentProject_ = last.project;
  previousProject_ = last.project;
  previousKnown_ = true;
  if (!last.IsPunchIn()) {
    punchedIn_ = false;
    header_.punchedInByte = 0;
    return false;
  }
  if (!view_) return true;
  // Punched in as the file says, also while the warning asks what to do.
  view_->ShowStateIcon(PunchView::StateIcon::kPunchedIn);
  if (!warn) return true;
  const std::string project = last.project;
  const std::int32_t punchInTime = last.time;
  PunchView::ActiveAnswer answer = view_->ShowActiveProjectWarning(project, punchInTime);
  // Remain and Cancel keep the state, and the icon, as they are.
  using Choice = PunchView::ActiveChoice;
  if (answer.choice == Choice::kPunchOutNow) {
    PunchOut(/*changeIcon=*/true);
  } else if (answer.choice == Choice::kPunchOutEarlier) {
    PunchOutEarlier(answer.punchOutTime, /*changeIcon=*/true);
  }
  return true;
}

bool TimeDatabase::PreviousProject(std::string& project) {
  if (punchedIn_) return false;
  if (previousKnown_) {
    project = previousProject_;
    return true;
  }
  TimeDBObject last;
  bool any = false;
  if (!ReadLastRecord(last, any) || !any) return false;
  previousProject_ = std::move(last.project);
  previousKnown_ = true;
  project = previousProject_;
  return true;
}

}  // namespace hr
