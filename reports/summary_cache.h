// The names a walk of a database file met up to some batch start, kept
// between runs, so that the project summary of a short range (which lists
// every project of the file) reads only the range and what was appended.
//
// One file per database under the user's cache directory, never beside the
// database, which may lie in a synced folder. Little-endian throughout:
//   "HRSNAMES", format u32
//   the database's device u64, inode u64, birth time i64 s + u32 ns (zero
//   where the file system keeps none), with comments u8
//   offset i64, fingerprint 2 x u64 (bytes of the database before offset)
//   any u8, ascending u8, last time i32, latest time i32, skipped u64
//   count u32, then each spelling: length u32, bytes
//   then each spelling's first unit time: i32, one per spelling
//   last is a punch in u8
//   count u32, then each probe: offset i64, time i32
//   checksum 2 x u64 over every byte before it
// Nothing in it is trusted: a file that does not match the database in any
// of these, or holds anything out of bounds, is passed over as if missing.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hr {

// The most probes a file of kept names holds.
inline constexpr std::size_t kMaxSummaryProbes = 4096;

// What a forward read of a database met before `offset`, a batch start it
// surely meets there.
struct SummaryNames {
  off_t offset = 0;
  // Each project name's stored bytes once, in the order first met.
  std::vector<std::string> spellings;
  // For each spelling, the time of the unit its first record belongs to
  // (a punch in and the punch out right after it are one unit, placed by
  // the punch in): what the order of several files' names is told by.
  std::vector<std::int32_t> heads;
  bool lastIn = false;        // the last record is a punch in
  bool any = false;           // a record lies before offset
  bool ascending = true;      // no record is earlier than the one before it
  std::int32_t last = 0;      // the last record's time
  std::int32_t latest = 0;    // the latest time of any record
  std::uint64_t skipped = 0;  // damaged bytes passed over
  // Batch starts before offset that a forward read surely meets, with the
  // time of their first record, as earlier searches for a range's start
  // found them; in the order of the file.
  struct Probe {
    off_t offset = 0;
    std::int32_t time = 0;
    bool operator==(const Probe&) const = default;
  };
  std::vector<Probe> probes;
};

// Where the names of the database file `databasePath` are kept: a file of
// the cache directory named by the database's full name.
std::string SummaryNamesPath(const std::string& databasePath);

// The names kept in `cachePath` for the open database `fd` of `size` bytes;
// none when the file is missing, unreadable, damaged or not this database's
// bytes before its offset as they are now.
std::optional<SummaryNames> LoadSummaryNames(const std::string& cachePath, int fd, off_t size,
                                             bool withComments);

// Keeps `names` of `fd` in `cachePath`: a temporary file of mode 0600 in
// the same folder renamed over it, so a reader sees the old file or the
// new, whole. False when it cannot be written (a read-only or missing
// folder) or `names` is too large to keep; nothing is left behind then.
bool SaveSummaryNames(const std::string& cachePath, int fd, bool withComments,
                      const SummaryNames& names);

// `body` followed by its checksum, as a file of kept names ends; for tests
// that build such files by hand.
std::string SealSummaryNames(std::string_view body);

}  // namespace hr
