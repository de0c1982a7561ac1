#include "database/time_database.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "database/archive.h"
#include "database/archive_format.h"
#include "database/clock.h"
#include "platform/file_util.h"

namespace hr {

namespace {

constexpr archive::ClassInfo kRecordClass{"TimeDBObject", 0};
constexpr std::array<archive::ClassInfo, 1> kKnownClasses{kRecordClass};

void WriteRecordBody(archive::ArchiveWriter& out, const TimeDBObject& record,
                     bool withComment = true) {
  out.Text(record.project);
  out.Int32(record.time);
  out.Byte(static_cast<std::uint8_t>(record.kind & 0xFF));
  if (withComment) out.Text(record.comment);
}

// One batch per table: a further batch starts whenever the table is full.
std::string EncodeBatch(const std::vector<TimeDBObject>& records) {
  archive::ArchiveWriter out;
  for (const TimeDBObject& record : records) {
    if (out.NextIndex() > archive::kMaxIndex) out.ResetTable();
    out.ObjectTag(kRecordClass);
    WriteRecordBody(out, record);
  }
  return out.Take();
}

bool ReadRecordBody(archive::ArchiveReader& in, TimeDBObject& record, bool withComment) {
  std::uint8_t kind;
  if (!in.Text(record.project) || !in.Int32(record.time) || !in.Byte(kind)) return false;
  record.kind = kind;
  if (!withComment) {
    record.comment.clear();
    return true;
  }
  return in.Text(record.comment);
}

bool Flush(int fd) { return ::fdatasync(fd) == 0; }

// About the size of a stored record: a class reference, a project name of
// some eight characters, the time, the kind and an empty comment.
constexpr long long kTypicalRecordSize = 16;
// The list is sized from the file size up to this many records and grows
// beyond: a huge file, sparse or not a database at all, must not reserve
// memory for records it does not hold.
constexpr long long kMaxReservedRecords = 1 << 20;

// Reads the header and the records of a file into `sink`: Expect(file size)
// once, then for each record Next() gives the object to read into, and
// Keep() or, for a record cut short, Drop() follows.
template <typename Sink>
bool ReadRecords(const std::string& fileName, DatabaseHeader& header, unsigned long long& device,
                 unsigned long long& inode, long long& size, Sink& sink) {
  file::UniqueFd fd = file::OpenLocked(fileName, O_RDONLY, LOCK_SH);
  if (!fd.Valid()) return false;
  struct stat st;
  // A directory opens for reading too, but it is no database to report on.
  if (::fstat(fd.Get(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  device = st.st_dev;
  inode = st.st_ino;
  size = st.st_size;
  archive::FdSource source(fd.Get());
  archive::ArchiveReader in(source);
  std::uint8_t bytes[kHeaderSize];
  if (!in.Raw(bytes, kHeaderSize)) return true;  // a short file holds no records
  header = DatabaseHeader::FromBytes(bytes);
  sink.Expect(size);
  // A file of version 0x10 is read in its layout: converting it, or when its
  // conversion failed and it stays as it was.
  const bool withComments = header.version != kVersionWithoutComments;
  for (;;) {
    if (!in.ObjectTag(kKnownClasses, /*newClassStartsTable=*/true)) break;
    if (!ReadRecordBody(in, sink.Next(), withComments)) {
      sink.Drop();
      break;
    }
    sink.Keep();
  }
  return true;
}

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

bool ScanDatabaseFile(const std::string& fileName, DatabaseHeader& header,
                      const std::function<void(TimeDBObject&&)>& onRecord) {
  unsigned long long device, inode;
  long long size;
  return ScanDatabaseFile(fileName, header, onRecord, device, inode, size);
}

bool ScanDatabaseFile(const std::string& fileName, DatabaseHeader& header,
                      const std::function<void(TimeDBObject&&)>& onRecord,
                      unsigned long long& device, unsigned long long& inode, long long& size) {
  struct OneAtATime {
    const std::function<void(TimeDBObject&&)>& onRecord;
    TimeDBObject record;
    void Expect(long long) {}
    TimeDBObject& Next() { return record = {}; }
    void Keep() { onRecord(std::move(record)); }
    void Drop() {}
  } sink{onRecord, {}};
  return ReadRecords(fileName, header, device, inode, size, sink);
}

bool AppendBatch(const std::string& fileName, const std::vector<TimeDBObject>& records) {
  file::UniqueFd fd = file::OpenLocked(fileName, O_RDWR | O_CREAT, LOCK_EX);
  if (!fd.Valid()) return false;
  struct stat st;
  if (::fstat(fd.Get(), &st) != 0) return false;
  const std::string batch = EncodeBatch(records);
  if (file::WriteAll(fd.Get(), batch.data(), batch.size(), st.st_size) && Flush(fd.Get())) {
    return true;
  }
  // Take back what was written, so no half batch stays behind.
  if (::ftruncate(fd.Get(), st.st_size) == 0) Flush(fd.Get());
  return false;
}

bool TimeDatabase::ReadHeader() {
  struct stat st;
  if (::stat(fileName_.c_str(), &st) != 0 || st.st_size < static_cast<off_t>(kHeaderSize)) {
    return false;
  }
  file::UniqueFd fd = file::OpenLocked(fileName_, O_RDONLY, LOCK_SH);
  std::uint8_t bytes[kHeaderSize];
  if (!fd.Valid() || !file::ReadAll(fd.Get(), bytes, kHeaderSize, 0)) return false;
  header_ = DatabaseHeader::FromBytes(bytes);
  return true;
}

bool TimeDatabase::WriteHeader(bool createNew) {
  const bool create = createNew || !file::Exists(fileName_);
  file::UniqueFd fd = file::OpenLocked(fileName_, O_WRONLY | (create ? O_CREAT : 0), LOCK_EX);
  if (!fd.Valid()) return false;
  // Emptied only once the lock is held, so no reader sees a half-made file.
  if (create && ::ftruncate(fd.Get(), 0) != 0) return false;
  auto bytes = header_.Bytes();
  return file::WriteAll(fd.Get(), bytes.data(), bytes.size(), 0) && Flush(fd.Get());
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
    TimeDBObject& Next() { return records.emplace_back(); }
    void Keep() {}
    void Drop() { records.pop_back(); }
  } sink;
  DatabaseHeader header = header_;
  FileIdentity from;
  if (!ReadRecords(fileName_, header, from.device, from.inode, from.size, sink)) {
    return false;
  }
  loadedFrom_ = from;
  header_ = header;
  records_ = std::move(sink.records);
  cursor_ = 0;
  recordsLoaded_ = true;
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
  if (!recordsLoaded_) return;
  records_.clear();
  records_.shrink_to_fit();
  cursor_ = 0;
  recordsLoaded_ = false;
  loadedFrom_ = {};
}

bool TimeDatabase::AppendRecord(const TimeDBObject& record, bool mayCreate) {
  const bool exists = file::Exists(fileName_);
  if (!exists && !mayCreate) return false;
  file::UniqueFd fd = file::OpenLocked(fileName_, O_RDWR | (exists ? 0 : O_CREAT), LOCK_EX);
  if (!fd.Valid()) return false;
  struct stat st;
  if (::fstat(fd.Get(), &st) != 0) return false;
  const off_t oldSize = st.st_size;
  std::uint8_t oldHeader[kHeaderSize] = {};
  const std::size_t oldHeaderSize = std::min<std::size_t>(kHeaderSize, oldSize);
  if (!file::ReadAll(fd.Get(), oldHeader, oldHeaderSize, 0)) return false;

  archive::ArchiveWriter out;
  out.ObjectTag(kRecordClass);
  // A file left in the layout without comments (its conversion failed) gets
  // records of that layout, so it stays readable and converts later.
  WriteRecordBody(out, record, header_.version != kVersionWithoutComments);
  const std::string& batch = out.Bytes();
  auto header = header_.Bytes();
  const off_t end = std::max<off_t>(oldSize, kHeaderSize);
  if (file::WriteAll(fd.Get(), header.data(), header.size(), 0) &&
      file::WriteAll(fd.Get(), batch.data(), batch.size(), end) && Flush(fd.Get())) {
    return true;
  }
  // A half record at the end would hide every later punch from every
  // reader, so the file gets back its former length and header.
  if (::ftruncate(fd.Get(), oldSize) == 0) {
    file::WriteAll(fd.Get(), oldHeader, oldHeaderSize, 0);
    Flush(fd.Get());
  }
  return false;
}

bool TimeDatabase::RewriteFile() {
  std::string contents;
  auto header = header_.Bytes();
  contents.assign(header.begin(), header.end());
  contents += EncodeBatch(records_);
  // Hold the old file's lock until the new one is in place, so no punch is
  // appended to a file that is about to be replaced.
  file::UniqueFd lock = file::OpenLocked(fileName_, O_RDONLY, LOCK_EX);
  if (recordsLoaded_ && loadedFrom_.size >= 0) {
    struct stat st;
    FileIdentity now;
    if (lock.Valid() && ::fstat(lock.Get(), &st) == 0) {
      now = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
             static_cast<long long>(st.st_size)};
    }
    if (!(now == loadedFrom_)) return false;  // written since we read it
  }
  if (!file::ReplaceFile(fileName_, contents)) return false;
  if (recordsLoaded_) {
    // The loaded records now match the new file: a further rewrite must
    // still refuse when someone punched since.
    struct stat st;
    if (::stat(fileName_.c_str(), &st) == 0) {
      loadedFrom_ = {static_cast<unsigned long long>(st.st_dev),
                     static_cast<unsigned long long>(st.st_ino),
                     static_cast<long long>(contents.size())};
    } else {
      loadedFrom_ = {0, 0, 0};  // gone already: no file matches
    }
  }
  return true;
}

void TimeDatabase::ConvertOldFormat() {
  if (!LoadRecords()) return;
  const std::uint8_t oldVersion = header_.version;
  header_.version = kCurrentVersion;
  // Unconverted, the file keeps its version, and punches keep its layout:
  // a present-format header over old records would make them unreadable.
  if (!RewriteFile()) header_.version = oldVersion;
  FreeRecords();
}

// --- Punch operations ------------------------------------------------------

void TimeDatabase::Open(const std::string& fileName, bool createNew, bool warn) {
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
  if (punchedIn_) PunchOutAt(time, /*changeIcon=*/false, earlier);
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

void TimeDatabase::PunchOut(bool changeIcon) { PunchOutAt(0, changeIcon, /*earlier=*/false); }

void TimeDatabase::PunchOutEarlier(std::int32_t time, bool changeIcon) {
  PunchOutAt(time, changeIcon, /*earlier=*/true);
}

void TimeDatabase::PunchOutAt(std::int32_t time, bool changeIcon, bool earlier) {
  if (!punchedIn_) return;
  header_.punchedInByte = 0;
  if (view_) view_->SetStatusLine("no project selected");
  previousProject_ = currentProject_;
  previousKnown_ = true;
  TimeDBObject record{currentProject_, earlier ? time : Now(), kPunchOut, ""};
  if (!AppendRecord(record, /*mayCreate=*/false) && view_) {
    view_->ShowFileError(earlier ? "Error storing data." : "Error opening database file.");
  }
  currentProject_.clear();
  punchedIn_ = false;
  if (view_) {
    view_->RefreshTitle();
    if (changeIcon) view_->ShowStateIcon(PunchView::StateIcon::kPunchedOut);
  }
}

bool TimeDatabase::RestoreStateAtOpen(bool warn) {
  if (!LoadRecords()) return false;
  const TimeDBObject* last = LastRecord();
  if (!last) {
    FreeRecords();
    return false;
  }
  currentProject_ = last->project;
  previousProject_ = last->project;
  previousKnown_ = true;
  if (!last->IsPunchIn()) {
    punchedIn_ = false;
    header_.punchedInByte = 0;
    FreeRecords();
    return false;
  }
  if (!warn || !view_) {
    if (view_) view_->ShowStateIcon(PunchView::StateIcon::kPunchedIn);
    FreeRecords();
    return true;
  }
  const std::string project = last->project;
  const std::int32_t punchInTime = last->time;
  FreeRecords();
  PunchView::ActiveAnswer answer = view_->ShowActiveProjectWarning(project, punchInTime);
  using Choice = PunchView::ActiveChoice;
  if (answer.choice == Choice::kRemain || answer.choice == Choice::kCancel) {
    view_->ShowStateIcon(PunchView::StateIcon::kPunchedIn);
  } else if (answer.choice == Choice::kPunchOutNow) {
    PunchOut(/*changeIcon=*/true);
  } else {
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
  if (!LoadRecords()) return false;
  const TimeDBObject* last = LastRecord();
  if (!last) {
    FreeRecords();
    return false;
  }
  previousProject_ = last->project;
  FreeRecords();
  previousKnown_ = true;
  project = previousProject_;
  return true;
}

}  // namespace hr
