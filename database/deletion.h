// Deleting old punches from a TimeDatabase: whole sessions by the day
// their punch in was made, or the last session, with the removed records
// optionally kept in the deleted-data file.
//
// RunDeletion works straight from the file; the list-editing functions
// below work on the loaded records, the file rewritten once afterwards.
// Each step can be taken back, so that a failure at any point leaves the
// database file, the deleted-data file and the loaded list as they were:
// records are never archived and kept, nor removed and lost.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// Appends the records to a regular file as one write batch, in their order
// (further batches past the index range of one), creating the file when
// missing, and flushes them. A file that already ends with the batch, or
// with its first part, holds them from a run killed before its rewrite:
// only what is missing is written, so a retry keeps every record once. Nothing, with the file as it was, when it
// cannot be opened or written, or is no regular file (a directory, FIFO or
// device of that name).
std::optional<DeletedDataAppend> AppendDeletedData(const std::string& fileName,
                                                   const std::vector<TimeDBObject>& records);
// The same with the records already encoded (EncodeRecordBatches).
std::optional<DeletedDataAppend> AppendDeletedBatch(const std::string& fileName,
                                                    const std::string& batch);
// Cuts the file back to its former length, or removes it when the append
// created it. False when that failed.
bool TakeBack(const DeletedDataAppend& appended);

// What one deletion took out of the loaded list.
struct Removal {
  std::vector<std::size_t> places;    // their indices before, ascending
  std::vector<TimeDBObject> records;  // in database order
  std::optional<DeletedDataAppend> appended;
};

// Removes every session whose punch in lies within from..to, both
// included: the punch in and the first punch out after it, wherever that
// punch out's time lies. Walks the list in its order, whatever the order of
// the times.
Removal DeleteSessions(TimeDatabase& db, std::int32_t from, std::int32_t to);
// The same, with the removed records appended to the deleted-data file
// first. Nothing when the file cannot take them; nothing is removed then.
std::optional<Removal> DeleteSessionsToFile(TimeDatabase& db, std::int32_t from, std::int32_t to,
                                            const std::string& fileName);
// Removes the last session: the last record, and the punch in before it
// when the last is a punch out. A trailing punch in (its punch out failed
// to store) goes alone, so no other session loses its punch out. Empty
// when there is no record.
Removal DeleteLastSession(TimeDatabase& db);

// Puts the records back at their places and takes back the append to the
// deleted-data file. The list must be as the deletion left it. False when
// the deleted-data file could not be cut back.
bool Undo(TimeDatabase& db, Removal& removal);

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
// since the survey is refused (kRewriteFailed).
DeletionOutcome RunDeletion(TimeDatabase& db, const DeletionRequest& request);

// Test seam: called with 1 once the removed records are stored (before the
// rewrite) and 2 after the rewrite; a test ends its process there to see
// what a kill at that point leaves.
void SetDeletionWriteHookForTesting(std::function<void(int write)> hook);

}  // namespace hr
