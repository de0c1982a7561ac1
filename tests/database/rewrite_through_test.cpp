// RewriteFileThrough: the file's own records read back while the new file
// is written, with the refusals every rewrite keeps.
#include <gtest/gtest.h>

#include <filesystem>

#include "database/record_reader.h"
#include "database/time_database.h"
#include "support/archive_bytes.h"
#include "support/test_support.h"

namespace hr {
namespace {

using test::RecordBody;

std::string Text(const std::vector<TimeDBObject>& records) {
  std::string text;
  for (const TimeDBObject& r : records) {
    text += (r.IsPunchIn() ? "in " : "out ") + r.project + " " + std::to_string(r.time) + " " +
            r.comment + "\n";
  }
  return text;
}

class RewriteThroughTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir_.File("test.hrd"); }
  std::vector<TimeDBObject> Load(DatabaseHeader* header = nullptr) {
    TimeDatabase db;
    db.SetFileName(Path());
    EXPECT_TRUE(db.LoadRecords());
    if (header) *header = db.Header();
    return db.Records();
  }
  test::TempDir dir_;
};

// Whatever the layout of the old file, its records come back in order; the
// new file holds what was put, the header byte after its last record.
TEST_F(RewriteThroughTest, ReadsTheOldRecordsBackAndWritesWhatIsPut) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"with comments", test::DbHeader(1) + test::Punch("A", 10, 1, "a") + test::Punch("A", 20, 0) +
                            test::Punch("B", 30, 1, "b")},
      {"without comments",
       test::DbHeader(1, 0x10) + test::BatchStart() + RecordBody("A", 10, 1, "", false) +
           test::BatchStart() + RecordBody("A", 20, 0, "", false) + test::BatchStart() +
           RecordBody("B", 30, 1, "", false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFile(Path(), c.bytes);
    const std::vector<TimeDBObject> before = Load();
    TimeDatabase db;
    db.SetFileName(Path());
    ASSERT_TRUE(db.SurveyRecords());
    db.Header().version = kCurrentVersion;
    std::vector<TimeDBObject> seen;
    ASSERT_TRUE(db.RewriteFileThrough([&](const auto& next, const auto& put) {
      RecordView r;
      while (next(r)) {
        seen.push_back({std::string(r.project), r.time, r.kind, std::string(r.comment)});
        // The running session goes: the file ends punched out.
        if (r.IsPunchIn() && r.project == "B") continue;
        if (!put(r)) return false;
      }
      return put({"N", 40, kPunchIn, "new"}) && put({"N", 50, kPunchOut, ""});
    }));
    EXPECT_EQ(Text(seen), Text(before));
    DatabaseHeader header;
    const std::vector<TimeDBObject> after = Load(&header);
    EXPECT_EQ(Text(after), Text({before[0], before[1], {"N", 40, kPunchIn, "new"},
                                 {"N", 50, kPunchOut, ""}}));
    EXPECT_EQ(header.version, kCurrentVersion);
    EXPECT_EQ(header.punchedInByte, 0);
  }
}

// A punch after the survey, a write that gives up half way, a record every
// reader would skip: the file stays as it was, with no file beside it.
TEST_F(RewriteThroughTest, LeavesTheFileAsItWasWhenItCannotBeReplaced) {
  // A batch start running from the name into the time.
  const std::string almost = test::BatchStart().substr(0, test::BatchStart().size() - 1);
  const struct {
    const char* name;
    bool punchMeanwhile;
    std::vector<TimeDBObject> put;
    bool giveUp;
  } cases[] = {
      {"a punch since the survey", true, {{"N", 40, kPunchIn, ""}}, false},
      {"the write gives up", false, {{"N", 40, kPunchIn, ""}}, true},
      {"a record readers would skip", false, {{"p" + almost, 't', kPunchIn, ""}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFile(Path(), test::DbHeader() + test::Punch("A", 10, 1) + test::Punch("A", 20, 0));
    TimeDatabase db;
    db.SetFileName(Path());
    ASSERT_TRUE(db.SurveyRecords());
    if (c.punchMeanwhile) {
      TimeDatabase other;
      other.SetFileName(Path());
      ASSERT_TRUE(other.AppendRecord({"P", 30, kPunchIn, ""}, false));
    }
    const std::string before = test::ReadFile(Path());
    EXPECT_FALSE(db.RewriteFileThrough([&](const auto& next, const auto& put) {
      RecordView r;
      while (next(r)) {
        if (!put(r)) return false;
      }
      for (const TimeDBObject& record : c.put) {
        if (!put(ViewOf(record))) return false;
      }
      return !c.giveUp;
    }));
    EXPECT_EQ(test::ToHex(test::ReadFile(Path())), test::ToHex(before));
    int files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir_.Path())) ++files;
    EXPECT_EQ(files, 1);
  }
}

// A file found missing is made with what is put, and only while missing.
TEST_F(RewriteThroughTest, MakesAMissingFileOnlyWhileItIsMissing) {
  const auto write = [](const TimeDatabase::ReadBack& next, const TimeDatabase::PutBack& put) {
    RecordView r;
    if (next(r)) return false;  // nothing to read back
    return put({"N", 40, kPunchIn, ""});
  };
  TimeDatabase db;
  db.SetFileName(Path());
  db.TakeAsMissing();
  ASSERT_TRUE(db.RewriteFileThrough(write));
  DatabaseHeader header;
  EXPECT_EQ(Text(Load(&header)), "in N 40 \n");
  EXPECT_EQ(header.punchedInByte, 1);

  std::filesystem::remove(Path());
  TimeDatabase late;
  late.SetFileName(Path());
  late.TakeAsMissing();
  TimeDatabase other;
  other.SetFileName(Path());
  ASSERT_TRUE(other.AppendRecord({"P", 30, kPunchIn, ""}, true));
  EXPECT_FALSE(late.RewriteFileThrough(write));
  EXPECT_EQ(Text(Load()), "in P 30 \n");
}

}  // namespace
}  // namespace hr
