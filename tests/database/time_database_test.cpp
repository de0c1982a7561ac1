/*
 * Fixes the database file byte by byte and checks that failures cost no record already stored.
 * Expected files are built from helpers for header, batch start and record body, then compared as
 * hex with what appending, rewriting and converting leave on disk. Db() gives a new object bound
 * to the test's file, and Load() reads that file through another one, so records in memory are not
 * mistaken for stored ones. A full disk is imitated by a file size limit in a forked child, and
 * other programs by further objects or processes working on the same file.
 */
#include "database/time_database.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <tuple>

#include "platform/file_util.h"
#include "support/archive_bytes.h"
#include "support/test_support.h"

namespace hr {
namespace {

using test::Hex;
using test::ReadFile;
using test::ToHex;
using test::WriteFile;

const std::string kFresh = test::DbHeader();
// Stands before the first record of a batch. Later records of the same batch have only the
// two-byte tag 01 80 in front of them.
const std::string kClassDesc = test::BatchStart();
using test::RecordBody;

class TimeDatabaseTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir_.File("test.hrd"); }
  // Sets the name only. Whether the header or the records are read first is left to the test,
  // since several of them depend on that step.
  TimeDatabase Db() {
    TimeDatabase db;
    db.SetFileName(Path());
    return db;
  }
  // A failed load is reported without ending the test, so callers check the size or use at()
  // before they index the result.
  std::vector<TimeDBObject> Load() {
    TimeDatabase db = Db();
    EXPECT_TRUE(db.LoadRecords());
    return db.Records();
  }
  test::TempDir dir_;
};

// ReadHeader fails on the missing file and WriteHeader makes it. The append then writes the header
// byte from memory as well as the record. The four bytes of the time all differ, so a wrong byte
// order would show.
TEST_F(TimeDatabaseTest, FirstPunchOnFreshFile) {
  TimeDatabase db = Db();
  EXPECT_FALSE(db.ReadHeader());
  db.WriteHeader(false);
  EXPECT_EQ(ToHex(ReadFile(Path())), ToHex(kFresh));

  db.Header().punchedInByte = 1;
  ASSERT_TRUE(db.AppendRecord({"Alpha", 0x01020304, kPunchIn, ""}, false));
  EXPECT_EQ(ToHex(ReadFile(Path())), ToHex(Hex("12 01 00 00 00 00 00 00") + kClassDesc +
                                           RecordBody("Alpha", 0x01020304, 1, "")));
}

// A rewrite puts its records into one batch: a batch start before the first, then 01 80 before
// each of the others. An append does not continue that batch but opens a new one, so the batch
// start appears a second time.
TEST_F(TimeDatabaseTest, RewriteThenPunchReadsAsTwoBatches) {
  WriteFile(Path(), kFresh);
  TimeDatabase db = Db();
  db.Records() = {{"A", 1, kPunchIn, "c"}, {"A", 2, kPunchOut, ""}, {"B", 3, kPunchIn, ""}};
  ASSERT_TRUE(db.RewriteFile());
  ASSERT_TRUE(db.AppendRecord({"B", 4, kPunchOut, ""}, false));
  EXPECT_EQ(ToHex(ReadFile(Path())),
            ToHex(kFresh + kClassDesc + RecordBody("A", 1, 1, "c") + Hex("01 80") +
                  RecordBody("A", 2, 0, "") + Hex("01 80") + RecordBody("B", 3, 1, "") +
                  kClassDesc + RecordBody("B", 4, 0, "")));
  auto records = Load();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].comment, "c");
  EXPECT_EQ(records[3].time, 4);
}

TEST_F(TimeDatabaseTest, RewriteWritesBatchesOf256Records) {
  TimeDatabase db = Db();
  for (int i = 0; i < 600; ++i) db.Records().push_back({"P", i, kPunchIn, ""});
  ASSERT_TRUE(db.RewriteFile());
  std::string bytes = ReadFile(Path());
  // Tag and body: 2 + 8 = 10 bytes for a project of one letter and no comment. The first record of
  // a batch has the batch start in place of the tag, hence 255 of these in a full batch.
  const std::size_t recordSize = 2 + RecordBody("P", 0, 1, "").size();
  const std::size_t batchSize = kClassDesc.size() + RecordBody("P", 0, 1, "").size() + 255 * recordSize;
  // 256 records in a batch, each batch opening with the class description.
  for (std::size_t batch : {0u, 1u, 2u}) {
    EXPECT_EQ(ToHex(bytes.substr(8 + batch * batchSize, kClassDesc.size())), ToHex(kClassDesc));
  }
  // 600 records make 256 + 256 + 88, and the last batch is its first record plus 87 tagged ones.
  EXPECT_EQ(bytes.size(), 8 + 2 * batchSize + kClassDesc.size() +
                              RecordBody("P", 0, 1, "").size() + 87 * recordSize);
  EXPECT_EQ(Load().size(), 600u);
  // One damaged byte (the tag of the second batch's second record) hides
  // the rest of its batch only.
  bytes[8 + batchSize + kClassDesc.size() + RecordBody("P", 0, 1, "").size() + 1] = 0;
  WriteFile(Path(), bytes);
  // The first record of the second batch comes before the damage and is read. The other 255 are
  // lost, and reading resumes at the third batch start, which leaves 345.
  EXPECT_EQ(Load().size(), 600u - 255u);
}

// The value 2 is kept as it stands in the header, and a record of kind 2 counts as a punch in, so
// neither may be narrowed to a comparison with 1.
TEST_F(TimeDatabaseTest, KindAndHeaderByteRules) {
  WriteFile(Path(), Hex("12 02 00 00 00 00 00 00") + kClassDesc + RecordBody("A", 1, 2, ""));
  TimeDatabase db = Db();
  ASSERT_TRUE(db.ReadHeader());
  EXPECT_EQ(db.Header().punchedInByte, 2);
  auto records = Load();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].IsPunchIn());
}

TEST_F(TimeDatabaseTest, LongCommentsRoundTrip) {
  for (std::size_t length : {254u, 255u, 1000u}) {
    TimeDatabase db = Db();
    db.WriteHeader(true);
    ASSERT_TRUE(db.AppendRecord({"A", 1, kPunchIn, std::string(length, 'c')}, false));
    std::string bytes = ReadFile(Path());
    // Behind the header and the batch start come 2 bytes of project, 4 of time and 1 of kind, then
    // the comment's length. Up to 254 it is one byte. From 255 on, FF announces two more bytes,
    // low one first: 1000 is 0x03E8 and becomes FF E8 03.
    std::string lengthBytes = bytes.substr(8 + kClassDesc.size() + 2 + 4 + 1, length < 255 ? 1 : 3);
    EXPECT_EQ(ToHex(lengthBytes), length == 254 ? "FE" : length == 255 ? "FF FF 00" : "FF E8 03");
    EXPECT_EQ(Load().at(0).comment.size(), length);
  }
}

// Covers each way a write can stop early, down to an empty file and a cut header. Loading succeeds
// in all of them and yields the records that are complete.
TEST_F(TimeDatabaseTest, CutAtEveryLengthKeepsWholeRecords) {
  const std::string first = kClassDesc + RecordBody("Alpha", 10, 1, "x");
  const std::string second = Hex("01 80") + RecordBody("Alpha", 20, 0, "");
  const std::string whole = kFresh + first + second;
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    WriteFile(Path(), whole.substr(0, cut));
    TimeDatabase db = Db();
    ASSERT_TRUE(db.LoadRecords());
    // A record counts from the moment its last byte is there. Cuts between the end of the first
    // record and the end of the file give 1, even if only one byte is lacking.
    std::size_t expected = cut >= whole.size() ? 2 : cut >= kFresh.size() + first.size() ? 1 : 0;
    EXPECT_EQ(db.Records().size(), expected);
  }
}

std::vector<std::int32_t> Times(const std::vector<TimeDBObject>& records) {
  std::vector<std::int32_t> times;
  for (const TimeDBObject& r : records) times.push_back(r.time);
  return times;
}

// Damaged files: every whole record is read, around the damage; the bytes
// skipped are counted; a punch afterwards is seen by every reader, and an
// unreadable tail is moved aside rather than left in front of it.
TEST_F(TimeDatabaseTest, DamagedFilesLoseNoWholeRecord) {
  using test::NextRecord;
  using test::Punch;
  // One batch of two records, where the second has only a tag. The strings below open a batch for
  // each record, so reading can resume at any of them.
  const std::string a = Punch("Alpha", 10, 1, "note") + NextRecord("Alpha", 20, 0);
  const std::string c = Punch("Beta", 30, 1) + Punch("Beta", 40, 0);
  const std::string more = Punch("Gamma", 50, 1) + Punch("Gamma", 60, 0) + Punch("Delta", 70, 1);
  // Cut in several places below. Cut 3 bytes behind the batch start it still claims five letters
  // but holds two, and a reader trusting the length would swallow the next batch start. Without
  // its last 10 bytes it ends before the comment's length; FF 05 then begins a long length that
  // would take its high byte from the batch behind.
  const std::string gamma = Punch("Gamma", 80, 1, "a comment");
  // One length byte and the five letters of Gamma lie between the batch start and the time.
  const std::size_t timeAt = kClassDesc.size() + 6;  // in gamma
  // A complete batch start as plain text. Inside a whole record it must not count as damage. Once
  // the record around it is broken, no record may be made from it either: the y would be a text
  // length of 121, more than these files still hold.
  const std::string falseStart = "x" + kClassDesc + "y";
  struct Case {
    const char* name;
    std::string area;    // behind the header
    std::string damage;  // the bytes that must count as skipped
    std::vector<std::int32_t> times;
    bool tail = false;  // the damage is the end of the file
  } cases[] = {
      {"damage at the start", "\x07" + c, "\x07", {30, 40}},
      {"damage in the middle", a + Hex("00 00 00") + c, Hex("00 00 00"), {10, 20, 30, 40}},
      {"damage at the end", a + Hex("07 00 01"), Hex("07 00 01"), {10, 20}, true},
      {"class name in other case",
       a + Hex("FF FF 00 00 0C 00") + "timeDBObject" + RecordBody("B", 2, 0, "") + c,
       Hex("FF FF 00 00 0C 00") + "timeDBObject" + RecordBody("B", 2, 0, ""),
       {10, 20, 30, 40}},
      {"schema 1",
       a + Hex("FF FF 01 00 0C 00") + "TimeDBObject" + RecordBody("B", 2, 0, "") + c,
       Hex("FF FF 01 00 0C 00") + "TimeDBObject" + RecordBody("B", 2, 0, ""),
       {10, 20, 30, 40}},
      {"bad class index",
       a + Hex("02 80") + RecordBody("B", 2, 0, "") + c,
       Hex("02 80") + RecordBody("B", 2, 0, ""),
       {10, 20, 30, 40}},
      {"back-reference",
       a + Hex("01 00") + RecordBody("B", 2, 0, "") + c,
       Hex("01 00") + RecordBody("B", 2, 0, ""),
       {10, 20, 30, 40}},
      {"cut inside a text, batches behind",
       a + gamma.substr(0, kClassDesc.size() + 3) + c + more,
       gamma.substr(0, kClassDesc.size() + 3),
       {10, 20, 30, 40, 50, 60, 70}},
      {"cut inside a text at the end",
       a + gamma.substr(0, kClassDesc.size() + 3),
       gamma.substr(0, kClassDesc.size() + 3),
       {10, 20},
       true},
      {"cut inside a length",
       a + gamma.substr(0, gamma.size() - 10) + "\xFF\x05" + c + more,
       gamma.substr(0, gamma.size() - 10) + "\xFF\x05",
       {10, 20, 30, 40, 50, 60, 70}},
      {"cut inside a time field",
       a + gamma.substr(0, timeAt + 2) + c,
       gamma.substr(0, timeAt + 2),
       {10, 20, 30, 40}},
      {"cut inside a time field at the end",
       a + gamma.substr(0, timeAt + 2),
       gamma.substr(0, timeAt + 2),
       {10, 20},
       true},
      {"false batch start inside a comment",
       Punch("Alpha", 10, 1, falseStart) + c,
       "",
       {10, 30, 40}},
      {"false batch start behind a damaged one",
       Punch("Alpha", 10, 1, falseStart).substr(1) + c,
       Punch("Alpha", 10, 1, falseStart).substr(1),
       {30, 40}},
      {"nothing readable", Hex("FF FF 00"), Hex("FF FF 00"), {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = Hex("12 01 00 00 00 00 00 00") + c.area;
    WriteFile(Path(), before);
    TimeDatabase db = Db();
    ASSERT_TRUE(db.LoadRecords());
    EXPECT_EQ(Times(db.Records()), c.times);
    EXPECT_EQ(db.LastLoad().end, c.damage.empty() ? LoadEnd::kWhole : LoadEnd::kSkipped);
    EXPECT_EQ(db.LastLoad().skippedBytes, c.damage.size());
    db.FreeRecords();
    DatabaseHeader header;
    std::vector<std::int32_t> scanned;
    LoadOutcome outcome;
    // The scan hands records over one at a time, and must find the same records and the same
    // damage as the load.
    ASSERT_TRUE(ScanDatabaseFile(
        Path(), header, [&](TimeDBObject&& r) { scanned.push_back(r.time); }, &outcome));
    EXPECT_EQ(scanned, c.times);
    EXPECT_EQ(outcome.skippedBytes, c.damage.size());

    // The punch afterwards reads back as the last record, whatever it follows.
    ASSERT_TRUE(db.AppendRecord({"Omega", 99, kPunchIn, ""}, false));
    std::vector<std::int32_t> after = c.times;
    after.push_back(99);
    EXPECT_EQ(Times(Load()), after);
    // An unreadable end is cut from the file and kept in a file of its own, so the new batch
    // follows the last readable record. Damage with records behind it stays where it is, and the
    // punch goes at the very end.
    if (c.tail) {
      ASSERT_FALSE(db.LastTailPath().empty());
      EXPECT_EQ(ToHex(ReadFile(db.LastTailPath())), ToHex(c.damage));
      EXPECT_EQ(ToHex(ReadFile(Path())),
                ToHex(before.substr(0, before.size() - c.damage.size()) + Punch("Omega", 99, 1)));
      std::filesystem::remove(db.LastTailPath());
    } else {
      EXPECT_TRUE(db.LastTailPath().empty());
      EXPECT_EQ(ToHex(ReadFile(Path())), ToHex(before + Punch("Omega", 99, 1)));
    }
  }
}

TEST_F(TimeDatabaseTest, TailsMovedAsideNeverOverwriteAFile) {
  // Twenty bytes end inside the project name, so the file holds no whole record and all of the cut
  // is tail.
  const std::string cut = test::Punch("Alpha", 10, 1).substr(0, 20);
  WriteFile(Path() + ".unreadable-1", "kept");
  for (int round = 0; round < 2; ++round) {
    WriteFile(Path(), kFresh + cut);
    TimeDatabase db = Db();
    ASSERT_TRUE(db.AppendRecord({"Beta", 2, kPunchIn, ""}, false));
    // The number 1 is taken by the file written above, so the rounds get 2 and 3. The second round
    // must also spare the tail of the first.
    EXPECT_EQ(db.LastTailPath(), Path() + ".unreadable-" + std::to_string(round + 2));
    EXPECT_EQ(ToHex(ReadFile(db.LastTailPath())), ToHex(cut));
  }
  EXPECT_EQ(ReadFile(Path() + ".unreadable-1"), "kept");
}

// A version 0x11 file with one record, a damaged tag and two whole batches
// kept only the first record after its conversion.
TEST_F(TimeDatabaseTest, ConversionKeepsTheRecordsBehindDamageAndACopy) {
  const std::string before = Hex("11 00 00 00 00 00 00 00") + test::Punch("Alpha", 1, 1, "c") +
                             Hex("07 80") + test::Punch("Alpha", 2, 0) + test::Punch("Beta", 3, 1);
  WriteFile(Path(), before);
  WriteFile(Path() + ".backup-1", "an older copy");
  TimeDatabase db = Db();
  ASSERT_TRUE(db.ReadHeader());
  db.ConvertOldFormat();
  EXPECT_EQ(db.LastBackupPath(), Path() + ".backup-2");
  EXPECT_EQ(ToHex(ReadFile(db.LastBackupPath())), ToHex(before));
  EXPECT_EQ(ReadFile(Path() + ".backup-1"), "an older copy");
  // The three readable records now share one batch, and the two damaged bytes are gone from the
  // file. They survive in the copy only.
  EXPECT_EQ(ToHex(ReadFile(Path())),
            ToHex(kFresh + kClassDesc + RecordBody("Alpha", 1, 1, "c") +
                  test::NextRecord("Alpha", 2, 0) + test::NextRecord("Beta", 3, 1)));

  // A whole file is rewritten without a copy.
  ASSERT_TRUE(db.LoadRecords());
  ASSERT_TRUE(db.RewriteFile());
  EXPECT_EQ(db.LastBackupPath(), "");
  EXPECT_FALSE(test::FileExists(Path() + ".backup-3"));
}

// A read error is no end of the file: what follows it was never read, so
// nothing may be rewritten or appended behind it.
TEST_F(TimeDatabaseTest, ReadErrorRefusesRewritesAndAppends) {
  const std::string first = kFresh + test::Punch("Alpha", 1, 1);
  const std::string before = first + test::Punch("Alpha", 2, 0) + test::Punch("Beta", 3, 1);
  WriteFile(Path(), before);
  // Reads fail from the third byte of the second batch, so the first record is still complete and
  // the two behind it are not reached.
  file::FailReadsFromForTesting(static_cast<off_t>(first.size() + 3));
  TimeDatabase db = Db();
  ASSERT_TRUE(db.LoadRecords());
  EXPECT_EQ(Times(db.Records()), std::vector<std::int32_t>{1});
  EXPECT_EQ(db.LastLoad().end, LoadEnd::kReadError);
  EXPECT_FALSE(db.RewriteFile());
  db.FreeRecords();
  EXPECT_FALSE(db.AppendRecord({"Beta", 4, kPunchOut, ""}, false));
  // The object now claims an old version, yet the conversion must leave the file alone and make no
  // copy of it.
  db.Header().version = 0x11;
  db.ConvertOldFormat();
  // The setting belongs to no database object, so it has to be switched off or later reads would
  // fail as well.
  file::FailReadsFromForTesting(-1);
  EXPECT_EQ(ToHex(ReadFile(Path())), ToHex(before));
  EXPECT_EQ(db.LastBackupPath(), "");
}

TEST_F(TimeDatabaseTest, ListOperations) {
  TimeDatabase db = Db();
  WriteFile(Path(), kFresh);
  ASSERT_TRUE(db.LoadRecords());
  EXPECT_EQ(db.LastRecord(), nullptr);
  EXPECT_EQ(db.NextRecord(), nullptr);
  std::int32_t lo, hi;
  EXPECT_FALSE(db.DateRange(lo, hi));
  db.FreeRecords();
  EXPECT_FALSE(db.RecordsLoaded());
  db.FreeRecords();  // nothing loaded: no effect

  WriteFile(Path(), kFresh + kClassDesc + RecordBody("A", 50, 1, "") + kClassDesc +
                        RecordBody("A", 10, 0, "") + kClassDesc + RecordBody("B", 70, 1, "") +
                        kClassDesc + RecordBody("B", 60, 0, ""));
  ASSERT_TRUE(db.LoadRecords());
  // The range covers the times of all records, not the first and last: 50, 10, 70, 60 give 10 to
  // 70. LastRecord goes by position instead and returns 60.
  ASSERT_TRUE(db.DateRange(lo, hi));
  EXPECT_EQ(lo, 10);
  EXPECT_EQ(hi, 70);
  EXPECT_EQ(db.LastRecord()->time, 60);
  // NextRecord steps through the list from the start and gives null at the end, also when asked
  // again. The calls above have not moved its position.
  int n = 0;
  while (db.NextRecord()) ++n;
  EXPECT_EQ(n, 4);
  EXPECT_EQ(db.NextRecord(), nullptr);
}

TEST_F(TimeDatabaseTest, LoadFailsOnlyWhenTheFileCannotBeOpened) {
  TimeDatabase db = Db();
  EXPECT_FALSE(db.LoadRecords());
  EXPECT_FALSE(db.RecordsLoaded());
  // Linux lets a directory be opened for reading, so a successful open is not enough to tell that
  // there is a database. An empty file, in contrast, loads as one without records.
  ASSERT_EQ(::mkdir(Path().c_str(), 0700), 0);
  EXPECT_FALSE(db.LoadRecords());
  ASSERT_EQ(::rmdir(Path().c_str()), 0);
  WriteFile(Path(), "");
  EXPECT_TRUE(db.LoadRecords());
  EXPECT_TRUE(db.Records().empty());
}

TEST_F(TimeDatabaseTest, ConvertsOlderFormats) {
  // Version 0x10: records end after the kind byte.
  std::string oldBody = RecordBody("Alpha", 7, 1, "");
  // Drops the length byte of the empty comment. The conversion has to put it back, so the file
  // grows by one byte for this record.
  oldBody.pop_back();
  WriteFile(Path(), Hex("10 01 00 00 00 00 00 00") + kClassDesc + oldBody);
  TimeDatabase db = Db();
  ASSERT_TRUE(db.ReadHeader());
  db.ConvertOldFormat();
  EXPECT_EQ(ToHex(ReadFile(Path())),
            ToHex(Hex("12 01 00 00 00 00 00 00") + kClassDesc + RecordBody("Alpha", 7, 1, "")));

  // Version 0x11 keeps its comments; only the version byte changes.
  std::string v11 = kClassDesc + RecordBody("Alpha", 7, 1, "note");
  WriteFile(Path(), Hex("11 00 00 00 00 00 00 00") + v11);
  // No ReadHeader goes before this second conversion, although the object last dealt with a file
  // already converted.
  db.ConvertOldFormat();
  EXPECT_EQ(ToHex(ReadFile(Path())), ToHex(kFresh + v11));
  EXPECT_FALSE(db.RecordsLoaded());
}

// There is nothing to convert, and the conversion must not leave a new file behind.
TEST_F(TimeDatabaseTest, ConvertLeavesAnUnreadableFileAlone) {
  TimeDatabase db = Db();
  db.ConvertOldFormat();
  EXPECT_FALSE(test::FileExists(Path()));
}

// The last argument decides whether a missing file may be made, so a punch that expects an
// existing file does not start a new one unnoticed.
TEST_F(TimeDatabaseTest, AppendWithoutCreateFailsOnMissingFile) {
  TimeDatabase db = Db();
  EXPECT_FALSE(db.AppendRecord({"A", 1, kPunchOut, ""}, false));
  EXPECT_FALSE(test::FileExists(Path()));
  EXPECT_TRUE(db.AppendRecord({"A", 1, kPunchIn, ""}, true));
  EXPECT_EQ(Load().size(), 1u);
}

// Three bytes are too few for a header, so reading fails and writing replaces them with the full
// eight. With true as its argument WriteHeader also drops the records behind the header, leaving
// eight bytes again.
TEST_F(TimeDatabaseTest, WriteHeaderOverShortFileKeepsItsLength) {
  WriteFile(Path(), Hex("AA BB CC"));
  TimeDatabase db = Db();
  EXPECT_FALSE(db.ReadHeader());
  db.WriteHeader(false);
  EXPECT_EQ(ToHex(ReadFile(Path())), ToHex(kFresh));
  WriteFile(Path(), kFresh + kClassDesc + RecordBody("A", 1, 1, ""));
  db.WriteHeader(true);
  EXPECT_EQ(ToHex(ReadFile(Path())), ToHex(kFresh));
}

// A new file put in the place of the old one would bring its own permissions, and putting it in
// the place of the link would cut the link off from its target. So lstat checks the link itself,
// and stat the file behind it.
TEST_F(TimeDatabaseTest, RewriteKeepsPermissionsAndFollowsLinks) {
  WriteFile(Path(), kFresh);
  ASSERT_EQ(::chmod(Path().c_str(), 0640), 0);
  const std::string link = dir_.File("link.hrd");
  ASSERT_EQ(::symlink(Path().c_str(), link.c_str()), 0);
  TimeDatabase db;
  db.SetFileName(link);
  db.Records() = {{"A", 1, kPunchIn, ""}};
  ASSERT_TRUE(db.RewriteFile());
  struct stat st;
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat(Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Load().size(), 1u);
}

// Runs `body` in a child whose files may not grow past `limit` bytes, the
// way a full disk stops a write part way. Returns the child's exit code.
int WithFileSizeLimit(rlim_t limit, const std::function<bool()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit binds the child alone. With SIGXFSZ ignored, a write beyond it reports an error to
    // the code under test instead of ending the process.
    rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, so a crash is not mistaken for the 1 of a failure that was
  // reported properly.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(TimeDatabaseTest, FailedAppendLeavesTheFileAsItWas) {
  const std::string before =
      Hex("12 00 00 00 00 00 00 00") + kClassDesc + RecordBody("A", 1, 0, "");
  WriteFile(Path(), before);
  // Twenty more bytes do not hold the batch start and the 19 letters of the name, so the write
  // stops inside the record. Neither that piece nor the new punched-in byte may remain: the header
  // still says 0.
  int rc = WithFileSizeLimit(before.size() + 20, [&] {
    TimeDatabase db = Db();
    db.Header().punchedInByte = 1;
    return db.AppendRecord({"A long project name", 2, kPunchIn, "with a comment"}, false);
  });
  EXPECT_EQ(rc, 1) << "the append must report the failure";
  EXPECT_EQ(ToHex(ReadFile(Path())), ToHex(before));
}

// A record whose bytes hold a batch start that is not wholly inside one of
// its texts is one every reader takes for damage: a punch and a rewrite
// (where it sits among others of its batch) refuse it and the file stays as
// it was. Wholly inside a text it is stored and read.
TEST_F(TimeDatabaseTest, AppendAndRewriteRefuseARecordEveryReaderWouldSkip) {
  // The batch start without its final t. A time of 't' is stored low byte first, so its first byte
  // completes the batch start across the border between name and time, where a reader looking for
  // batch starts finds it.
  const std::string almost = kClassDesc.substr(0, kClassDesc.size() - 1);
  const struct {
    const char* what;
    TimeDBObject record;
    bool stored;
  } cases[] = {
      {"running from the name into the time", {"p" + almost, 't', kPunchIn, ""}, false},
      {"running from the name into a long time", {std::string(300, 'p') + almost, 't', 1, ""}, false},
      {"wholly inside the name", {"p" + kClassDesc, 1, kPunchIn, ""}, true},
      {"wholly inside the comment", {"p", 1, kPunchIn, kClassDesc + "c"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = kFresh + test::Punch("Alpha", 1, 1) + test::Punch("Alpha", 2, 0);
    WriteFile(Path(), before);
    TimeDatabase rewrite = Db();
    ASSERT_TRUE(rewrite.LoadRecords());
    // Put between the two Alpha records, so that the rewrite meets it inside a batch, behind a tag
    // and not behind a batch start.
    rewrite.Records().insert(rewrite.Records().begin() + 1, c.record);
    EXPECT_EQ(rewrite.RewriteFile(), c.stored);
    rewrite.FreeRecords();
    if (c.stored) {
      const auto rewritten = Load();
      ASSERT_EQ(rewritten.size(), 3u);
      EXPECT_EQ(rewritten[1].project, c.record.project);
    }
    WriteFile(Path(), before);
    TimeDatabase db = Db();
    ASSERT_TRUE(db.ReadHeader());
    EXPECT_EQ(db.AppendRecord(c.record, false), c.stored);
    if (!c.stored) {
      EXPECT_EQ(ToHex(ReadFile(Path())), ToHex(before));
      continue;
    }
    const auto records = Load();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].project, c.record.project);
    EXPECT_EQ(records[2].comment, c.record.comment);
  }
}

// A record whose comment holds a later record whole is damaged only while
// no object follows it; moving the tail behind them aside and appending
// there would make it whole and hide the record inside. The punch goes in
// behind one byte that keeps it damaged, and every record stays readable.
TEST_F(TimeDatabaseTest, AppendBehindDamageHidesNoRecord) {
  const std::string inner = test::Punch("R", 5, 1);
  const std::string holder = kClassDesc + RecordBody("x", 1, 1, inner);
  const std::string junk = "zz";
  WriteFile(Path(), kFresh + holder + junk);
  // The one record found is R from inside the comment, because the record around it counts as
  // damaged.
  ASSERT_EQ(Load().size(), 1u);
  TimeDatabase db = Db();
  ASSERT_TRUE(db.ReadHeader());
  ASSERT_TRUE(db.AppendRecord({"Omega", 9, kPunchIn, ""}, false));
  const auto records = Load();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].project, "R");
  EXPECT_EQ(records[1].project, "Omega");
  // The 00 takes the place of the junk. With the new batch directly behind the holder, that record
  // would become whole, and R would be only a part of its comment.
  EXPECT_EQ(ToHex(ReadFile(Path())), ToHex(kFresh + holder + Hex("00") + test::Punch("Omega", 9, 1)));
  ASSERT_FALSE(db.LastTailPath().empty());
  EXPECT_EQ(ReadFile(db.LastTailPath()), junk);

  // Still damaged, the file takes a punch stored cut as any other.
  ASSERT_TRUE(db.AppendRecord({std::string(70000, 'n'), 10, kPunchOut, ""}, false));
  // The name of 70000 letters is stored cut to 65535, the largest length that two bytes can hold,
  // and the record stays readable.
  const auto more = Load();
  ASSERT_EQ(more.size(), 3u);
  EXPECT_EQ(more[2].project, std::string(65535, 'n'));
}

TEST_F(TimeDatabaseTest, FailedRewriteLeavesTheOldFileWhole) {
  const std::string before = kFresh + kClassDesc + RecordBody("A", 1, 1, "");
  WriteFile(Path(), before);
  // The limit applies to any file the child writes, so the new file fails after a few of the 100
  // records, before it can replace the old one.
  int rc = WithFileSizeLimit(before.size() + 10, [&] {
    TimeDatabase db = Db();
    for (int i = 0; i < 100; ++i) db.Records().push_back({"Project", i, kPunchIn, ""});
    return db.RewriteFile();
  });
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(ToHex(ReadFile(Path())), ToHex(before));
  // No temporary file stays behind.
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir_.Path())) ++files;
  EXPECT_EQ(files, 1);
}

// Four processes append 100 records each to one file, while the first also rewrites it. Each
// append that reported success must be found at the end, 400 in all.
TEST_F(TimeDatabaseTest, ConcurrentAppendsAndRewritesLoseNoPunch) {
  WriteFile(Path(), kFresh);
  constexpr int kChildren = 4;
  constexpr int kEach = 100;
  std::vector<pid_t> pids;
  for (int c = 0; c < kChildren; ++c) {
    pid_t pid = ::fork();
    if (pid == 0) {
      TimeDatabase db = Db();
      for (int i = 0; i < kEach; ++i) {
        if (!db.AppendRecord({"P" + std::to_string(c), c * 1000 + i, kPunchIn, ""}, false)) {
          ::_exit(1);
        }
        // One writer also rewrites the whole file now and then; a rewrite
        // that finds the file changed since its load must refuse.
        if (c == 0 && i % 10 == 0) {
          if (!db.LoadRecords()) ::_exit(2);
          // The result is ignored on purpose: a refusal is right when another child has appended
          // since the load. What counts is that no rewrite removes that record.
          db.RewriteFile();
          db.FreeRecords();
        }
      }
      ::_exit(0);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(Load().size(), static_cast<std::size_t>(kChildren * kEach));
}

// The object holds one record while the file has two. Writing its list would lose the punch out
// stored by the other object.
TEST_F(TimeDatabaseTest, RewriteRefusesWhenTheFileChangedSinceLoading) {
  WriteFile(Path(), kFresh + kClassDesc + RecordBody("A", 1, 1, ""));
  TimeDatabase db = Db();
  ASSERT_TRUE(db.LoadRecords());
  TimeDatabase other = Db();
  ASSERT_TRUE(other.AppendRecord({"A", 2, kPunchOut, ""}, false));
  EXPECT_FALSE(db.RewriteFile());
  EXPECT_EQ(Load().size(), 2u);
}

// The six bytes behind the punched-in byte do not survive a write, neither by an append nor by a
// rewrite. The append takes the punched-in byte from memory, and the rewrite keeps the 1 it
// loaded.
TEST_F(TimeDatabaseTest, ReservedHeaderBytesAreWrittenAsZero) {
  const std::string record = kClassDesc + RecordBody("A", 1, 1, "");
  WriteFile(Path(), Hex("12 01 AA BB CC DD EE FF") + record);
  TimeDatabase db = Db();
  ASSERT_TRUE(db.ReadHeader());
  EXPECT_EQ(db.Header().punchedInByte, 1);
  db.Header().punchedInByte = 0;
  ASSERT_TRUE(db.AppendRecord({"A", 2, kPunchOut, ""}, false));
  EXPECT_EQ(ToHex(ReadFile(Path()).substr(0, 8)), "12 00 00 00 00 00 00 00");

  WriteFile(Path(), Hex("12 01 AA BB CC DD EE FF") + record);
  ASSERT_TRUE(db.LoadRecords());
  ASSERT_TRUE(db.RewriteFile());
  EXPECT_EQ(ToHex(ReadFile(Path())), ToHex(Hex("12 01 00 00 00 00 00 00") + record));
}

TEST_F(TimeDatabaseTest, HostileFilesEndTheReadingQuietly) {
  const std::string good = kClassDesc + RecordBody("A", 1, 1, "");
  // Each tail claims more bytes than follow it: 65535 for the class name and for the project, 254
  // for a comment of which one letter exists. The lengths must be checked against the rest of the
  // file, and the good record in front stays readable.
  struct Case {
    const char* name;
    std::string tail;
  } cases[] = {
      {"class name of 0xFFFF characters past the end", Hex("FF FF 00 00 FF FF") + "TimeDB"},
      {"project text past the end", Hex("01 80 FF FF FF") + "abc"},
      {"comment text past the end", Hex("01 80 01") + "A" + Hex("01 00 00 00 01 FE") + "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Path(), kFresh + good + c.tail);
    EXPECT_EQ(Load().size(), 1u);
  }
  // A huge sparse file reserves nothing for the records it does not hold.
  WriteFile(Path(), Hex("12 01 00 00 00 00 00 00"));
  // The file now claims a size of 2 to the power of 40 bytes, nearly all of it zeros that take no
  // room on the disk.
  ASSERT_EQ(::truncate(Path().c_str(), off_t{1} << 40), 0);
  TimeDatabase db = Db();
  ASSERT_TRUE(db.LoadRecords());
  EXPECT_TRUE(db.Records().empty());
  db.FreeRecords();
  db.Open(Path(), false, false);
  // Without a readable record to go by, the header's punched-in byte decides the state.
  EXPECT_TRUE(db.PunchedIn());
}

TEST_F(TimeDatabaseTest, ScanMemoryDoesNotGrowWithALongBatch) {
  // One batch of a million records, as another writer might make it.
  std::string bytes = kFresh + kClassDesc + RecordBody("", 0, 1, "");
  const std::string more = Hex("01 80") + RecordBody("", 0, 1, "");
  for (int i = 0; i < 1000000; ++i) bytes += more;
  WriteFile(Path(), bytes);
  // Measured after the file's bytes were built in memory, so that string is not part of the
  // growth.
  const std::size_t before = ::mallinfo2().uordblks;
  std::size_t most = before;
  std::size_t seen = 0;
  DatabaseHeader header;
  ASSERT_TRUE(ScanDatabaseFile(Path(), header, [&](TimeDBObject&&) {
    ++seen;
    most = std::max(most, ::mallinfo2().uordblks);
  }));
  EXPECT_EQ(seen, 1000001u);
  // The heap may grow by less than 1048576 bytes. Keeping even two bytes for each of the million
  // records would go beyond that.
  EXPECT_LT(most - before, std::size_t{1} << 20);
}

// After a successful rewrite the object has to compare against the file it has just written. The
// check must not lapse because the first rewrite went through.
TEST_F(TimeDatabaseTest, SecondRewriteStillRefusesAPunchInBetween) {
  WriteFile(Path(), kFresh + kClassDesc + RecordBody("A", 1, 1, ""));
  TimeDatabase db = Db();
  ASSERT_TRUE(db.LoadRecords());
  ASSERT_TRUE(db.RewriteFile());
  TimeDatabase other = Db();
  ASSERT_TRUE(other.AppendRecord({"A", 2, kPunchOut, ""}, false));
  EXPECT_FALSE(db.RewriteFile());
  EXPECT_EQ(Load().size(), 2u);
}

TEST_F(TimeDatabaseTest, FailedConversionKeepsTheOldLayoutReadable) {
  std::string oldBody = RecordBody("Alpha", 7, 1, "");
  oldBody.pop_back();
  const std::string before = Hex("10 01 00 00 00 00 00 00") + kClassDesc + oldBody;
  WriteFile(Path(), before);
  // The converted file is larger than the old one, so a limit at the old
  // size fails the rewrite; the punch afterwards may grow the file again.
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit rl;
    ::getrlimit(RLIMIT_FSIZE, &rl);
    // Only the soft limit is lowered, so the child can raise it again up to the hard limit for the
    // punch.
    rl.rlim_cur = before.size();
    ::setrlimit(RLIMIT_FSIZE, &rl);
    TimeDatabase db;
    db.Open(Path(), false, false);
    // The failed conversion must leave the bytes alone, and the old layout must still be
    // understood well enough to find Alpha active.
    if (ReadFile(Path()) != before || !db.PunchedIn()) ::_exit(1);
    rl.rlim_cur = rl.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &rl);
    // The file is still version 0x10, so both records of this switch must be stored in a form that
    // the later conversion can read together with the old one.
    db.PunchIn("Beta", "note");
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  TimeDatabase db = Db();
  db.Open(Path(), false, false);  // converts now
  EXPECT_EQ(ReadFile(Path())[0], 0x12);
  auto records = Load();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ((std::tuple{records[1].project, records[1].kind}),
            (std::tuple{std::string("Alpha"), std::int16_t{0}}));
  EXPECT_EQ((std::tuple{records[2].project, records[2].kind}),
            (std::tuple{std::string("Beta"), std::int16_t{1}}));
}

// Records arrive in file order, whether they follow a batch start or a tag. A missing file makes
// the scan return false.
TEST_F(TimeDatabaseTest, ScanKeepsNothingAndSeesEveryRecord) {
  WriteFile(Path(), kFresh + kClassDesc + RecordBody("A", 1, 1, "") + Hex("01 80") +
                        RecordBody("B", 2, 0, ""));
  DatabaseHeader header;
  std::vector<std::string> seen;
  ASSERT_TRUE(
      ScanDatabaseFile(Path(), header, [&](TimeDBObject&& r) { seen.push_back(r.project); }));
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(ScanDatabaseFile(dir_.File("missing"), header, [](TimeDBObject&&) {}));
}

}  // namespace
}  // namespace hr

namespace hr {
namespace {

// Two runs find the database missing; the second creates it and punches
// before the first writes its header, which must not empty the file.
TEST_F(TimeDatabaseTest, CreatingAMissingFileNeverEmptiesOneMadeMeanwhile) {
  TimeDatabase first = Db();
  // From here on the first object takes the file for missing, which is no longer true when it
  // writes its header.
  ASSERT_FALSE(first.ReadHeader());
  TimeDatabase second = Db();
  second.Header().punchedInByte = 1;
  ASSERT_TRUE(second.AppendRecord({"Alpha", 1, kPunchIn, ""}, /*mayCreate=*/true));
  const std::string made = ReadFile(Path());
  // Reports success without writing its own header: the file made meanwhile stays byte for byte,
  // and its header is taken over.
  EXPECT_TRUE(first.WriteHeader(/*createNew=*/false));
  EXPECT_EQ(ToHex(ReadFile(Path())), ToHex(made));
  EXPECT_EQ(first.Header().punchedInByte, 1);  // the file's header, read back
}

// A file that cannot be read is no missing one: it is neither given a
// fresh header nor rewritten, and a write-protected one is not replaced.
TEST_F(TimeDatabaseTest, FilesThatMayNotBeReadOrWrittenStayAsTheyAre) {
  const std::string before = Hex("12 01 00 00 00 00 00 00") + test::Punch("Alpha", 1, 1);
  struct Case {
    const char* name;
    mode_t mode;
  } cases[] = {{"write only", 0200}, {"read only", 0444}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Path(), before);
    ASSERT_EQ(::chmod(Path().c_str(), c.mode), 0);
    // Permission bits do not stop a superuser, so the body runs without those rights; otherwise
    // these modes would have no effect in a test run as root.
    const int rc = test::AsUnprivileged(dir_.Path(), [&] {
      TimeDatabase db = Db();
      db.Open(Path(), false, false);
      db.PunchIn("Beta", "");
      TimeDatabase rewriter = Db();
      // Filled without a load, so the refusal cannot come from a file that changed since loading.
      rewriter.Records() = {{"Gamma", 2, kPunchIn, ""}};
      // Returns 1 if the rewrite went through, so the 0 expected below means that it was refused.
      return rewriter.RewriteFile() ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
    // Makes the file readable again for the comparison, as the first mode takes the right to read
    // from its owner too.
    ASSERT_EQ(::chmod(Path().c_str(), 0600), 0);
    EXPECT_EQ(ToHex(ReadFile(Path())), ToHex(before));
  }
}

}  // namespace
}  // namespace hr
