// The open time database: the file operations on a database file and the
// punch operations with the punch state they keep.
//
// The file is never held open between operations, unless a caller holds
// the lock over several (HoldLock). Writers hold an exclusive advisory lock
// (flock) and readers a shared one, so the main program and command-line
// punches never interleave their bytes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "database/time_db_object.h"
#include "platform/file_identity.h"
#include "platform/message_text.h"
#include "platform/unique_fd.h"

struct stat;

namespace hr {

// How the last load of the records ended: the whole file read, damaged
// places skipped (their bytes counted), or a read error of the disk that
// left the rest of the file unread.
enum class LoadEnd { kWhole, kSkipped, kReadError };
struct LoadOutcome {
  LoadEnd end = LoadEnd::kWhole;
  std::uint64_t skippedBytes = 0;
};

struct RecordView;

// The last whole record of a file as far as a punch needs it.
struct LastPunch {
  bool any = false;  // the file holds a whole record
  bool in = false;
  std::int32_t time = 0;
};

// What one walk over the records tells without keeping them.
struct RecordSurvey {
  std::size_t count = 0;
  std::int32_t earliest = 0;  // the smallest record time
  std::int32_t latest = 0;    // the largest
  TimeDBObject last;
  bool beforeLastIsIn = false;  // the record before the last is a punch in
};

// What the punch operations show: the main window implements it.
class PunchView {
 public:
  // The choice made in the active-project warning, and the validated
  // punch-out time for kPunchOutEarlier. kCancel: closed without OK.
  enum class ActiveChoice { kRemain, kPunchOutNow, kPunchOutEarlier, kCancel };
  struct ActiveAnswer {
    ActiveChoice choice = ActiveChoice::kRemain;
    std::int32_t punchOutTime = 0;
  };
  // Which of the two state icons the window shows; the view names them.
  enum class StateIcon { kPunchedIn, kPunchedOut };

  virtual ~PunchView() = default;
  // The status line, "Alpha active" or "no project selected".
  virtual void SetStatusLine(const platform::MessageText& text) = 0;
  virtual void RefreshTitle() = 0;
  virtual void ShowStateIcon(StateIcon icon) = 0;
  // A message box with the caption "File error", the exclamation icon and OK.
  virtual void ShowFileError(const platform::MessageText& text) = 0;
  virtual ActiveAnswer ShowActiveProjectWarning(const std::string& project,
                                                std::int32_t punchInTime) = 0;
  // A punch stored otherwise than asked (kClockBehindText); the punch
  // itself succeeded.
  virtual void ShowNotice(const std::string& text) { (void)text; }
};

// What a punch out says when the clock reads earlier than its punch in.
inline constexpr char kClockBehindText[] =
    "The clock reads earlier than the punch in; the punch out is stored at the time of the "
    "punch in.";

class TimeDatabase {
 public:
  explicit TimeDatabase(PunchView* view = nullptr) : view_(view) {}
  // From now on nothing is shown (null: no view), only stored.
  void SetView(PunchView* view) { view_ = view; }

  // --- File operations ---------------------------------------------------

  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string name) {
    fileName_ = std::move(name);
    skipTold_ = false;
  }
  DatabaseHeader& Header() { return header_; }
  const DatabaseHeader& Header() const { return header_; }

  // Reads the 8 header bytes; false when the file is missing, shorter than
  // 8 bytes or unreadable.
  bool ReadHeader();
  // With createNew, creates the file or empties an existing one and writes
  // the header copy. Without, creates a missing file (never emptying one
  // that another program made meanwhile) or writes the header copy over the
  // start of a file shorter than a header; a file that holds a header keeps
  // it, and it is read into the copy. An existing file that cannot be
  // opened is left as it is. False when nothing could be written or read.
  bool WriteHeader(bool createNew);
  // Builds the record list from the file; false only when the file cannot
  // be opened. Every whole record is read: a damaged place is skipped up to
  // the next batch, and LastLoad tells how the reading ended. A file of
  // version 0x10 is read in its layout without comments.
  bool LoadRecords();
  // Reads the header copy and every whole record without keeping them, for
  // readers whose memory must not grow with the file; sets LastLoad.
  bool ScanRecords(const std::function<void(TimeDBObject&&)>& onRecord);
  const LoadOutcome& LastLoad() const { return lastLoad_; }
  // Shows, once for the file, that a read skipped `skippedBytes` damaged
  // bytes (KeptCopyText); the file's own reads call it, a caller reading
  // with ReadOpenFile calls it after.
  void NoteSkippedBytes(std::uint64_t skippedBytes);
  // The last whole record of the file, read back from its end; only a
  // damaged tail costs a read of the whole file (which sets LastLoad).
  // `any` is false when the file holds no record. Reads the header copy.
  // False only when the file cannot be opened.
  bool ReadLastRecord(TimeDBObject& last, bool& any);
  // Opens the file for reading (shared lock) and hands it to `read` with
  // its size and whether its records hold comments; reads the header copy.
  // False, calling nothing, when the file cannot be opened.
  bool ReadOpenFile(const std::function<void(int fd, off_t size, bool withComments)>& read);
  // The record at the cursor, moving on; nullptr after the last.
  const TimeDBObject* NextRecord();
  const TimeDBObject* LastRecord() const;
  // The smallest and largest record time; false with no records.
  bool DateRange(std::int32_t& earliest, std::int32_t& latest) const;
  void FreeRecords();
  bool RecordsLoaded() const { return recordsLoaded_; }
  // One walk over the file that keeps no list, for a deletion straight from
  // the file (RewriteFileLeavingOut). Like LoadRecords it remembers which
  // file it read at which length and sets LastLoad. False only when the
  // file cannot be opened.
  bool SurveyRecords();
  // The same, handing each record to `onRecord` as the walk meets it (its
  // texts valid during the call only), for a caller that keeps less of it.
  bool SurveyRecords(const std::function<void(const RecordView&)>& onRecord);
  // The last survey; nullptr when none is held. FreeRecords forgets it.
  const RecordSurvey* Survey() const { return survey_ ? &*survey_ : nullptr; }
  // The loaded records in file order (deletion edits them before a rewrite).
  std::vector<TimeDBObject>& Records() { return records_; }
  const std::vector<TimeDBObject>& Records() const { return records_; }

  // A one-record batch at the end of the file, in the layout of the header
  // copy's version, flushed, then the header copy at offset 0: a writer
  // killed (or a power cut) before the header leaves the record, and
  // readers follow it, the last record overruling the header's byte. A
  // record area that does not end at a record boundary (a cut record) has
  // its unreadable tail moved to a new file beside the database first, so
  // the punch is not hidden behind it. A record that every reader would take
  // for damage (a batch start in it, not wholly inside a text) is refused.
  // A punch that returns true is on the disk; on false the file is as it
  // was before the call.
  // A punch out earlier than the punch in it closes (a clock set back) is
  // stored at the punch in's time; LastStoredTime tells the time stored.
  bool AppendRecord(const TimeDBObject& record, bool mayCreate);
  // The same for a switch's punch out and punch in: one write, one flush,
  // both stored or neither. LastStoredTime tells the first one's time.
  bool AppendRecords(std::span<const TimeDBObject> records, bool mayCreate);
  std::int32_t LastStoredTime() const { return lastStoredTime_; }
  // Where the last append moved an unreadable tail; empty when none.
  const std::string& LastTailPath() const { return lastTailPath_; }
  // Header copy plus every loaded record, replacing the file whole; on
  // false the old file is untouched. After LoadRecords it also fails when
  // another program changed the file since, so its punch is not lost, and
  // when the load ended at a read error. When the load skipped damaged
  // bytes, the original file is first kept beside the database under a new
  // name (LastBackupPath), so no byte is lost. After TakeAsMissing it
  // creates the file exclusively, under its lock until the records are in,
  // and fails, leaving no file of its own, when another program made one.
  bool RewriteFile();
  // Takes the file as found missing: no records, loaded for a RewriteFile
  // that makes it.
  void TakeAsMissing();
  // After SurveyRecords: rewrites the file from its own records, read again
  // one at a time, leaving out those `leaveOut` picks (asked in file
  // order). Once the new file is written and before it takes the old one's
  // name, `beforeReplace` gets the records left out, encoded as
  // EncodeRecordBatches would encode them alone (with `keepLeftOut`; else an
  // empty text); when it returns false nothing is replaced. Refuses, and
  // keeps a copy of a damaged file, as RewriteFile does after a load. The
  // survey is forgotten once the file is replaced.
  bool RewriteFileLeavingOut(const std::function<bool(const RecordView&)>& leaveOut,
                             bool keepLeftOut,
                             const std::function<bool(const std::string& leftOut)>& beforeReplace);
  // After SurveyRecords or TakeAsMissing: replaces the file with what
  // `write` puts through `put`, in order, encoded as RewriteFile encodes;
  // `write` reads the file's own records again, one at a time, through
  // `next` (false after the last; a read error fails the rewrite), so
  // neither history is held whole. The header copy's punched-in byte
  // follows the last record put. Refuses, and keeps a copy of a damaged
  // file, as RewriteFile does after a load; on false the file is as it was.
  using ReadBack = std::function<bool(RecordView& record)>;
  using PutBack = std::function<bool(const RecordView& record)>;
  bool RewriteFileThrough(
      const std::function<bool(const ReadBack& next, const PutBack& put)>& write);
  // The copy the last RewriteFile kept of the original; empty when none.
  const std::string& LastBackupPath() const { return lastBackupPath_; }
  // Rewrites a file of an older format in the present one; leaves it
  // untouched when its records cannot be loaded or reading failed. When the
  // rewrite fails the header copy keeps the old version, and punches keep
  // the old layout. Keeps a copy as RewriteFile does.
  void ConvertOldFormat();

  // Keeps the file open under a flock until ReleaseLock, so that reading the
  // state and the punches that follow are one step to every other program:
  // exclusive when the file may be written (a missing one is created when
  // mayCreate, never emptying one made meanwhile), else shared. The file
  // operations then use this descriptor. False when the file cannot be
  // opened at all.
  bool HoldLock(bool mayCreate);
  void ReleaseLock() { held_.Reset(); }

  // --- Punch operations and state -----------------------------------------

  void Open(const std::string& fileName, bool createNew, bool warn);
  // Punches out of a running project first; when that punch out is not
  // stored, nothing more is written and the running project stays.
  void PunchIn(const std::string& project, const std::string& comment);
  void PunchInEarlier(const std::string& project, std::int32_t time, const std::string& comment);
  void PunchOut(bool changeIcon);
  void PunchOutEarlier(std::int32_t time, bool changeIcon);
  bool RestoreStateAtOpen(bool warn);
  bool PreviousProject(std::string& project);

  bool PunchedIn() const { return punchedIn_; }
  const std::string& CurrentProject() const { return currentProject_; }
  // Part of the state that deletion clears.
  void ForgetPreviousProject() { previousKnown_ = false; }

 private:
  void PunchInAt(const std::string& project, std::int32_t time, const std::string& comment,
                 bool earlier);
  // The state changes also when the record is not stored.
  void PunchOutAt(std::int32_t time, bool changeIcon, bool earlier);
  // From the running project to `project`: both records or neither.
  void SwitchTo(const std::string& project, std::int32_t time, const std::string& comment,
                bool earlier);

  PunchView* view_;
  std::string fileName_;
  DatabaseHeader header_;
  std::string currentProject_;
  std::string previousProject_;
  bool previousKnown_ = false;
  bool punchedIn_ = false;
  std::vector<TimeDBObject> records_;
  std::size_t cursor_ = 0;
  bool recordsLoaded_ = false;
  // A file at a length: which file the loaded records came from, and where
  // a record area last ended at a boundary.
  struct FileAt {
    file::FileIdentity identity;
    long long size = -1;
    bool operator==(const FileAt&) const = default;
  };
  FileAt loadedFrom_;  // of the loaded list or the survey
  std::optional<RecordSurvey> survey_;
  FileAt knownBoundary_;
  // The last record at knownBoundary_, where known: a punch out there reads
  // no tail for it.
  std::optional<LastPunch> knownLast_;
  LoadOutcome lastLoad_;
  std::string lastBackupPath_;
  std::string lastTailPath_;
  std::int32_t lastStoredTime_ = 0;
  UniqueFd held_;
  bool heldForWriting_ = false;
  bool skipTold_ = false;

  template <typename Sink>
  bool ReadFile(Sink& sink, FileAt& from);
  // The file opened for reading under a shared lock (the held descriptor,
  // else `fresh`), with its status; -1 when it cannot be read.
  int OpenToRead(UniqueFd& fresh, struct stat& st) const;
  // Reads the header copy from an open file that holds one.
  void ReadHeaderCopy(int fd, off_t size);
  // Every record of the open file `at` into `sink`, with what the read
  // tells: LastLoad, the header copy, the boundary when the record area
  // ends at the end of the file.
  template <typename Sink>
  void ReadRecordsOf(int fd, const FileAt& at, Sink& sink);
  // Replaces the file with the header copy and what `writeRecords` puts
  // behind it (into `fd` from `size` on, moving `size`; `from` is the old
  // file, locked exclusively until the new one is in place). `fromRead`:
  // the records came from the read of loadedFrom_, which must still be the
  // file, a whole read.
  bool ReplaceRecords(bool fromRead,
                      const std::function<bool(int from, int fd, off_t& size)>& writeRecords);
  // The held descriptor, or `fresh` opened with `open` when none is held.
  template <typename Opener>
  int Access(UniqueFd& fresh, Opener open) const;
  // Moves an unreadable tail aside. In a file with damaged places also
  // tells what a reader gets from it now (`damagedRead`), for the append
  // to check that it changed nothing of that.
  struct RecordsRead;
  // `last` gets the last whole record's kind and time where the look at
  // the file told them.
  bool MakeRoomAtBoundary(int fd, off_t& size, std::optional<RecordsRead>& damagedRead,
                          std::optional<LastPunch>& last);
  // The last whole record of the open file of `size` bytes; false on a
  // read error.
  static bool LastRecordOf(int fd, off_t size, bool withComments, TimeDBObject& last, bool& any);
};

// Reads a database file's header and records one at a time, handing each
// whole record to `onRecord`, without keeping them; for readers whose memory
// must not grow with the file. False only when the file cannot be opened;
// `outcome` tells how the reading ended.
bool ScanDatabaseFile(const std::string& fileName, DatabaseHeader& header,
                      const std::function<void(TimeDBObject&&)>& onRecord,
                      LoadOutcome* outcome = nullptr);

// How the records of `fileName` spell a typed UTF-8 name: its Windows-1252
// bytes when only those are stored, else the name as typed. Only a name
// that has such bytes (not ASCII) costs a read of the file.
std::string RecordSpelling(const std::string& fileName, const std::string& typed);

// Keeps a file whose read skipped damaged bytes beside itself as
// <name>.backup-N (a copy kept before of the same file is taken again) and
// gives the line that says so: "N bytes of the database could not be read;
// a copy is kept as NAME". Without a copy the line ends after "read".
std::string KeptCopyText(const std::string& fileName, std::uint64_t skippedBytes);
// The same for a window, with the count and the copy's name apart.
platform::MessageText KeptCopyMessage(const std::string& fileName, std::uint64_t skippedBytes);

// The most records a rewrite puts in one batch.
inline constexpr std::size_t kRewriteBatch = 256;

// The records in the stored encoding without header, as a rewrite writes
// them: a batch for each kRewriteBatch records.
std::string EncodeRecordBatches(const std::vector<TimeDBObject>& records);

// The records as a run to put between stored records: it opens a batch,
// each batch holds at most kRewriteBatch records and the last at most
// `lastBatchAtMost` (at least 1), so the records that follow it in their
// batch keep theirs within bounds. False, with `bytes` unspecified, for a
// record that would hide the rest of its batch.
bool EncodeRecordRun(const std::vector<TimeDBObject>& records, std::size_t lastBatchAtMost,
                     std::string& bytes);

// Test seam: called after each flushed write of AppendRecord, with 1 after
// the record and 2 after the header; a test ends its process there to see
// what a kill at that point leaves.
void SetAppendWriteHookForTesting(std::function<void(int write)> hook);

}  // namespace hr
