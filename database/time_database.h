// The open time database: the file operations on a database file and the
// punch operations with the punch state they keep.
//
// The file is never held open between operations. Writers hold an exclusive
// advisory lock (flock) and readers a shared one, so the main program and
// command-line punches never interleave their bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/time_db_object.h"

namespace hr {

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
  virtual void SetStatusLine(const std::string& text) = 0;
  virtual void RefreshTitle() = 0;
  virtual void ShowStateIcon(StateIcon icon) = 0;
  // A message box with the caption "File error", the exclamation icon and OK.
  virtual void ShowFileError(const std::string& text) = 0;
  virtual ActiveAnswer ShowActiveProjectWarning(const std::string& project,
                                                std::int32_t punchInTime) = 0;
};

class TimeDatabase {
 public:
  explicit TimeDatabase(PunchView* view = nullptr) : view_(view) {}

  // --- File operations ---------------------------------------------------

  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string name) { fileName_ = std::move(name); }
  DatabaseHeader& Header() { return header_; }
  const DatabaseHeader& Header() const { return header_; }

  // Reads the 8 header bytes; false when the file is missing, shorter than
  // 8 bytes or unreadable.
  bool ReadHeader();
  // Writes the header copy at offset 0; with createNew, or when the file is
  // missing, the file is created (an existing one emptied). False when the
  // file could not be written; callers of the design report nothing.
  bool WriteHeader(bool createNew);
  // Builds the record list from the file; false only when the file cannot
  // be opened. A damaged record area ends quietly at the last whole record.
  // A file of version 0x10 is read in its layout without comments.
  bool LoadRecords();
  // The record at the cursor, moving on; nullptr after the last.
  const TimeDBObject* NextRecord();
  const TimeDBObject* LastRecord() const;
  // The smallest and largest record time; false with no records.
  bool DateRange(std::int32_t& earliest, std::int32_t& latest) const;
  void FreeRecords();
  bool RecordsLoaded() const { return recordsLoaded_; }
  // The loaded records in file order (deletion edits them before a rewrite).
  std::vector<TimeDBObject>& Records() { return records_; }
  const std::vector<TimeDBObject>& Records() const { return records_; }

  // Header copy at offset 0 and a one-record batch at the end of the file,
  // in the layout of the header copy's version. A punch that returns true is on the disk; on false
  // the file is as it was before the call.
  bool AppendRecord(const TimeDBObject& record, bool mayCreate);
  // Header copy plus every loaded record, replacing the file whole; on
  // false the old file is untouched. After LoadRecords it also fails when
  // another program changed the file since, so its punch is not lost.
  bool RewriteFile();
  // Rewrites a file of an older format in the present one; leaves it
  // untouched when its records cannot be loaded. When the rewrite fails the
  // header copy keeps the old version, and punches keep the old layout.
  void ConvertOldFormat();

  // --- Punch operations and state -----------------------------------------

  void Open(const std::string& fileName, bool createNew, bool warn);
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
  void PunchOutAt(std::int32_t time, bool changeIcon, bool earlier);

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
  // Which file, at which length, the loaded records came from.
  struct FileIdentity {
    unsigned long long device = 0, inode = 0;
    long long size = -1;
    bool operator==(const FileIdentity&) const = default;
  };
  FileIdentity loadedFrom_;
};

// Reads a database file's header and records one at a time, handing each
// whole record to `onRecord`, without keeping them; for readers whose memory
// must not grow with the file. False only when the file cannot be opened.
bool ScanDatabaseFile(const std::string& fileName, DatabaseHeader& header,
                      const std::function<void(TimeDBObject&&)>& onRecord);
// The same, telling which file it read: device, inode and size.
bool ScanDatabaseFile(const std::string& fileName, DatabaseHeader& header,
                      const std::function<void(TimeDBObject&&)>& onRecord,
                      unsigned long long& device, unsigned long long& inode, long long& size);

// Appends records to a file as one batch per call (the deleted-data file),
// creating it when missing. False, with the file as before, on failure.
bool AppendBatch(const std::string& fileName, const std::vector<TimeDBObject>& records);

}  // namespace hr
