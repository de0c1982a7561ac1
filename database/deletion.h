// Deleting old punches from a TimeDatabase: whole sessions by the day
// their punch in was made, or the last session, with the removed records
// optionally kept in the deleted-data file.
//
// A deletion works straight from the file, and each step can be taken
// back, so that a failure at any point leaves the database file and the
// deleted-data file as they were: records are never archived and kept, nor
// removed and lost.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "database/time_database.h"
#include "platform/file_identity.h"

namespace hr {

// The deleted-data file beside a database: the file's own name up to its
// last ".", then ".BAK". ".BAK" goes after the whole name when the file's
// name holds no "." (a "." in a folder name does not count), and when the
// rule would give the database's own name (a database called X.BAK).
std::string DeletedDataFileName(const std::string& databaseFile);

// Where one run appended to the deleted-data file, so that it can be taken
// back.
struct DeletedDataAppend {
  std::string fileName;
  bool created = false;  // the file did not exist before
  file::FileIdentity identity;
  long long formerSize = 0;
};

// Appends records encoded by EncodeRecordBatches to a regular file,
// creating the file when missing, and flushes them. `beforeWrite` learns
// where they go before the first byte is written; its false writes
// nothing. Nothing, with the file as it was, when it cannot be opened or
// written, or is no regular file (a directory, FIFO or device of that
// name).
std::optional<DeletedDataAppend> AppendDeletedBatch(
    const std::string& fileName, const std::string& batch,
    const std::function<bool(const DeletedDataAppend&)>& beforeWrite = {});
// Cuts the file back to its former length, or removes it when the append
// created it. False when that failed; true when another file took the
// name or the file is gone, as none of the run's bytes stay.
bool TakeBack(const DeletedDataAppend& appended);

// Sessions: every session whose punch in lies within from..to, both
// included: the punch in and the first punch out after it, wherever that
// punch out's time lies, in file order whatever the order of the times.
// The last session: the last record, and the punch in before it when the
// last is a punch out; a trailing punch in (its punch out failed to store)
// goes alone, so no other session loses its punch out.
struct DeletionRequest {
  enum class Mode { kSessions, kLastSession } mode = Mode::kSessions;
  std::int32_t from = 0;
  std::int32_t to = 0;
  // Where to keep the removed sessions; none to keep nothing.
  std::optional<std::string> deletedDataFile;
};

enum class DeletionOutcome {
  kDone,                  // removed and rewritten
  kNotLoaded,             // no records were loaded: nothing done
  kDeletedDataFileError,  // the deleted-data file cannot take the records
  kRewriteFailed,         // the database file could not be rewritten
};

// One run of the Edit Database dialog's OK, straight from the file as
// SurveyRecords found it (kNotLoaded without a survey): one walk writes the
// records that stay into a new file and hands those removed to the
// deleted-data file, then the new file takes the database's place. On
// every outcome but kDone both files are as they were; a file written
// since the survey is refused (kRewriteFailed). A run killed after storing
// the removed records leaves a journal beside the database; the next run,
// whatever it removes, first takes those records back when its rewrite
// never replaced the database (kDeletedDataFileError when it cannot).
DeletionOutcome RunDeletion(TimeDatabase& db, const DeletionRequest& request);

// Test seam: called with 1 once the removed records are stored (before the
// rewrite) and 2 after the rewrite; a test ends its process there to see
// what a kill at that point leaves.
void SetDeletionWriteHookForTesting(std::function<void(int write)> hook);

}  // namespace hr
