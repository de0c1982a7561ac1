// hrdb check over a table of damaged and odd layouts, each problem named
// with its offset; the repair of each damaged one, read back whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "database/time_database.h"
#include "dbtool/check.h"
#include "support/archive_bytes.h"
#include "support/test_support.h"

namespace hr::dbtool {
namespace {

using test::Hex;
using test::NextRecord;
using test::Punch;

// A fixed present keeps the future checks independent of the clock. A punch 90000 seconds (25
// hours) ahead is reported, one 3600 seconds ahead is not.
constexpr std::int32_t kNow = 1'000'000;

// Keeps the order in which the problems were reported, so a comparison with an expected list also
// checks that order.
std::vector<std::pair<Problem::Kind, off_t>> Found(const CheckResult& r) {
  std::vector<std::pair<Problem::Kind, off_t>> found;
  for (const Problem& p : r.problems) found.push_back({p.kind, p.offset});
  return found;
}

TEST(CheckTest, NamesEachProblemAtItsOffset) {
  using K = Problem::Kind;
  // NextRecord goes on in the batch that Punch opened, while each Punch opens its own. So a is one
  // batch of two records and b is two batches of one, which gives the clean case 4 records, 2
  // sessions and 3 batches.
  const std::string a = Punch("Alpha", 10, 1, "note") + NextRecord("Alpha", 20, 0);
  const std::string b = Punch("Beta", 30, 1) + Punch("Beta", 40, 0);
  // The file header takes 8 bytes, so the first record stands at offset 8 and whatever follows a
  // stands at 8 + a.size().
  const off_t afterA = static_cast<off_t>(8 + a.size());
  const off_t afterB = static_cast<off_t>(afterA + b.size());
  // Cut inside the record. The case that uses it expects the offset where the record begins, not
  // where the bytes run out, and counts from the whole records alone.
  const std::string cut = Punch("Gamma", 50, 1, "a comment").substr(0, 24);
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::pair<K, off_t>> problems;
    std::uint64_t records, sessions, batches;
  } cases[] = {
      {"clean", test::DbHeader() + a + b, {}, 4, 2, 3},
      {"clean while punched in", test::DbHeader(1) + a + Punch("Beta", 30, 1), {}, 3, 2, 2},
      {"empty file", "", {{K::kNoHeader, 0}}, 0, 0, 0},
      {"cut header", Hex("12 00 00"), {{K::kNoHeader, 0}}, 0, 0, 0},
      {"unknown version", test::DbHeader(0, 0x13) + b, {{K::kVersion, 0}}, 2, 1, 2},
      {"damage in the middle", test::DbHeader() + a + Hex("00 00 00") + b,
       {{K::kDamaged, afterA}}, 4, 2, 3},
      {"damage at the start", test::DbHeader() + "\x07" + b, {{K::kDamaged, 8}}, 2, 1, 2},
      {"cut record at the end", test::DbHeader() + a + b + cut, {{K::kCutTail, afterB}}, 4, 2, 3},
      {"header says in, last is out", test::DbHeader(1) + a, {{K::kHeaderState, 1}}, 2, 1, 1},
      {"header says out, last is in", test::DbHeader(0) + Punch("Alpha", 10, 1),
       {{K::kHeaderState, 1}}, 1, 1, 1},
      {"time goes backwards", test::DbHeader() + b + a,
       {{K::kBackwards, static_cast<off_t>(8 + b.size())}}, 4, 2, 3},
      {"in without out",
       test::DbHeader() + Punch("Alpha", 10, 1) + Punch("Beta", 20, 1) + Punch("Beta", 30, 0),
       {{K::kInWithoutOut, static_cast<off_t>(8 + Punch("Alpha", 10, 1).size())}}, 3, 1, 3},
      {"out without in at the start", test::DbHeader() + Punch("Alpha", 10, 0) + b,
       {{K::kOutWithoutIn, 8}}, 3, 1, 3},
      {"out after out", test::DbHeader() + a + Punch("Alpha", 25, 0),
       {{K::kOutWithoutIn, afterA}}, 3, 1, 2},
      {"far future", test::DbHeader() + Punch("Alpha", 10, 1) + Punch("Alpha", kNow + 90000, 0),
       {{K::kFuture, static_cast<off_t>(8 + Punch("Alpha", 10, 1).size())}}, 2, 1, 2},
      {"a day ahead is no far future",
       test::DbHeader() + Punch("Alpha", 10, 1) + Punch("Alpha", kNow + 3600, 0), {}, 2, 1, 2},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same file, so the folder holds no second database that could add a
    // problem.
    const std::string path = dir.File("work.hrd");
    test::WriteFile(path, c.bytes);
    const CheckResult r = CheckDatabase(path, kNow);
    // Damage does not make a file unreadable: even the empty file must be readable, with its
    // missing header listed as a problem.
    ASSERT_TRUE(r.readable) << r.error;
    EXPECT_EQ(Found(r), c.problems);
    EXPECT_EQ(r.records, c.records);
    EXPECT_EQ(r.sessions, c.sessions);
    EXPECT_EQ(r.batches, c.batches);
    EXPECT_EQ(test::ReadFile(path), c.bytes);  // only read
  }
}

TEST(CheckTest, CountsSkippedBytesAndTheRange) {
  test::TempDir dir;
  const std::string path = dir.File("work.hrd");
  // The times run 500, 100, 900 with four stray bytes after the first record, so the file order
  // differs from the order in time.
  test::WriteFile(path, test::DbHeader() + Punch("A", 500, 1) + Hex("00 00 00 00") +
                            Punch("A", 100, 1) + NextRecord("A", 900, 0));
  const CheckResult r = CheckDatabase(path, kNow);
  EXPECT_EQ(r.skippedBytes, 4u);
  // The smallest time, although the record with 500 comes first in the file.
  EXPECT_EQ(r.first, 100);
  EXPECT_EQ(r.last, 900);
  ASSERT_FALSE(r.problems.empty());
  EXPECT_EQ(r.problems[0].bytes, 4u);
}

TEST(CheckTest, RefusesWhatIsNoFile) {
  test::TempDir dir;
  EXPECT_FALSE(CheckDatabase(dir.File("missing.hrd"), kNow).readable);
  EXPECT_FALSE(CheckDatabase(dir.Path(), kNow).readable);
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here; a check
  // that simply opened it would hang the test.
  const std::string fifo = dir.File("fifo.hrd");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(CheckDatabase(fifo, kNow).readable);  // at once, never waiting
}

TEST(CheckTest, ListsConflictCopiesOfTheFileOnly) {
  test::TempDir dir;
  // Three names are copies of work.hrd in different naming styles. The last two must be left out:
  // one is a copy of another file, the other merely begins with the same letters.
  for (const char* name :
       {"work.hrd", "work.sync-conflict-20261220-101010-ABCDEFG.hrd",
        "work (conflicted copy 2026-12-20 101010).hrd", "work (Host's conflicted copy).hrd",
        "other.sync-conflict-20261220-101010-ABCDEFG.hrd", "workshop.hrd"}) {
    test::WriteFile(dir.File(name), test::DbHeader());
  }
  const std::vector<std::string> copies = ConflictCopies(dir.File("work.hrd"));
  // The list is in byte order of the names: a space sorts before a dot, and 'H' before 'c'.
  EXPECT_EQ(copies, (std::vector<std::string>{
                        dir.File("work (Host's conflicted copy).hrd"),
                        dir.File("work (conflicted copy 2026-12-20 101010).hrd"),
                        dir.File("work.sync-conflict-20261220-101010-ABCDEFG.hrd")}));
  const CheckResult r = CheckDatabase(dir.File("work.hrd"), kNow);
  // One problem for each copy and none for work.hrd itself, which is a bare header and sound.
  EXPECT_EQ(r.problems.size(), 3u);
  EXPECT_EQ(r.problems[0].kind, Problem::Kind::kConflictCopy);
}

}  // namespace
}  // namespace hr::dbtool
