// What `hrdb check` finds in a database file: its figures and each problem
// at its byte offset, read in one pass without keeping the records.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/time_db_object.h"

namespace hr::dbtool {

struct Problem {
  enum class Kind {
    kDamaged,       // bytes a reader skips up to the next batch
    kCutTail,       // bytes at the end that no reader gets past
    kNoHeader,      // shorter than the 8-byte header
    kVersion,       // a version byte no reader knows
    kLayout,        // the version byte names a layout the records are not in
    kHeaderState,   // the punched-in byte disagrees with the last record
    kBackwards,     // a time before the record ahead of it
    kInWithoutOut,  // a punch in that another punch in follows
    kOutWithoutIn,  // a punch out that closes nothing
    kFuture,        // a time more than a day ahead of now
    kConflictCopy,  // a sync tool's conflict copy beside the file
  };
  Kind kind;
  off_t offset = 0;        // where it starts in the file
  std::uint64_t bytes = 0; // the bytes skipped, for kDamaged and kCutTail
  std::string text;        // the problem in words
};

const char* ProblemName(Problem::Kind kind);

struct CheckResult {
  bool readable = false;  // false: the file could not be opened or read
  std::string error;      // why, when not readable
  std::uint8_t version = 0;
  bool withComments = true;  // the layout the records were read in
  std::uint64_t records = 0, sessions = 0, batches = 0;
  std::optional<std::int32_t> first, last;  // the earliest and latest punch
  std::uint64_t skippedBytes = 0;
  std::vector<Problem> problems;
  bool Clean() const { return problems.empty(); }
  // Whether `hrdb repair` has something to mend: skipped bytes, a missing
  // or wrong header.
  bool Repairable() const;
};

// Reads the whole file under a shared lock. `now` decides what lies in the
// far future. A file that does not read whole in the layout its version
// byte names, but does in the other, is read in that one (kLayout).
CheckResult CheckDatabase(const std::string& path, std::int32_t now);

// Every whole record of the open file `fd` in the given layout, as check
// read them; false on a read error.
bool ReadRecordsIn(int fd, bool withComments, std::vector<TimeDBObject>& records,
                   std::uint64_t& skippedBytes);

// The sync tools' conflict copies of `path` in its folder: Syncthing's
// "name.sync-conflict-...", Nextcloud's and Dropbox's "name (... conflicted
// copy ...)", sorted.
std::vector<std::string> ConflictCopies(const std::string& path);

}  // namespace hr::dbtool
