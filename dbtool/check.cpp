/*
 * Walks a punch database record by record and turns what it meets into figures and a list of
 * problems with byte offsets. CheckDatabase takes a shared lock, reads the header, and runs
 * CheckRecords in the layout the version byte names; if bytes were skipped, it tries the other
 * layout too. CheckRecords holds just the current and the previous record, so time order and
 * pairing are judged between neighbours. ReadRecordsIn collects the records for a caller that
 * already knows the layout.
 */
#include "dbtool/check.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "database/record_reader.h"
#include "database/time_db_object.h"
#include "platform/file_util.h"
#include "reports/detailed_json.h"

namespace hr::dbtool {

namespace {

// The class description of a batch start: tag, schema, name length, name.
constexpr std::size_t kBatchStartSize = 6 + sizeof kRecordClassName - 1;
constexpr std::int32_t kFarFuture = 24 * 60 * 60;

// Stored size of a text: one length byte below 255 characters, three from there on, so 254
// characters take 255 bytes and 255 take 258. CheckRecords uses it to tell from a record's length
// whether a class description stood before it.
std::size_t TextSize(const std::string& text) {
  return text.size() < 255 ? 1 + text.size() : 3 + text.size();
}

std::string TimeText(std::int32_t time) { return IsoTimeText(time); }

std::string Name(const TimeDBObject& r) { return "'" + TextAsUtf8(r.project) + "'"; }

}  // namespace

const char* ProblemName(Problem::Kind kind) {
  switch (kind) {
    case Problem::Kind::kDamaged: return "damaged";
    case Problem::Kind::kCutTail: return "cut-tail";
    case Problem::Kind::kNoHeader: return "no-header";
    case Problem::Kind::kVersion: return "version";
    case Problem::Kind::kLayout: return "layout";
    case Problem::Kind::kHeaderState: return "header-state";
    case Problem::Kind::kBackwards: return "backwards";
    case Problem::Kind::kInWithoutOut: return "in-without-out";
    case Problem::Kind::kOutWithoutIn: return "out-without-in";
    case Problem::Kind::kFuture: return "future";
    case Problem::Kind::kConflictCopy: return "conflict-copy";
  }
  return "";
}

// Counts in just what rewriting the file can mend. Order, pairing and far-future problems lie in
// the records themselves, which a repair keeps as they are.
bool CheckResult::Repairable() const {
  return std::any_of(problems.begin(), problems.end(), [](const Problem& p) {
    return p.kind == Problem::Kind::kDamaged || p.kind == Problem::Kind::kCutTail ||
           p.kind == Problem::Kind::kHeaderState || p.kind == Problem::Kind::kVersion ||
           p.kind == Problem::Kind::kLayout || p.kind == Problem::Kind::kNoHeader;
  });
}

std::vector<std::string> ConflictCopies(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  std::vector<std::string> copies;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string n = entry->d_name;
      if (n == name || !n.starts_with(stem)) continue;
      const std::string rest = n.substr(stem.size());
      if (rest.starts_with(".sync-conflict-") ||
          (rest.starts_with(" (") && rest.find("conflicted copy") != std::string::npos)) {
        copies.push_back(slash == std::string::npos ? n : folder + "/" + n);
      }
    }
    ::closedir(dir);
  }
  std::sort(copies.begin(), copies.end());
  return copies;
}

namespace {

// One read of the records in one layout: the figures and the problems of
// the records into `result`; false on a read error (`result.error`).
bool CheckRecords(int fd, const std::uint8_t* header, bool withComments, std::int32_t now,
                 CheckResult& result) {
  const auto add = [&](Problem::Kind kind, off_t offset, std::string text,
                       std::uint64_t bytes = 0) {
    result.problems.push_back({kind, offset, bytes, std::move(text)});
  };
  result.withComments = withComments;
  RecordReader reader(fd, withComments);
  TimeDBObject record, previous;
  bool havePrevious = false;
  for (;;) {
    // Both are taken before the read, since the reader passes damage and the next record in one
    // step; the difference afterwards is the damage.
    const off_t before = reader.Boundary();
    const std::uint64_t skippedBefore = reader.SkippedBytes();
    const RecordReader::Step step = reader.Next(&record);
    if (step == RecordReader::Step::kReadError) {
      result.error = "read error after offset " + std::to_string(reader.Boundary());
      return false;
    }
    const std::uint64_t skipped = reader.SkippedBytes() - skippedBefore;
    if (step == RecordReader::Step::kEnd) {
      if (skipped > 0) {
        add(Problem::Kind::kCutTail, before,
            std::to_string(skipped) + " bytes at the end that no reader gets past (a cut "
            "record or damage)", skipped);
      }
      break;
    }
    if (skipped > 0) {
      add(Problem::Kind::kDamaged, before,
          std::to_string(skipped) + " damaged bytes, skipped up to the next batch", skipped);
    }
    // The record starts behind the skipped bytes. With a boundary of 40, 15 bytes skipped and a
    // new boundary of 83, it starts at 55 and is 28 long: a batch start of 18 plus a body of 10,
    // made of a three-letter project (4), time and kind (5) and an empty comment (1). Further on
    // in a batch the same record takes 2 + 10 = 12.
    const off_t start = before + static_cast<off_t>(skipped);
    const std::size_t body =
        TextSize(record.project) + 5 + (withComments ? TextSize(record.comment) : 0);
    const off_t length = reader.Boundary() - start;
    bool batchStart = static_cast<std::size_t>(length) == kBatchStartSize + body;
    if (!batchStart && static_cast<std::size_t>(length) != 2 + body) {
      // A text stored in the long form although short: look at the tag.
      std::uint8_t tag[2] = {};
      batchStart = file::ReadAll(fd, tag, 2, start) && tag[0] == 0xFF && tag[1] == 0xFF;
    }
    // After a skip the reader resumes at a batch start, so such a record opens a batch whatever
    // its length says.
    if (batchStart || skipped > 0) ++result.batches;
    ++result.records;
    // Minimum and maximum, not the first and last in file order, as times may go backwards.
    if (!result.first || record.time < *result.first) result.first = record.time;
    if (!result.last || record.time > *result.last) result.last = record.time;
    // The first test also keeps the subtraction in range: for a time far before 1970 and a
    // present-day `now`, the difference alone could overflow 32 bits.
    if (record.time > now && record.time - now > kFarFuture) {
      add(Problem::Kind::kFuture, start,
          "a punch of " + Name(record) + " at " + TimeText(record.time) + ", in the far future");
    }
    if (havePrevious) {
      if (record.time < previous.time) {
        add(Problem::Kind::kBackwards, start,
            "the time goes backwards: " + TimeText(record.time) + " after " +
                TimeText(previous.time));
      }
      // Pairing looks one record back. In, in, out, in gives one in-without-out at the second
      // record, one session at the out, and another after the loop for the last punch in.
      if (record.IsPunchIn() && previous.IsPunchIn()) {
        add(Problem::Kind::kInWithoutOut, start,
            "a punch in to " + Name(record) + " while " + Name(previous) + " was never punched "
            "out");
      }
      if (!record.IsPunchIn() && !previous.IsPunchIn()) {
        add(Problem::Kind::kOutWithoutIn, start,
            "a punch out of " + Name(record) + " at " + TimeText(record.time) +
                " without a punch in");
      }
      if (!record.IsPunchIn() && previous.IsPunchIn()) ++result.sessions;
    } else if (!record.IsPunchIn()) {
      add(Problem::Kind::kOutWithoutIn, start,
          "a punch out of " + Name(record) + " at " + TimeText(record.time) +
              " without a punch in");
    }
    previous = std::move(record);
    havePrevious = true;
  }
  result.skippedBytes = reader.SkippedBytes();
  const bool headerIn = header[1] == 1;
  // False without records, so a header byte of 1 in front of an empty record area is reported too.
  const bool lastIn = havePrevious && previous.IsPunchIn();
  if (lastIn) ++result.sessions;  // the one still running
  if (headerIn != lastIn) {
    add(Problem::Kind::kHeaderState, 1,
        headerIn ? "the header says punched in, the last record is no punch in"
                 : "the header says punched out, the last record is a punch in to " +
                       Name(previous));
  }
  return true;
}

const char* LayoutName(bool withComments) {
  return withComments ? "the layout with comments" : "the layout without comments";
}

}  // namespace

// Appends to `records` without clearing it and sets `skippedBytes` only once the end is reached;
// after a read error the records read so far stay in the vector.
bool ReadRecordsIn(int fd, bool withComments, std::vector<TimeDBObject>& records,
                   std::uint64_t& skippedBytes) {
  RecordReader reader(fd, withComments);
  for (TimeDBObject record;;) {
    const RecordReader::Step step = reader.Next(&record);
    if (step == RecordReader::Step::kReadError) return false;
    if (step == RecordReader::Step::kEnd) break;
    records.push_back(std::move(record));
  }
  skippedBytes = reader.SkippedBytes();
  return true;
}

// `readable` turns true only when reading has succeeded, so an early return with `error` set tells
// of failure, perhaps with figures partly filled. The lock lasts until the return, which keeps
// writers that take the exclusive lock out between the two passes.
CheckResult CheckDatabase(const std::string& path, std::int32_t now) {
  CheckResult result;
  file::UniqueFd fd = file::OpenLocked(path, O_RDONLY, LOCK_SH);
  struct stat st;
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0) {
    result.error = std::string("cannot be opened: ") + std::strerror(errno);
    return result;
  }
  const auto add = [&](Problem::Kind kind, off_t offset, std::string text) {
    result.problems.push_back({kind, offset, 0, std::move(text)});
  };
  // A short file still counts as readable, as a repair can give it a header. The version stays 0
  // and no record is read.
  if (st.st_size < static_cast<off_t>(kHeaderSize)) {
    result.readable = true;
    add(Problem::Kind::kNoHeader, 0,
        "the file holds " + std::to_string(st.st_size) + " bytes, less than the 8-byte header");
    for (const std::string& copy : ConflictCopies(path)) {
      add(Problem::Kind::kConflictCopy, 0, "a sync tool's conflict copy: " + copy);
    }
    return result;
  }
  std::uint8_t header[kHeaderSize];
  if (!file::ReadAll(fd.Get(), header, kHeaderSize, 0)) {
    result.error = "read error in the header";
    return result;
  }
  const bool named = header[0] != kVersionWithoutComments;
  if (!CheckRecords(fd.Get(), header, named, now, result)) return result;
  // A flipped version byte makes most of the file look damaged: the other
  // layout is taken only when the whole file reads in it, so a file that
  // is damaged in its own layout never loses its comments to a wrong one.
  bool otherLayout = false;
  if (result.skippedBytes > 0) {
    CheckResult other;
    if (CheckRecords(fd.Get(), header, !named, now, other) && other.skippedBytes == 0) {
      // Takes over figures and problems together, which drops the damage reported in the wrong
      // layout. The layout problem must be added after this, or it would be lost with the old
      // list.
      result = std::move(other);
      otherLayout = true;
      char text[160];
      std::snprintf(text, sizeof text,
                    "version byte 0x%02X names %s, but the whole file reads only in %s; "
                    "repair rewrites the byte",
                    header[0], LayoutName(named), LayoutName(!named));
      add(Problem::Kind::kLayout, 0, text);
    }
  }
  // Set after the exchange above, as `other` came with version 0.
  result.version = header[0];
  // A file read in the other layout already has its byte reported as kLayout. Otherwise 0x11 is
  // reported as older and 0x13 as unknown.
  if (!otherLayout && header[0] != kCurrentVersion && header[0] != kVersionWithoutComments) {
    char text[96];
    std::snprintf(text, sizeof text,
                  header[0] < kCurrentVersion
                      ? "version byte 0x%02X, an older format (the main program converts it)"
                      : "version byte 0x%02X, which no reader knows",
                  header[0]);
    add(Problem::Kind::kVersion, 0, text);
  }
  result.readable = true;
  // Header problems are found last but lie at offsets 0 and 1, so the sort brings them forward;
  // being stable, it keeps problems at one offset in the order found. Conflict copies are added
  // afterwards and so stay last despite their offset 0.
  std::stable_sort(result.problems.begin(), result.problems.end(),
                   [](const Problem& a, const Problem& b) { return a.offset < b.offset; });
  for (const std::string& copy : ConflictCopies(path)) {
    add(Problem::Kind::kConflictCopy, 0, "a sync tool's conflict copy: " + copy);
  }
  return result;
}

}  // namespace hr::dbtool
