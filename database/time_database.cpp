/*
 * Keeps the punch state of a time database in step with its file: opening reads the header and the
 * last record, and a punch appends its records and then changes the state in memory and what the
 * view shows. Bulk reads share ReadFile, which walks the file once and hands the records to a sink
 * that lists them, passes them on or sums them up. Such a walk leaves its findings in shared
 * members: the header copy, the load outcome, the known end of the record area and, for a list or
 * survey, which file was read at which length. ReadHeader, WriteHeader and OpenToRead get their
 * descriptor through Access, so after HoldLock they work on the one already locked.
 */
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
#include "database/time_database_io.h"
#include "platform/file_util.h"
#include "platform/stored_text.h"

namespace hr {

using namespace db_io;

// The version is at offset 0, the punched-in byte at 1 and the reserved bytes from 2 on; FromBytes
// must read the same places.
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
  // A reference, so the sink must not outlive the caller's function.
  const std::function<void(TimeDBObject&&)>& onRecord;
  TimeDBObject record;
  void Expect(long long) {}
  void Take(const RecordView& view) {
    // The one record is filled anew for each view, after the callback has been free to move its
    // contents away.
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

// Works without a TimeDatabase and changes none of its state. True means only that the file was
// opened: a read error halfway still returns true after some records were handed over, so a caller
// that needs them all must look at `outcome`, which is left alone on false.
bool ScanDatabaseFile(const std::string& fileName, DatabaseHeader& header,
                      const std::function<void(TimeDBObject&&)>& onRecord, LoadOutcome* outcome) {
  // This is a descriptor of its own, and flock counts each open separately, so the shared lock
  // conflicts with an exclusive one held elsewhere, even in this process.
  file::UniqueFd fd = file::OpenLocked(fileName, O_RDONLY, LOCK_SH);
  struct stat st;
  if (!fd.Valid() || !StatReadable(fd.Get(), st)) return false;
  OneAtATime sink{onRecord, {}};
  AreaEnd area;
  const LoadOutcome got = ReadRecordsFrom(fd.Get(), st.st_size, header, sink, area);
  if (outcome) *outcome = got;
  return true;
}

// The typed form wins whenever a record has it. For "Zoë", typed as 5A 6F C3 AB, the old form is
// 5A 6F EB; it is returned only if some record holds it and none holds the typed bytes. A file
// that cannot be opened leaves both flags false, which gives the name as typed.
std::string RecordSpelling(const std::string& fileName, const std::string& typed) {
  const std::optional<std::string> old = Windows1252Spelling(typed);
  if (!old) return typed;
  bool typedSeen = false, oldSeen = false;
  DatabaseHeader header;
  ScanDatabaseFile(fileName, header, [&](TimeDBObject&& record) {
    // One typed match settles the answer; the scan cannot be stopped from here, so the remaining
    // records are just passed over.
    if (typedSeen) return;
    typedSeen = record.project == typed;
    oldSeen = oldSeen || record.project == *old;
  });
  return oldSeen && !typedSeen ? *old : typed;
}

// The file kept beside itself: a name that already holds this very file
// (a hard link an earlier read or rewrite made) is taken again, so reading
// a damaged file again and again leaves one copy.
std::string db_io::KeepCopy(const std::string& fileName) {
  const std::string path = file::ResolvedPath(fileName);
  struct stat original, kept;
  if (::stat(path.c_str(), &original) == 0) {
    // The search stops at the first unused number. If .backup-1 is some other file and .backup-2
    // is this one, .backup-2 is returned; if .backup-1 is free, nothing further is looked at and a
    // new copy is made.
    for (int n = 1; n < 1000; ++n) {
      const std::string name = path + ".backup-" + std::to_string(n);
      if (::stat(name.c_str(), &kept) != 0) break;
      if (file::SameFile(original, kept)) return name;
    }
  }
  return file::KeepBeside(path, ".backup-");
}


// More than formatting: the call finds or makes the copy on disk.
std::string KeptCopyText(const std::string& fileName, std::uint64_t skippedBytes) {
  return KeptCopyMessage(fileName, skippedBytes).english;
}

platform::MessageText KeptCopyMessage(const std::string& fileName, std::uint64_t skippedBytes) {
  const std::string copy = KeepCopy(fileName);
  const auto count = static_cast<std::int64_t>(skippedBytes);
  // English says "bytes" for one byte too.
  if (copy.empty()) {
    return platform::Counted("%n bytes of the database could not be read.",
                             "%n bytes of the database could not be read.", count);
  }
  return platform::Counted("%n bytes of the database could not be read; a copy is kept as %1",
                           "%n bytes of the database could not be read; a copy is kept as %1",
                           count, {copy});
}


bool TimeDatabase::HoldLock(bool mayCreate) {
  held_ = file::OpenOrCreateLocked(fileName_, mayCreate);
  // Stays false when the shared lock below is taken instead, and WriteHeader then refuses to
  // write.
  heldForWriting_ = held_.Valid();
  // errno must still be that of the failed open, so no other system call belongs between the two.
  if (!held_.Valid() && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    // A file that may only be read still shows its state.
    held_ = file::OpenLocked(fileName_, O_RDONLY, LOCK_SH);
  }
  struct stat st;
  if (held_.Valid() && !StatReadable(held_.Get(), st)) held_.Reset();
  return held_.Valid();
}

// On false header_ is unchanged. Open relies on this: it sets a fresh header first, and
// WriteHeader then stores that one in a missing or short file.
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
  // Reached with an emptied file, or with one of 0 to 7 bytes whose start is overwritten.
  auto header = header_.Bytes();
  return file::WriteAll(fd, header.data(), header.size(), 0) && Flush(fd);
}

// The descriptor belongs to `fresh` or to held_: the caller must not close it and must keep
// `fresh` alive while using it. The status comes from the open descriptor, so size and identity
// are those of the locked file, whatever its name points to later.
int TimeDatabase::OpenToRead(UniqueFd& fresh, struct stat& st) const {
  const int fd = Access(fresh, [&] { return file::OpenLocked(fileName_, O_RDONLY, LOCK_SH); });
  return fd >= 0 && StatReadable(fd, st) ? fd : -1;
}

// A file too short for a header leaves the copy as it was.
void TimeDatabase::ReadHeaderCopy(int fd, off_t size) {
  std::uint8_t bytes[kHeaderSize];
  if (size >= static_cast<off_t>(kHeaderSize) && file::ReadAll(fd, bytes, kHeaderSize, 0)) {
    header_ = DatabaseHeader::FromBytes(bytes);
  }
}

template <typename Sink>
void TimeDatabase::ReadRecordsOf(int fd, const FileAt& at, Sink& sink) {
  // The walk fills a local header, so a callback that asks Header() during it still sees the
  // previous one.
  DatabaseHeader header = header_;
  AreaEnd area;
  lastLoad_ = ReadRecordsFrom(fd, at.size, header, sink, area);
  header_ = header;
  // Only a record area that ends exactly at the end of the file is remembered: with 500 bytes and
  // a boundary at 480 nothing is noted. The walk does not tell here what the last record was, so a
  // value kept from an earlier read is dropped.
  if (lastLoad_.end == LoadEnd::kWhole && area.boundary >= at.size) {
    knownBoundary_ = at;
    knownLast_.reset();
  }
  NoteSkippedBytes(lastLoad_.skippedBytes);
}

// Returns true for each file that could be opened, also when the read then failed; lastLoad_ tells
// the difference. `from` holds the length the walk was given.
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
  // Without a view the flag stays unset and no copy is made, so a later read with a view can still
  // tell.
  if (skippedBytes == 0 || skipTold_ || !view_) return;
  // Set before the message is shown, so a read started while it is open does not tell again.
  skipTold_ = true;
  view_->ShowFileError(KeptCopyMessage(fileName_, skippedBytes));
}

bool TimeDatabase::LoadRecords() {
  // Records are read straight into the list, sized once from the file: each
  // growth would move every record again and hold the list twice over.
  struct IntoList {
    std::vector<TimeDBObject> records;
    void Expect(long long fileSize) {
      // Only an estimate: too low a guess costs some growth, and the upper bound keeps a huge file
      // from reserving without limit. A file smaller than one typical record reserves nothing.
      records.reserve(static_cast<std::size_t>(
          std::clamp(fileSize / kTypicalRecordSize, 0LL, kMaxReservedRecords)));
    }
    void Take(const RecordView& view) { Assign(records.emplace_back(), view); }
  } sink;
  FileAt from;
  if (!ReadFile(sink, from)) return false;
  loadedFrom_ = from;
  // The list is replaced only after the walk, so a file that cannot be opened leaves the old one
  // in place. After a read error it holds the records read up to there.
  records_ = std::move(sink.records);
  cursor_ = 0;
  recordsLoaded_ = true;
  return true;
}

bool TimeDatabase::ScanRecords(const std::function<void(TimeDBObject&&)>& onRecord) {
  OneAtATime sink{onRecord, {}};
  // Dropped after the walk: loadedFrom_ must go on naming the file behind the list or survey,
  // which a scan does not replace.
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
        // `last` still holds the record before this one, so this must come before Assign. For In
        // at 100, Out at 160, In at 200 the third step sees the Out and stores false; the survey
        // ends with 3 records from 100 to 200.
        s.beforeLastIsIn = s.last.IsPunchIn();
      }
      Assign(s.last, view);
      ++s.count;
    }
  } sink{{}, onRecord};
  FileAt from;
  if (!ReadFile(sink, from)) return false;
  // One member serves list and survey alike, so it names the file of whichever was read last.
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
  // The layout depends on the version, so the header copy has to be read first. When the tail is
  // found this way, lastLoad_ keeps the outcome of an earlier read.
  if (FindTailFromEnd(fd, st.st_size, header_.version != kVersionWithoutComments, tail)) {
    knownBoundary_ = from;
    // An empty LastPunch means the file is known to hold no record; an empty optional means the
    // last record is not known.
    knownLast_ = tail.any ? LastPunch{true, tail.last.IsPunchIn(), tail.last.time} : LastPunch{};
    any = tail.any;
    if (any) last = std::move(tail.last);
    return true;
  }
  // A damaged or doubtful tail: the forward read decides, as it always did.
  LastOnly sink;
  // This full walk also sets lastLoad_ and may report skipped bytes.
  ReadRecordsOf(fd, from, sink);
  any = sink.any;
  if (any) last = std::move(sink.last);
  return true;
}

// The descriptor is lent for the call only; unless HoldLock is in force, it and its lock go when
// this returns. lastLoad_ is not set.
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

// The pointer leads into records_ and is good only until the list is changed, reloaded or freed.
const TimeDBObject* TimeDatabase::NextRecord() {
  if (cursor_ >= records_.size()) return nullptr;
  return &records_[cursor_++];
}

const TimeDBObject* TimeDatabase::LastRecord() const {
  return records_.empty() ? nullptr : &records_.back();
}

// File order need not be time order, so all records are looked at: 300, 100, 200 gives 100 and
// 300. Both ends start at the first record, so no time can be below one and above the other.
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
  // clear() alone would keep the memory of a large list.
  records_.shrink_to_fit();
  cursor_ = 0;
  recordsLoaded_ = false;
  loadedFrom_ = {};
}

void TimeDatabase::TakeAsMissing() {
  FreeRecords();
  // Must follow FreeRecords, which resets this flag.
  recordsLoaded_ = true;
  loadedFrom_ = {};  // what ReplaceRecords sees while no file is there
  lastLoad_ = {};
}

void TimeDatabase::ConvertOldFormat() {
  if (!LoadRecords()) return;
  // The list lacks what lies behind the error, and a rewrite from it would drop those records.
  if (lastLoad_.end == LoadEnd::kReadError) {
    FreeRecords();
    return;
  }
  const std::uint8_t oldVersion = header_.version;
  // Set before the rewrite, which stores the header copy along with the records.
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
  // What WriteHeader stores if the file has no header of its own.
  header_ = DatabaseHeader::Fresh();
  if (createNew) {
    WriteHeader(true);
  } else if (!ReadHeader()) {
    WriteHeader(false);
  }
  if (!createNew && header_.version < kCurrentVersion) ConvertOldFormat();
  // Only the value 1 counts as punched in. That claim is checked too: with byte 1 and a punch out
  // as last record, RestoreStateAtOpen turns the state back to out.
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
  // Comes before the status line, since it sets the current project and may punch out on the
  // user's answer.
  if (punchedIn_) RestoreStateAtOpen(warn);
  if (view_) {
    view_->SetStatusLine(punchedIn_ ? platform::Filled("%1 active", {currentProject_})
                                    : platform::MessageText("no project selected"));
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

// `time` counts only with `earlier`; otherwise the clock is read, and callers pass 0.
void TimeDatabase::PunchInAt(const std::string& project, std::int32_t time,
                             const std::string& comment, bool earlier) {
  const bool wasPunchedOut = !punchedIn_;
  if (punchedIn_) {
    SwitchTo(project, time, comment, earlier);
    return;
  }
  // Changed before the append, which writes the header copy behind the record.
  header_.punchedInByte = 1;
  if (view_) view_->SetStatusLine(platform::Filled("%1 active", {project}));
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
  // The file must already hold the running punch in, so a missing one is an error and not created.
  if (!AppendRecords(records, /*mayCreate=*/false)) {
    if (view_) view_->ShowFileError(earlier ? "Error storing data." : "Error opening database file.");
    return;  // the running project stays, as the file still has it
  }
  // With a punch in at 1000 and a clock now at 940, the punch out is stored at 1000; that differs
  // from the 940 asked for, and the notice appears.
  if (view_ && LastStoredTime() != records[0].time) view_->ShowNotice(kClockBehindText);
  // The window shows the punch out and then the punch in.
  previousProject_ = currentProject_;
  previousKnown_ = true;
  // RefreshTitle takes no arguments, so the members pass through the punched-out state before the
  // first call and reach the new project before the second.
  currentProject_.clear();
  punchedIn_ = false;
  if (view_) {
    view_->SetStatusLine("no project selected");
    view_->RefreshTitle();
    view_->SetStatusLine(platform::Filled("%1 active", {project}));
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
  // Takes its copy of the project name before currentProject_ is cleared below.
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

// True means the last record was a punch in when read, even if the answer to the warning then
// punched out; PunchedIn tells the state afterwards.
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

// Fails while a project is running. Otherwise the remembered name is used, and the file is read
// only when there is none, as after ForgetPreviousProject; the result is then remembered. On false
// `project` is unchanged.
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
