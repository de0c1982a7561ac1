#include "database/deletion.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

#include "database/time_text.h"
#include "support/archive_bytes.h"
#include "support/test_support.h"

namespace hr {
namespace {

using test::ReadFile;
using test::ToHex;
using Lines = std::vector<std::string>;

Lines Describe(const std::vector<TimeDBObject>& records) {
  Lines lines;
  for (const TimeDBObject& r : records)
    lines.push_back((r.IsPunchIn() ? "In " : "Out ") + r.project);
  return lines;
}

TEST(DeletedDataFileNameTest, TakesTheLastDotOfTheFilesOwnName) {
  struct Case {
    const char* database;
    const char* deletedData;
  } cases[] = {
      {"/data/WORK.HRD", "/data/WORK.BAK"},
      {"WORK", "WORK.BAK"},
      {"work.2024.hrd", "work.2024.BAK"},
      {"/home/u/work.d/db", "/home/u/work.d/db.BAK"},
      {"./db", "./db.BAK"},
      {"X.BAK", "X.BAK.BAK"},
      {"/data/X.BAK", "/data/X.BAK.BAK"},
      {"x.bak", "x.BAK"},
  };
  for (const Case& c : cases) EXPECT_EQ(DeletedDataFileName(c.database), c.deletedData);
}

class DeletionTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir_.File("work.hrd"); }
  std::string Deleted() const { return DeletedDataFileName(Path()); }

  static std::int32_t At(int month, int day, int hour, int minute, int second = 0) {
    return MakePunchTime(93, month, day, hour, minute, second).value();
  }
  static std::int32_t DayStart(int month, int day) { return At(month, day, 0, 0); }
  static std::int32_t DayEnd(int month, int day) { return At(month, day, 23, 59, 59); }

  // The records in file order: Alpha 3/1 9:00-17:00, Beta 3/1 23:00 to 3/2
  // 1:00, Gamma 3/2 9:00-12:00.
  static std::vector<TimeDBObject> SixRecords() {
    return {
        {"Alpha", At(3, 1, 9, 0), kPunchIn, "first"}, {"Alpha", At(3, 1, 17, 0), kPunchOut, ""},
        {"Beta", At(3, 1, 23, 0), kPunchIn, ""},      {"Beta", At(3, 2, 1, 0), kPunchOut, ""},
        {"Gamma", At(3, 2, 9, 0), kPunchIn, ""},      {"Gamma", At(3, 2, 12, 0), kPunchOut, ""}};
  }

  void Write(const std::vector<TimeDBObject>& records) {
    TimeDatabase db;
    db.SetFileName(Path());
    db.Records() = records;
    ASSERT_TRUE(db.RewriteFile());
  }
  TimeDatabase Loaded() {
    TimeDatabase db;
    db.SetFileName(Path());
    EXPECT_TRUE(db.LoadRecords());
    return db;
  }
  // As the Edit Database dialog opens it.
  TimeDatabase Surveyed() {
    TimeDatabase db;
    db.SetFileName(Path());
    EXPECT_TRUE(db.SurveyRecords());
    return db;
  }
  // A file of records without header, read with one put in front.
  static std::vector<TimeDBObject> ReadBack(const std::string& path, const test::TempDir& dir) {
    const std::string copy = dir.File("readback.hrd");
    test::WriteFile(copy, test::DbHeader() + ReadFile(path));
    TimeDatabase db;
    db.SetFileName(copy);
    EXPECT_TRUE(db.LoadRecords());
    return db.Records();
  }

  // Runs `request` in a child process that ends at the deletion's write
  // `write`, once `atKill` did its part; gives 0 when it ended there.
  int KilledAt(int write, const DeletionRequest& request,
               const std::function<bool()>& atKill = {}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      SetDeletionWriteHookForTesting([&](int at) {
        if (at == write) ::_exit(!atKill || atKill() ? 0 : 2);
      });
      TimeDatabase db;
      db.SetFileName(Path());
      if (!db.SurveyRecords()) ::_exit(3);
      RunDeletion(db, request);
      ::_exit(4);  // not killed
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  test::ScopedEnv tz_{"TZ", "UTC0"};
  test::TempDir dir_;
};

// Every case over the six records, with and without the deleted-data file:
// what stays in the database and what is kept beside it.
TEST_F(DeletionTest, SixRecordsInEveryMode) {
  using Mode = DeletionRequest::Mode;
  const Lines gamma{"In Gamma", "Out Gamma"};
  const Lines alphaBeta{"In Alpha", "Out Alpha", "In Beta", "Out Beta"};
  const Lines all{"In Alpha", "Out Alpha", "In Beta", "Out Beta", "In Gamma", "Out Gamma"};
  struct Case {
    const char* what;
    Mode mode;
    std::int32_t from, to;
    Lines stays;
  } cases[] = {
      // Beta goes whole although its punch out falls on 3/2.
      {"from 3/1 to 3/1", Mode::kSessions, DayStart(3, 1), DayEnd(3, 1), gamma},
      // Beta stays whole although its punch out falls on 3/2.
      {"from 3/2 to 3/2", Mode::kSessions, DayStart(3, 2), DayEnd(3, 2), alphaBeta},
      {"up to and including 3/1", Mode::kSessions, At(3, 1, 9, 0), DayEnd(3, 1), gamma},
      {"start after end", Mode::kSessions, DayStart(3, 2), DayEnd(3, 1), all},
      {"a range around no punch in", Mode::kSessions, At(3, 1, 9, 1), At(3, 1, 22, 59), all},
      {"the last session", Mode::kLastSession, 0, 0, alphaBeta},
  };
  for (bool store : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (store ? ", stored" : ""));
      std::filesystem::remove(Deleted());
      Write(SixRecords());
      TimeDatabase db = Surveyed();
      DeletionRequest request{c.mode, c.from, c.to, std::nullopt};
      if (store) request.deletedDataFile = Deleted();
      ASSERT_EQ(RunDeletion(db, request), DeletionOutcome::kDone);
      EXPECT_EQ(Describe(Loaded().Records()), c.stays);

      Lines removed;
      for (const std::string& line : all) {
        if (std::find(c.stays.begin(), c.stays.end(), line) == c.stays.end()) {
          removed.push_back(line);
        }
      }
      // The last session is never stored: its mode leaves the box off.
      if (store && c.mode == Mode::kSessions) {
        EXPECT_EQ(Describe(ReadBack(Deleted(), dir_)), removed);
      } else {
        EXPECT_FALSE(test::FileExists(Deleted()));
      }
    }
  }
}

TEST_F(DeletionTest, RecordsOutOfTimeOrderGoByTheirPunchIn) {
  Write({{"A", At(3, 2, 9, 0), kPunchIn, ""},
         {"A", At(3, 2, 10, 0), kPunchOut, ""},
         {"B", At(3, 1, 9, 0), kPunchIn, ""},
         {"B", At(3, 1, 10, 0), kPunchOut, ""},
         {"C", At(3, 2, 11, 0), kPunchIn, ""},
         {"C", At(3, 1, 8, 0), kPunchOut, ""}});  // a clock put back
  const std::string written = ReadFile(Path());
  TimeDatabase first = Surveyed();
  ASSERT_EQ(RunDeletion(first, {DeletionRequest::Mode::kSessions, DayStart(3, 1), DayEnd(3, 1),
                                std::nullopt}),
            DeletionOutcome::kDone);
  EXPECT_EQ(Describe(Loaded().Records()), (Lines{"In A", "Out A", "In C", "Out C"}));
  test::WriteFile(Path(), written);
  TimeDatabase second = Surveyed();
  ASSERT_EQ(RunDeletion(second, {DeletionRequest::Mode::kSessions, DayStart(3, 2), DayEnd(3, 2),
                                 std::nullopt}),
            DeletionOutcome::kDone);
  EXPECT_EQ(Describe(Loaded().Records()), (Lines{"In B", "Out B"}));
}

TEST_F(DeletionTest, LastSessionTakesOnlyWhatBelongsToIt) {
  struct Case {
    const char* what;
    std::vector<TimeDBObject> records;
    Lines stays;
  } cases[] = {
      {"in and out",
       {{"A", 1, kPunchIn, ""},
        {"A", 2, kPunchOut, ""},
        {"B", 3, kPunchIn, ""},
        {"B", 4, kPunchOut, ""}},
       {"In A", "Out A"}},
      {"a single record", {{"A", 1, kPunchIn, ""}}, {}},
      // The punch out of B failed to store: A keeps its punch out.
      {"a trailing punch in",
       {{"A", 1, kPunchIn, ""}, {"A", 2, kPunchOut, ""}, {"B", 3, kPunchIn, ""}},
       {"In A", "Out A"}},
      {"two punch outs",
       {{"A", 1, kPunchIn, ""}, {"A", 2, kPunchOut, ""}, {"A", 3, kPunchOut, ""}},
       {"In A", "Out A"}},
      {"a lone punch out", {{"A", 1, kPunchOut, ""}}, {}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.records);
    TimeDatabase file = Surveyed();
    ASSERT_EQ(RunDeletion(file, {DeletionRequest::Mode::kLastSession, 0, 0, std::nullopt}),
              DeletionOutcome::kDone);
    EXPECT_EQ(Describe(Loaded().Records()), c.stays);
  }
}

TEST_F(DeletionTest, EachRunAppendsOneBatchWithItsClassDescription) {
  const std::string path = dir_.File("deleted.BAK");
  ASSERT_TRUE(
      AppendDeletedBatch(path, EncodeRecordBatches({{"A", 1, kPunchIn, ""}, {"A", 2, kPunchOut, ""}})));
  ASSERT_TRUE(AppendDeletedBatch(path, EncodeRecordBatches({{"B", 3, kPunchIn, ""}})));
  EXPECT_EQ(ToHex(ReadFile(path)),
            ToHex(test::Punch("A", 1, 1) + test::NextRecord("A", 2, 0) + test::Punch("B", 3, 1)));
}

TEST_F(DeletionTest, MoreRecordsThanOneBatchIndexesReadBackWhole) {
  std::vector<TimeDBObject> records;
  constexpr int kSessions = 20000;  // 40000 records: two batches
  for (int i = 0; i < kSessions; ++i) {
    records.push_back({"P" + std::to_string(i), At(3, 1, 0, 0) + 2 * i, kPunchIn, ""});
    records.push_back({"P" + std::to_string(i), At(3, 1, 0, 0) + 2 * i + 1, kPunchOut, ""});
  }
  records.push_back({"Later", At(3, 5, 9, 0), kPunchIn, ""});
  records.push_back({"Later", At(3, 5, 10, 0), kPunchOut, ""});
  Write(records);
  TimeDatabase db = Surveyed();
  ASSERT_EQ(
      RunDeletion(db, {DeletionRequest::Mode::kSessions, DayStart(3, 1), DayEnd(3, 1), Deleted()}),
      DeletionOutcome::kDone);
  EXPECT_EQ(Describe(Loaded().Records()), (Lines{"In Later", "Out Later"}));
  const std::vector<TimeDBObject> back = ReadBack(Deleted(), dir_);
  ASSERT_EQ(back.size(), 2u * kSessions);
  for (std::size_t i = 0; i < back.size(); ++i) {
    ASSERT_EQ(back[i].project, records[i].project) << i;
    ASSERT_EQ(back[i].time, records[i].time) << i;
    ASSERT_EQ(back[i].kind, records[i].kind) << i;
  }
}

// RunDeletion straight from the file against the rule worked out over the
// records as a load reads them (each punch in within the range and the
// first punch out after it), over generated files of several batches,
// some with a damaged byte in a middle batch and some with records already
// in the deleted-data file: the database holds its header and the rest in
// rewrite batches, the deleted-data file gains the removed ones, byte for
// byte.
TEST_F(DeletionTest, RunDeletionWritesWhatTheRuleLeaves) {
  for (unsigned seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<TimeDBObject> records;
    const int count = 1 + pick(1400);
    std::int32_t time = At(3, 1, 0, 0);
    for (int i = 0; i < count; ++i) {
      time += pick(8) == 0 ? -pick(4000) : pick(4000);  // now and then out of order
      records.push_back({"P" + std::to_string(pick(30)), time,
                         static_cast<std::int16_t>(pick(3) != 0), pick(5) ? "" : "note"});
    }
    const std::int32_t from = At(3, 1, 0, 0) + pick(count * 2000 + 1);
    const DeletionRequest request{DeletionRequest::Mode::kSessions, from,
                                  from + pick(count * 2000 + 1), Deleted()};
    Write(records);
    if (seed % 3 == 0) {
      std::string bytes = ReadFile(Path());
      bytes[bytes.size() / 2] = '\xFF';
      test::WriteFile(Path(), bytes);
    }
    if (seed % 4 == 0) test::WriteFile(Deleted(), EncodeRecordBatches(SixRecords()));
    const std::string database = ReadFile(Path());
    const std::string deleted = seed % 4 == 0 ? ReadFile(Deleted()) : "";
    std::vector<TimeDBObject> kept, removed;
    bool pending = false;
    const TimeDatabase loaded = Loaded();
    for (const TimeDBObject& r : loaded.Records()) {
      const bool within = r.IsPunchIn() && request.from <= r.time && r.time <= request.to;
      const bool takes = within || (pending && !r.IsPunchIn());
      pending = within || (pending && r.IsPunchIn());
      (takes ? removed : kept).push_back(r);
    }

    TimeDatabase db = Surveyed();
    ASSERT_EQ(RunDeletion(db, request), DeletionOutcome::kDone);
    EXPECT_EQ(ToHex(ReadFile(Path())), ToHex(database.substr(0, 8) + EncodeRecordBatches(kept)));
    EXPECT_EQ(ToHex(ReadFile(Deleted())), ToHex(deleted + EncodeRecordBatches(removed)));
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
      std::filesystem::remove(entry.path());
  }
}

// A file left in the layout without comments (its conversion failed)
// keeps that layout when a deletion rewrites it, so every reader can still
// read what stays.
TEST_F(DeletionTest, AFileWithoutCommentsKeepsItsLayout) {
  const auto record = [](const char* project, std::int32_t time, std::uint8_t kind) {
    return test::BatchStart() + test::RecordBody(project, time, kind, "", false);
  };
  test::WriteFile(Path(), test::DbHeader(0, kVersionWithoutComments) +
                              record("Alpha", At(3, 1, 9, 0), 1) +
                              record("Alpha", At(3, 1, 17, 0), 0) +
                              record("Gamma", At(3, 2, 9, 0), 1) +
                              record("Gamma", At(3, 2, 12, 0), 0));
  TimeDatabase db = Surveyed();
  ASSERT_EQ(RunDeletion(db, {DeletionRequest::Mode::kLastSession, 0, 0, std::nullopt}),
            DeletionOutcome::kDone);
  EXPECT_EQ(ToHex(ReadFile(Path())),
            ToHex(test::DbHeader(0, kVersionWithoutComments) + test::BatchStart() +
                  test::RecordBody("Alpha", At(3, 1, 9, 0), 1, "", false) +
                  test::ClassRef(1) + test::RecordBody("Alpha", At(3, 1, 17, 0), 0, "", false)));
}

TEST_F(DeletionTest, NothingLoadedNothingDone) {
  Write(SixRecords());
  const std::string before = ReadFile(Path());
  TimeDatabase db;
  db.SetFileName(Path());
  EXPECT_EQ(RunDeletion(db, {DeletionRequest::Mode::kLastSession, 0, 0, std::nullopt}),
            DeletionOutcome::kNotLoaded);
  EXPECT_EQ(ToHex(ReadFile(Path())), ToHex(before));
}

// A deleted-data file that cannot take the records: nothing is removed,
// nothing rewritten.
TEST_F(DeletionTest, UnusableDeletedDataFileChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a device", [](const std::string& p) { std::filesystem::create_symlink("/dev/null", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(Deleted());
    Write(SixRecords());
    c.make(Deleted());
    const std::string before = ReadFile(Path());
    TimeDatabase db = Surveyed();
    EXPECT_EQ(RunDeletion(
                  db, {DeletionRequest::Mode::kSessions, DayStart(3, 1), DayEnd(3, 1), Deleted()}),
              DeletionOutcome::kDeletedDataFileError);
    EXPECT_EQ(ToHex(ReadFile(Path())), ToHex(before));
  }
}

// Runs `body` in a child process, without root rights when it has them
// (so that a folder's permissions bind it), with its files limited to
// `fileSizeLimit` bytes when given. Returns the child's exit code.
int InChild(const std::function<int()>& body, rlim_t fileSizeLimit = RLIM_INFINITY) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{fileSizeLimit, fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(101);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A rewrite that fails: the deleted-data file is as it was (cut back when
// the records already went there), the database stays, and a retry
// archives them once.
TEST_F(DeletionTest, FailedRewriteTakesTheArchivedRecordsBack) {
  const std::string earlier = test::Punch("Old", 1, 1) + test::NextRecord("Old", 2, 0);
  std::vector<TimeDBObject> many = SixRecords();
  for (int i = 0; i < 2000; ++i) many.push_back({"Later", At(4, 1, 0, 0) + i, kPunchIn, ""});
  struct Case {
    const char* what;
    bool deletedDataExists;
    std::function<void()> before;  // after loading
    rlim_t fileSizeLimit;
    std::function<void()> after;
  } cases[] = {
      {"a read-only folder", true,
       [&] {
         std::filesystem::permissions(
             dir_.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
       },
       RLIM_INFINITY,
       [&] { std::filesystem::permissions(dir_.Path(), std::filesystem::perms::owner_all); }},
      {"a full disk", true, [] {}, 4096, [] {}},
      {"a punch since loading", false,
       [&] {
         TimeDatabase other;
         other.SetFileName(Path());
         ASSERT_TRUE(other.AppendRecord({"Delta", At(3, 3, 9, 0), kPunchIn, ""}, false));
       },
       RLIM_INFINITY, [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(Deleted());
    Write(many);
    if (c.deletedDataExists) test::WriteFile(Deleted(), earlier);
    std::string expectedDatabase = ReadFile(Path());
    if (!c.deletedDataExists) expectedDatabase += test::Punch("Delta", At(3, 3, 9, 0), 1);
    if (::geteuid() == 0) {
      // Owned by the unprivileged child, as a user's own files are.
      for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
        ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
      }
      ASSERT_EQ(::chown(dir_.Path().c_str(), 65534, 65534), 0);
    }

    const int code = InChild(
        [&] {
          TimeDatabase db;
          db.SetFileName(Path());
          if (!db.SurveyRecords()) return 10;
          c.before();
          const DeletionRequest request{DeletionRequest::Mode::kSessions, DayStart(3, 1),
                                        DayEnd(3, 1), Deleted()};
          const DeletionOutcome outcome = RunDeletion(db, request);
          if (outcome != DeletionOutcome::kRewriteFailed) return 20 + static_cast<int>(outcome);
          return 0;
        },
        c.fileSizeLimit);
    c.after();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ToHex(ReadFile(Path())), ToHex(expectedDatabase));
    TimeDatabase db = Loaded();
    std::vector<TimeDBObject> expected = many;
    if (!c.deletedDataExists) expected.push_back({"Delta", 0, kPunchIn, ""});
    EXPECT_EQ(Describe(db.Records()), Describe(expected));
    if (c.deletedDataExists) {
      EXPECT_EQ(ToHex(ReadFile(Deleted())), ToHex(earlier));
    } else {
      EXPECT_FALSE(test::FileExists(Deleted()));
    }
    // Nothing is left over in the folder but the two files.
    int files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir_.Path())) ++files;
    EXPECT_EQ(files, c.deletedDataExists ? 2 : 1);

    // The retry, with the cause gone, archives them once.
    ASSERT_TRUE(db.SurveyRecords());
    ASSERT_EQ(RunDeletion(
                  db, {DeletionRequest::Mode::kSessions, DayStart(3, 1), DayEnd(3, 1), Deleted()}),
              DeletionOutcome::kDone);
    Lines archived = c.deletedDataExists ? Lines{"In Old", "Out Old"} : Lines{};
    for (const char* line : {"In Alpha", "Out Alpha", "In Beta", "Out Beta"}) {
      archived.push_back(line);
    }
    EXPECT_EQ(Describe(ReadBack(Deleted(), dir_)), archived);
    std::filesystem::remove(dir_.File("readback.hrd"));
  }
}

// A deletion killed at each of its writes, and while it wrote the removed
// records (some first bytes of their batch stored), then run again: the
// deleted-data file holds what it held before and the removed records
// once, the database none of them.
TEST_F(DeletionTest, KilledDeletionAndItsRetryKeepEveryRemovedRecordOnce) {
  const std::string earlier = test::Punch("Old", 1, 1) + test::NextRecord("Old", 2, 0);
  const DeletionRequest request{DeletionRequest::Mode::kSessions, DayStart(3, 1), DayEnd(3, 1),
                                Deleted()};
  const std::vector<TimeDBObject> six = SixRecords();
  const std::string batch = EncodeRecordBatches({six.begin(), six.begin() + 4});
  constexpr std::size_t kWhole = SIZE_MAX;
  struct Kill {
    int write;
    std::size_t stored;  // bytes of the batch in the file at the kill
  };
  std::vector<Kill> kills{{1, kWhole}, {2, kWhole}};
  for (std::size_t cut : {std::size_t{0}, std::size_t{1}, batch.size() / 2, batch.size() - 1}) {
    kills.push_back({1, cut});
  }
  for (const bool withEarlier : {true, false}) {
    for (const Kill& kill : kills) {
      SCOPED_TRACE("killed at write " + std::to_string(kill.write) + " with " +
                   (kill.stored == kWhole ? "all" : std::to_string(kill.stored)) +
                   " bytes stored" + (withEarlier ? ", after an earlier batch" : ""));
      Write(six);
      std::filesystem::remove(Deleted());
      if (withEarlier) test::WriteFile(Deleted(), earlier);
      const std::size_t former = withEarlier ? earlier.size() : 0;
      const auto cut = [&] {
        return kill.stored == kWhole ||
               ::truncate(Deleted().c_str(), static_cast<off_t>(former + kill.stored)) == 0;
      };
      ASSERT_EQ(KilledAt(kill.write, request, cut), 0);

      TimeDatabase db = Surveyed();
      ASSERT_EQ(RunDeletion(db, request), DeletionOutcome::kDone);
      EXPECT_EQ(Describe(Loaded().Records()), (Lines{"In Gamma", "Out Gamma"}));
      // Any part of the batch the killed run stored is cut off first.
      EXPECT_EQ(ToHex(ReadFile(Deleted())), ToHex(earlier.substr(0, former) + batch));
    }
  }
}

// A deletion killed before or after its rewrite, then run again over
// another range or without storing: the deleted-data file keeps what it
// held before and gains each record a storing run took out of the
// database, once, and none that stays.
TEST_F(DeletionTest, RetryOverAnyRangeArchivesEachRemovedRecordOnce) {
  using Mode = DeletionRequest::Mode;
  const std::string earlier = test::Punch("Old", 1, 1) + test::NextRecord("Old", 2, 0);
  const Lines all{"In Alpha", "Out Alpha", "In Beta", "Out Beta", "In Gamma", "Out Gamma"};
  const Lines alpha(all.begin(), all.begin() + 2), alphaBeta(all.begin(), all.begin() + 4),
      gamma(all.begin() + 4, all.end());
  struct Retry {
    const char* what;
    Mode mode;
    std::int32_t from, to;
    bool store;
    Lines stays;  // of the six records
  } retries[] = {
      {"the same range", Mode::kSessions, DayStart(3, 1), DayEnd(3, 1), true, gamma},
      {"a later range", Mode::kSessions, DayStart(3, 2), DayEnd(3, 2), true, alphaBeta},
      {"a wider range", Mode::kSessions, DayStart(3, 1), DayEnd(3, 2), true, {}},
      {"an overlapping range", Mode::kSessions, At(3, 1, 12, 0), DayEnd(3, 2), true, alpha},
      {"a range around no punch in", Mode::kSessions, DayStart(3, 3), DayEnd(3, 3), true, all},
      {"the same range, not stored", Mode::kSessions, DayStart(3, 1), DayEnd(3, 1), false, gamma},
      {"the last session", Mode::kLastSession, 0, 0, false, alphaBeta},
  };
  for (const int kill : {1, 2}) {
    for (const Retry& r : retries) {
      SCOPED_TRACE(std::string(r.what) + ", killed at write " + std::to_string(kill));
      Write(SixRecords());
      test::WriteFile(Deleted(), earlier);
      ASSERT_EQ(KilledAt(kill, {Mode::kSessions, DayStart(3, 1), DayEnd(3, 1), Deleted()}), 0);
      // Killed after its rewrite, the first run took Alpha and Beta out.
      const Lines before = kill == 1 ? all : gamma;
      Lines stays = r.stays;
      std::erase_if(stays, [&](const std::string& l) { return !std::ranges::count(before, l); });

      TimeDatabase db = Surveyed();
      DeletionRequest retry{r.mode, r.from, r.to, std::nullopt};
      if (r.store) retry.deletedDataFile = Deleted();
      ASSERT_EQ(RunDeletion(db, retry), DeletionOutcome::kDone);
      EXPECT_EQ(Describe(Loaded().Records()), stays);
      Lines archived{"In Old", "Out Old"};
      if (kill == 2) archived.insert(archived.end(), alphaBeta.begin(), alphaBeta.end());
      for (const std::string& line : before) {
        if (r.store && !std::ranges::count(stays, line)) archived.push_back(line);
      }
      EXPECT_EQ(Describe(ReadBack(Deleted(), dir_)), archived);
      // Nothing is left over but the two files (and the read-back copy).
      int files = 0;
      for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir_.Path())) ++files;
      EXPECT_EQ(files, 3);
      std::filesystem::remove(dir_.File("readback.hrd"));
    }
  }
}

}  // namespace
}  // namespace hr
