/*
 * Checks that a project summary helped by a file of kept names equals one that walks every record
 * without it, in names, totals and skipped bytes. Tests write a database, walk it both ways and
 * compare; in between they append records, spoil the kept file or swap the database. The kept file
 * lives on between the walks of a test, so the order of calls matters: the first walk is cold and
 * later ones may use what it left. The last tests cover the file itself: its place, its mode, when
 * it is rewritten and which old files are cleared away.
 */
#include "reports/summary_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/unique_fd.h"
#include "reports/summary_range.h"
#include "support/archive_bytes.h"
#include "tests/reports/report_fixture.h"

namespace hr::test {
namespace {

// Where the fields of a kept-names file lie (see summary_cache.h).
constexpr std::size_t kDeviceAt = 12, kOffsetAt = 41, kAnyAt = 65, kSkippedAt = 75, kCountAt = 83,
                      kFirstLengthAt = 87, kFirstNameAt = 91;

// The low byte comes first, as in the kept file: Le(300, 4) is 2C 01 00 00.
std::string Le(std::uint64_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  return out;
}

// What one walk gave. The order of the names counts in the comparison, and `totals` runs parallel
// to `names`.
struct Walked {
  std::vector<std::string> names;
  std::vector<std::int32_t> totals;
  std::uint64_t skipped = 0;
  bool operator==(const Walked&) const = default;
};

// Lets a failed EXPECT_EQ print both walks in words instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Walked& w) {
  out << "skipped " << w.skipped << ":";
  for (std::size_t i = 0; i < w.names.size(); ++i) out << " [" << w.names[i] << "] " << w.totals[i];
  return out;
}

class SummaryCacheTest : public ReportTest {
 protected:
  const std::int32_t from_ = At(1, 1, 94, 8, 0, 0);
  // An hour and a half between punches, so 16 records make a day and 480 make thirty days.
  static constexpr std::int32_t kStep = 5400;
  int records_ = 0;

  // The "cache" folder is not made here: the walk makes it, unless a test has put something in its
  // place first.
  std::string CachePath() const { return dir_.File("cache/summary.names"); }

  // Punches every kStep seconds from from_ on, in batches of one to five
  // records; among the names one in Windows-1252 and its UTF-8 spelling,
  // and now and then a punch in that nothing ends.
  std::string History(int count, int first = 0) {
    // Two records in a row share a project, because the index uses i / 2: records 0 and 1 are
    // "Design", 2 and 3 "Travel", 4 and 5 "design". The i / 40 part shifts the order every forty
    // records and, 40 being even, does not split a pair.
    static const char* const kNames[] = {"Design",      "Caf\xe9", "Support",
                                         "Caf\xc3\xa9", "design",  "Travel"};
    std::string bytes;
    // Both loops move the same `i`. A batch has 1 + i * 7 % 5 records, so record 0 stands alone, 1
    // to 3 follow together, then 4 to 7. Batches thus also begin on a punch out, away from its
    // punch in.
    for (int i = first; i < first + count;) {
      const int batch = 1 + i * 7 % 5;
      for (int j = 0; j < batch && i < first + count; ++j, ++i) {
        const std::string project = kNames[(i / 2 * 5 + i / 40) % 6];
        // An odd multiple of 97 turns a punch out into a punch in: record 97 would end what 96
        // began, and starts again instead.
        const bool in = i % 2 == 0 || i % 97 == 0;
        const std::int32_t time = from_ + i * kStep;
        bytes += j == 0 ? Punch(project, time, in ? 1 : 0) : NextRecord(project, time, in ? 1 : 0);
      }
    }
    records_ = first + count;
    return bytes;
  }

  void WriteHistory(int count) {
    std::string bytes = DbHeader() + History(count);
    // A damaged place halfway: skipped bytes the kept names must account for.
    bytes[bytes.find("TimeDBObject", bytes.size() / 2)] = 'X';
    WriteFile(DatabasePath(), bytes);
    SetNow(from_ + (count + 10) * kStep);
  }

  void Append(const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the next walk opens it.
    std::ofstream(DatabasePath(), std::ios::binary | std::ios::app) << bytes;
  }

  // Opens the file and takes its size anew on each call, so that appended or replaced data is
  // seen. Only the walk with kept names is given CachePath() and `parts`; the other is the plain
  // reference and runs in one part.
  Walked Walk(std::int32_t start, std::int32_t end, bool kept, int parts = 1) {
    UniqueFd fd(::open(DatabasePath().c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_TRUE(fd.Valid());
    struct stat st;
    EXPECT_EQ(::fstat(fd.Get(), &st), 0);
    Walked w;
    ProjectSummaryWalk walk =
        kept ? WalkSummaryWithKeptNames(fd.Get(), st.st_size, true, start, end, CachePath(),
                                        w.skipped, parts)
             : WalkProjectSummary(fd.Get(), st.st_size, true, start, end, 1, w.skipped);
    w.names = walk.Names();
    w.totals = walk.Totals();
    return w;
  }

  void ExpectSameAsWholeWalk(std::int32_t start, std::int32_t end, const std::string& what,
                             int parts = 1) {
    // The reference comes from a walk that knows nothing of the kept file, so a wrong name in that
    // file cannot spoil both sides alike.
    const Walked whole = Walk(start, end, false);
    EXPECT_EQ(Walk(start, end, true, parts), whole) << what;
  }

  // The kept file without its last 16 bytes, the seal that Reseal puts back after a change.
  std::string Body() {
    const std::string bytes = ReadFile(CachePath());
    EXPECT_GT(bytes.size(), 16u);
    return bytes.substr(0, bytes.size() - 16);
  }
  // Where the count of probes lies in `body`: the last field but them.
  static std::size_t ProbesAt(const std::string& body) {
    // Tries n = 0, 1, 2 and so on until the four bytes before the last n probes of 12 bytes hold n
    // itself. With three probes the count lies 4 + 36 = 40 bytes before the end. The loop's bound
    // keeps the subtraction from going below zero; 0 means that no count fits.
    for (std::size_t n = 0; 4 + 12 * n <= body.size(); ++n) {
      if (body.compare(body.size() - 4 - 12 * n, 4, Le(n, 4)) == 0) return body.size() - 4 - 12 * n;
    }
    return 0;
  }
  // Gives each probe of the kept file to `change` (its bytes: offset, time).
  void ChangeProbes(const std::function<void(std::string&)>& change) {
    std::string body = Body();
    const std::size_t at = ProbesAt(body);
    // Without probes a row would change nothing and pass for no reason.
    ASSERT_GT(body.size(), at + 4) << "no probes kept";
    for (std::size_t p = at + 4; p < body.size(); p += 12) {
      std::string probe = body.substr(p, 12);
      change(probe);
      // `change` must leave the probe at 12 bytes, eight of offset and four of time, or the later
      // ones would shift.
      body.replace(p, 12, probe);
    }
    Reseal(body);
  }
  // A fresh seal over the changed body, so that a spoiled field must be caught by its own check
  // and not by the seal.
  void Reseal(const std::string& body) { WriteFile(CachePath(), SealSummaryNames(body)); }
  // Overwrites in place, so the fields behind `at` keep their positions.
  void PutAt(std::size_t at, const std::string& bytes) {
    std::string body = Body();
    body.replace(at, bytes.size(), bytes);
    Reseal(body);
  }
};

struct Range {
  const char* name;
  std::int32_t start, end;
};

// Ranges anywhere in the history, cold and warm, in one part and in
// several: the names, totals and skipped bytes of the walk of every record.
TEST_F(SummaryCacheTest, KeptNamesGiveWhatTheWholeWalkGives) {
  WriteHistory(20000);
  const std::int32_t last = from_ + 20000 * kStep;
  const std::int32_t month = 30 * 86400;
  // Makes sure the damage took effect, or the comparison of skipped bytes would compare zeros.
  ASSERT_GT(Walk(from_, last, false).skipped, 0u) << "the damaged place is skipped";
  const Range ranges[] = {
      {"whole", from_ - 86400, last + 86400},
      {"first month", from_, from_ + month},
      {"a middle month", from_ + 3 * month, from_ + 4 * month - 1},
      {"the last month", last - month, last + 86400},
      {"the last day", last - 86400, last},
      {"before every record", from_ - 2 * month, from_ - month},
      {"after every record", last + month, last + 2 * month},
      {"from inside a session", from_ + 15001 * kStep + 60, last},
      {"up to inside a session", from_ + 9000 * kStep, from_ + 17601 * kStep + 60},
      {"across the damaged place", from_ + 7000 * kStep, from_ + 12000 * kStep},
  };
  for (int parts : {1, 3}) {
    for (const Range& range : ranges) {
      // Each row starts cold, whatever the row before has kept.
      std::remove(CachePath().c_str());
      const std::string what = std::string(range.name) + ", parts " + std::to_string(parts);
      ExpectSameAsWholeWalk(range.start, range.end, what + ", cold", parts);
      EXPECT_TRUE(FileExists(CachePath())) << what;
      ExpectSameAsWholeWalk(range.start, range.end, what + ", warm", parts);
      // Names kept by one range serve every other.
      for (const Range& other : ranges) {
        ExpectSameAsWholeWalk(other.start, other.end, what + ", then " + other.name, parts);
      }
    }
  }
}

// Records appended since the names were kept, new names among them, are
// walked; the kept names move on to near the new end.
TEST_F(SummaryCacheTest, RecordsAppendedSinceAreWalked) {
  WriteHistory(12000);
  const std::int32_t end = from_ + 15000 * kStep;
  // Record 15000 is not stored yet: this first range starts 480 steps before it, behind the last
  // record on file, so the kept names come from a walk of a range without punches.
  ExpectSameAsWholeWalk(end - 30 * 86400, end, "cold");
  const std::string before = ReadFile(CachePath());
  // A new name early in what is appended, met by no later range.
  Append(Punch("Appended early", from_ + 11999 * kStep + 100, 1) +
         Punch("Appended early", from_ + 11999 * kStep + 200, 0));
  // Goes on at record 12000 with the same pattern. The punches appended just before lie 100 and
  // 200 seconds after record 11999, so the file stays in time order.
  Append(History(3000, 12000));
  Append(Punch("Appended later", from_ + 15000 * kStep, 1) +
         Punch("Appended later", from_ + 15001 * kStep, 0));
  SetNow(from_ + 15100 * kStep);
  // Just before the appended part, well inside it, and from the first record on.
  for (std::int32_t start : {from_ + 11990 * kStep, from_ + 14000 * kStep, from_}) {
    ExpectSameAsWholeWalk(start, end,
                          "appended, from record " + std::to_string((start - from_) / kStep));
  }
  // The kept file must have changed, or the appended part would be walked again by each later run.
  EXPECT_NE(ReadFile(CachePath()), before);
  const Walked walked = Walk(from_ + 14000 * kStep, end, true);
  EXPECT_EQ(walked.names.back(), "Appended later");
}

// Records out of time order: the kept names cannot tell what lies before
// a range, and the walk reads what it must.
TEST_F(SummaryCacheTest, RecordsOutOfOrderAreWalkedWhole) {
  // An early time stored late, and a late time stored early.
  std::string bytes = DbHeader() + History(100);
  // Has the time of record 14500 but is stored after record 99, and nothing ends it.
  bytes += Punch("Stored early", from_ + 14500 * kStep, 1);
  bytes += History(9900, 100);
  bytes +=
      Punch("Stored late", from_ + 200 * kStep, 1) + Punch("Stored late", from_ + 201 * kStep, 0);
  // The two punches before this have the times of records 200 and 201 but lie behind record 9999.
  bytes += History(5000, 10000);
  WriteFile(DatabasePath(), bytes);
  SetNow(from_ + 15100 * kStep);
  // The early range holds the punches stored late, the late range the one stored early, and the
  // middle range neither. The second run meets whatever the first has kept.
  for (int run = 0; run < 2; ++run) {
    ExpectSameAsWholeWalk(from_ + 150 * kStep, from_ + 300 * kStep, "early range");
    ExpectSameAsWholeWalk(from_ + 14000 * kStep, from_ + 15100 * kStep, "late range");
    ExpectSameAsWholeWalk(from_ + 9000 * kStep, from_ + 10100 * kStep, "middle range");
  }
}

// A kept-names file that is missing, stale, damaged, cut or made up gives
// the report of no file at all; each in one row.
TEST_F(SummaryCacheTest, KeptNamesThatDoNotFitAreIgnored) {
  // A range near the end of 12000 records, where kept names spare the walk the most.
  const std::int32_t start = from_ + 11000 * kStep, end = from_ + 11900 * kStep;
  const struct {
    const char* name;
    std::function<void()> spoil;
  } cases[] = {
      {"missing", [this] { std::remove(CachePath().c_str()); }},
      {"empty", [this] { WriteFile(CachePath(), ""); }},
      {"a directory",
       [this] {
         std::remove(CachePath().c_str());
         ::mkdir(CachePath().c_str(), 0700);
       }},
      {"the format before first unit times", [this] { PutAt(8, Le(1, 4)); }},
      {"another format", [this] { PutAt(8, Le(3, 4)); }},
      {"another device", [this] { PutAt(kDeviceAt, Le(0x123456789, 8)); }},
      {"an offset past the end", [this] { PutAt(kOffsetAt, Le(1 << 30, 8)); }},
      {"an offset inside a record",
       [this] {
         // Puts the eight bytes together from the high end down, then moves the offset three bytes
         // on.
         std::string body = Body();
         std::uint64_t offset = 0;
         for (int i = 7; i >= 0; --i)
           offset = offset << 8 | static_cast<unsigned char>(body[kOffsetAt + i]);
         PutAt(kOffsetAt, Le(offset + 3, 8));
       }},
      {"an offset of zero", [this] { PutAt(kOffsetAt, Le(0, 8)); }},
      {"no record, yet names", [this] { PutAt(kAnyAt, Le(0, 1)); }},
      {"a flag of 2", [this] { PutAt(kAnyAt + 1, Le(2, 1)); }},
      {"more skipped than the file", [this] { PutAt(kSkippedAt, Le(~std::uint64_t{0}, 8)); }},
      {"a huge count", [this] { PutAt(kCountAt, Le(0xFFFFFFFF, 4)); }},
      {"a count one short",
       [this] {
         // One byte is enough to read the count, since the history has only six names. With the
         // count one short, the last name's bytes stand where the probes should begin.
         std::string body = Body();
         PutAt(kCountAt, Le(static_cast<unsigned char>(body[kCountAt]) - 1, 4));
       }},
      {"a name longer than the file", [this] { PutAt(kFirstLengthAt, Le(0xFFFFFF, 4)); }},
      {"a name with NUL", [this] { PutAt(kFirstNameAt + 1, std::string(1, '\0')); }},
      {"a name twice",
       [this] {
         std::string body = Body();
         // The first name's whole entry, its four length bytes and its text, goes in a second
         // time. The count is raised along with it, so the repeated name is all that is wrong.
         const std::uint32_t length = static_cast<unsigned char>(body[kFirstLengthAt]);
         const std::string first = body.substr(kFirstLengthAt, 4 + length);
         body.replace(kCountAt, 4, Le(static_cast<unsigned char>(body[kCountAt]) + 1, 4));
         body.insert(kFirstLengthAt, first);
         Reseal(body);
       }},
      {"bytes after the names", [this] { Reseal(Body() + "x"); }},
      {"a probe too many",
       [this] {
         std::string body = Body();
         const std::size_t at = ProbesAt(body);
         // Announces one more probe while no bytes follow for it.
         body.replace(at, 4, Le(static_cast<unsigned char>(body[at]) + 1, 4));
         Reseal(body);
       }},
      {"probes of the first record's time",
       [this] { ChangeProbes([this](std::string& probe) { probe.replace(8, 4, Le(from_, 4)); }); }},
      {"probes a byte off their batch",
       [this] {
         ChangeProbes([](std::string& probe) { probe[0] = static_cast<char>(probe[0] + 1); });
       }},
      {"probes out of order",
       [this] {
         std::string body = Body();
         const std::size_t at = ProbesAt(body);
         // Only the first probe's offset changes, to one far beyond those after it; its time
         // stays.
         body.replace(at + 4, 8, Le(1 << 30, 8));
         Reseal(body);
       }},
      {"not sealed", [this] { WriteFile(CachePath(), Body()); }},
      {"a name changed, not resealed",
       [this] {
         std::string bytes = ReadFile(CachePath());
         // One flipped bit under the old seal: the name still looks possible, but the seal no
         // longer fits the body.
         bytes[kFirstNameAt] ^= 1;
         WriteFile(CachePath(), bytes);
       }},
      {"the database replaced by another of the same size",
       [this] {
         std::string bytes = ReadFile(DatabasePath());
         std::string other = DbHeader() + History(12000);
         // `at` need not move on, because "Suppose" no longer matches. The new word has the length
         // of the old, which keeps the file's size and every offset.
         for (std::size_t at = 0; (at = other.find("Support", at)) != std::string::npos;) {
           other.replace(at, 7, "Suppose");
         }
         ASSERT_EQ(other.size(), bytes.size());
         WriteFile(DatabasePath() + ".new", other);
         // The rename puts another file under the same path, so its size agrees and its inode does
         // not.
         ASSERT_EQ(std::rename((DatabasePath() + ".new").c_str(), DatabasePath().c_str()), 0);
       }},
      {"the database rewritten in place with other names",
       [this] {
         std::string other = DbHeader() + History(12000);
         for (std::size_t at = 0; (at = other.find("Design", at)) != std::string::npos; ++at) {
           // "Design" becomes "Desigx": again the same length, so size and offsets give no hint of
           // the change.
           other[at + 5] = 'x';
         }
         WriteFile(DatabasePath(), other);
       }},
  };
  for (const auto& c : cases) {
    std::remove(CachePath().c_str());
    ::rmdir(CachePath().c_str());
    // The database is written anew for each row, since the last two rows change it.
    WriteFile(DatabasePath(), DbHeader() + History(12000));
    SetNow(from_ + 12100 * kStep);
    // Two walks before the spoiling, so that a row edits a file that a warm walk has already used.
    ExpectSameAsWholeWalk(start, end, std::string(c.name) + ": kept");
    ExpectSameAsWholeWalk(start, end, std::string(c.name) + ": probed");
    c.spoil();
    ExpectSameAsWholeWalk(start, end, c.name);
    // Two more ranges after the spoiled one, for what the walk before may have kept in its place.
    ExpectSameAsWholeWalk(from_ + 6000 * kStep, from_ + 7000 * kStep,
                          std::string(c.name) + ", an earlier range");
    ExpectSameAsWholeWalk(from_, end, std::string(c.name) + ", a longer range");
  }
}

// Cut at every length and changed at every byte, the file is refused.
TEST_F(SummaryCacheTest, EveryCutAndEveryChangedByteIsRefused) {
  WriteHistory(8000);
  const std::int32_t start = from_ + 7900 * kStep, end = from_ + 8100 * kStep;
  // Worked out once, as the database stays the same for the whole test.
  const Walked whole = Walk(start, end, false);
  ASSERT_EQ(Walk(start, end, true), whole);
  const std::string kept = ReadFile(CachePath());
  for (std::size_t length = 0; length < kept.size(); ++length) {
    // Each round writes its own cut from the copy in memory, because the walk before may have put
    // a good file back.
    WriteFile(CachePath(), kept.substr(0, length));
    ASSERT_EQ(Walk(start, end, true), whole) << "cut at " << length;
  }
  for (std::size_t at = 0; at < kept.size(); ++at) {
    std::string changed = kept;
    // Flipping a bit changes the byte whatever its value, so no round tests an intact file.
    changed[at] ^= 0x20;
    WriteFile(CachePath(), changed);
    ASSERT_EQ(Walk(start, end, true), whole) << "changed at " << at;
  }
}

// A folder that cannot be made costs time only: the report is the same and
// nothing is kept.
TEST_F(SummaryCacheTest, NoPlaceToKeepTheNamesDoesNotFailTheWalk) {
  WriteHistory(8000);
  // With a plain file named "cache", neither the folder nor anything below it can be made.
  WriteFile(dir_.File("cache"), "a file where the folder would be");
  ExpectSameAsWholeWalk(from_ + 7900 * kStep, from_ + 8100 * kStep, "under a file");
  ExpectSameAsWholeWalk(from_ + 7900 * kStep, from_ + 8100 * kStep, "again");
  EXPECT_FALSE(FileExists(CachePath()));
}

TEST_F(SummaryCacheTest, ReadOnlyFolderDoesNotFailTheWalk) {
  WriteHistory(8000);
  const std::string folder = dir_.File("cache");
  ASSERT_EQ(::mkdir(folder.c_str(), 0500), 0);
  const std::int32_t start = from_ + 7900 * kStep, end = from_ + 8100 * kStep;
  // Run without privileges, because root could write to a folder of mode 0500 all the same. The
  // result says what went wrong: 1 for a walk that differs, 2 for a file that was kept after all.
  const int rc = AsUnprivileged(dir_.Path(), [&] {
    const Walked whole = Walk(start, end, false);
    for (int run = 0; run < 2; ++run) {
      if (!(Walk(start, end, true) == whole)) return 1;
    }
    return FileExists(CachePath()) ? 2 : 0;
  });
  EXPECT_EQ(rc, 0);
  ::chmod(folder.c_str(), 0700);
}

TEST_F(SummaryCacheTest, KeptFileIsTheUsersAlone) {
  WriteHistory(800);
  ExpectSameAsWholeWalk(from_ + 700 * kStep, from_ + 900 * kStep, "kept");
  struct stat st;
  ASSERT_EQ(::stat(CachePath().c_str(), &st), 0);
  // The mask drops the file type, which st_mode holds beside the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A run that meets nothing new leaves the kept file as it is: the same
// range again, or the whole file.
TEST_F(SummaryCacheTest, RunThatFindsNothingNewWritesNothing) {
  WriteHistory(12000);
  const std::int32_t last = from_ + 12000 * kStep;
  for (const Range& range :
       {Range{"a month", last - 30 * 86400, last}, Range{"the whole file", from_ - 86400, last}}) {
    ExpectSameAsWholeWalk(range.start, range.end, range.name);
    // The second walk may still add to the file; the third is the one that must leave it alone.
    ExpectSameAsWholeWalk(range.start, range.end, range.name);
    struct stat before, after;
    ASSERT_EQ(::stat(CachePath().c_str(), &before), 0);
    ExpectSameAsWholeWalk(range.start, range.end, range.name);
    ASSERT_EQ(::stat(CachePath().c_str(), &after), 0);
    // A file replaced through a temporary and a rename would have another inode.
    EXPECT_EQ(after.st_ino, before.st_ino) << range.name;
  }
}

// Through the report itself, on a file large enough to keep names for:
// every format byte for byte as the report of the records in memory.
TEST_F(SummaryCacheTest, ReportsAreTheSameWithAndWithoutKeptNames) {
  const std::string cacheHome = dir_.File("xdg-cache");
  // Points the cache at the test's own folder, so the report works out its path there and leaves
  // the user's cache alone.
  ScopedEnv cache{"XDG_CACHE_HOME", cacheHome.c_str()};
  std::vector<TimeDBObject> records;
  for (int i = 0; i < 80000; ++i) {
    // 37 numbers, each with and without a final \xE9, make 74 names. That byte alone is not valid
    // UTF-8, so the text has to be converted for JSON.
    const std::string project = "Project " + std::to_string(i * 13 % 37) + (i % 3 ? "" : "\xe9");
    records.push_back(i % 2 ? Out(project, from_ + i * 900) : In(project, from_ + i * 900));
  }
  Store(records);
  SetNow(from_ + 80010 * 900);
  for (ReportFormat format : {ReportFormat::kText, ReportFormat::kCsv, ReportFormat::kJson}) {
    ReportRequest request;
    request.kind = ReportKind::kSummary;
    request.format = format;
    // Only the last 1000 of 80000 records, with a long stretch before them for the kept names to
    // cover.
    request.start = from_ + 79000 * 900;
    request.end = from_ + 80000 * 900;
    std::ostringstream expected;
    ASSERT_TRUE(WriteReport(request, records, expected));
    for (const char* run : {"cold", "warm"}) {
      // A new database object for each run, so the warm run can gain only from the file.
      TimeDatabase db;
      db.SetFileName(DatabasePath());
      std::ostringstream out;
      ASSERT_EQ(WriteReportFromDatabase(request, db, out), ReportResult::kWritten);
      EXPECT_EQ(out.str(), expected.str()) << run;
    }
  }
  const std::string kept = SummaryNamesPath(DatabasePath());
  EXPECT_EQ(kept.rfind(cacheHome + "/chronotallyware/", 0), 0u) << kept;
  // Shows that the cold run did keep names, without which the warm run would prove nothing.
  EXPECT_TRUE(FileExists(kept));
}

// The folder holds the files of the databases reported on lately, not of
// every database ever: the oldest go, and so do temporaries a killed run
// left long ago; a temporary being written now stays.
TEST_F(SummaryCacheTest, FolderKeepsOnlyTheLatestFiles) {
  WriteHistory(8000);
  const std::string folder = dir_.File("cache");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const auto aged = [](const std::string& path, std::time_t seconds) {
    WriteFile(path, "old");
    // Set after the write, which would otherwise leave the present time on the file.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  const std::time_t now = std::time(nullptr);
  // A higher number is newer by a second: other-0 is two hours old, other-39 the youngest.
  for (int i = 0; i < 40; ++i)
    aged(folder + "/other-" + std::to_string(i) + ".names", now - 7200 + i);
  // Two temporaries that differ in age alone: two hours against just now.
  aged(folder + "/other.names.Ab12Cd", now - 7200);
  aged(folder + "/other.names.Ef34Gh", now);
  ExpectSameAsWholeWalk(from_ + 7900 * kStep, from_ + 8100 * kStep, "kept");
  EXPECT_TRUE(FileExists(CachePath()));
  int kept = 0;
  for (int i = 0; i < 40; ++i)
    kept += FileExists(folder + "/other-" + std::to_string(i) + ".names");
  // 31 others and this database's own file make 32. Nine of the forty go.
  EXPECT_EQ(kept, 31) << "the newest others beside this database's";
  EXPECT_TRUE(FileExists(folder + "/other-39.names"));
  EXPECT_FALSE(FileExists(folder + "/other-0.names"));
  EXPECT_FALSE(FileExists(folder + "/other.names.Ab12Cd"));
  EXPECT_TRUE(FileExists(folder + "/other.names.Ef34Gh"));
}

}  // namespace
}  // namespace hr::test
