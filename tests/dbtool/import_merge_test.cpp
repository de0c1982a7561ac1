// hrdb import's streamed write beside the merge of whole histories it
// stands for, and the compact table its rows live in.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "database/history_merge.h"
#include "database/stored_text.h"
#include "database/time_database.h"
#include "dbtool/hrdb.h"
#include "dbtool/interval_table.h"
#include "dbtool/sources.h"
#include "support/archive_bytes.h"
#include "support/test_support.h"

namespace hr::dbtool {
namespace {

constexpr std::int32_t kT = 1797757200;  // 2026-12-20T09:00:00Z

std::string Text(const std::vector<TimeDBObject>& records) {
  std::string text;
  for (const TimeDBObject& r : records) {
    text += (r.IsPunchIn() ? "in " : "out ") + r.project + " " + std::to_string(r.time) + " " +
            r.comment + "\n";
  }
  return text;
}

std::vector<TimeDBObject> Load(const std::string& path, DatabaseHeader* header = nullptr) {
  TimeDatabase db;
  db.SetFileName(path);
  EXPECT_TRUE(db.LoadRecords());
  if (header) *header = db.Header();
  return db.Records();
}

// The records the import writes must be those of MergeHistories over the
// database's records and the new punches in start order, whatever order
// and pairing the database's records have.
TEST(ImportMergeTest, NewPunchesGoWhereAMergeOfBothHistoriesPutsThem) {
  using test::DbHeader;
  using test::Punch;
  const auto at = [](int minutes) { return kT + minutes * 60; };
  const struct {
    const char* name;
    std::string database;  // "" for none
  } cases[] = {
      {"missing", ""},
      {"empty", DbHeader()},
      {"in order", DbHeader() + Punch("A", at(0), 1) + Punch("A", at(30), 0) +
                       Punch("B", at(120), 1, "b") + Punch("B", at(150), 0)},
      {"times going backwards",
       DbHeader() + Punch("A", at(200), 1) + Punch("A", at(230), 0) + Punch("B", at(10), 1) +
           Punch("B", at(20), 0)},
      {"a stray punch out and a punch in without its punch out",
       DbHeader() + Punch("A", at(0), 0) + Punch("B", at(40), 1) + Punch("C", at(100), 1) +
           Punch("C", at(110), 0)},
      {"running at its end", DbHeader(1) + Punch("A", at(0), 1) + Punch("A", at(10), 0) +
                                 Punch("R", at(300), 1)},
      {"equal times", DbHeader() + Punch("A", at(60), 1) + Punch("A", at(90), 0)},
      {"the layout without comments",
       DbHeader(0, 0x10) + test::BatchStart() + test::RecordBody("A", at(0), 1, "", false) +
           test::BatchStart() + test::RecordBody("A", at(30), 0, "", false)},
  };
  // Out of order, one at a database's time, one alike a database's session.
  const std::string csv =
      "start,end,project,comment\n"
      "2026-12-20T10:00:00Z,2026-12-20T10:15:00Z,N2,two\n"
      "2026-12-20T08:00:00Z,2026-12-20T08:30:00Z,N1,one\n"
      "2026-12-20T09:00:00Z,2026-12-20T09:30:00Z,A,\n"
      "2026-12-20T13:00:00Z,2026-12-20T13:05:00Z,N3,\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path().c_str());
    const std::string db = dir.File("work.hrd"), source = dir.File("in.csv");
    test::WriteFile(source, csv);
    std::vector<TimeDBObject> before;
    if (!c.database.empty()) {
      test::WriteFile(db, c.database);
      before = Load(db);
    }
    // What a merge of both whole histories gives.
    SourceResult read = ReadSource(SourceFormat::kCsv, source, TagMode::kFirstTag);
    ASSERT_EQ(read.error, "");
    std::stable_sort(read.intervals.begin(), read.intervals.end(),
                     [](const Interval& a, const Interval& b) { return a.start < b.start; });
    std::vector<Interval> sessions = SessionsOf(before);
    std::vector<TimeDBObject> added;
    for (const Interval& i : read.intervals) {
      const bool there = std::any_of(sessions.begin(), sessions.end(), [&](const Interval& s) {
        return s.start == i.start && s.end == i.end && s.project == i.project;
      });
      if (!there) AppendPunches(i, added);
    }
    std::vector<std::vector<TimeDBObject>> histories = {before, added};
    const std::vector<TimeDBObject> expected = MergeHistories(histories);

    std::ostringstream out, err;
    ASSERT_EQ(RunHrdb({"hrdb", "import", "--from=csv", source, "--into=" + db, "--allow-overlap"},
                      out, err),
              kClean)
        << out.str() << err.str();
    DatabaseHeader header;
    const std::vector<TimeDBObject> after = Load(db, &header);
    EXPECT_EQ(Text(after), Text(expected));
    EXPECT_EQ(header.version, kCurrentVersion);
    EXPECT_EQ(header.punchedInByte, expected.back().IsPunchIn() ? 1 : 0);
  }
}

// Every text comes back as given under its number, however many there are
// and however long: the table grows and the blocks fill past their ends.
TEST(IntervalTableTest, TextsKeepTheirNumbersAndBytes) {
  TextPool pool;
  std::vector<std::string> texts = {"", "a", std::string(300000, 'x'), std::string(70000, 'y')};
  for (int i = 0; i < 50000; ++i) texts.push_back("project " + std::to_string(i));
  std::vector<std::uint32_t> ids;
  for (const std::string& t : texts) ids.push_back(pool.Intern(t));
  for (std::size_t k = 0; k < texts.size(); ++k) {
    ASSERT_EQ(pool.Intern(texts[k]), ids[k]) << k;
    ASSERT_EQ(pool.Text(ids[k]), texts[k]) << k;
  }
  EXPECT_EQ(pool.Count(), texts.size());
}

// A row tells where it came from as the reader named it, and holds its
// texts cleaned as every incoming text is.
TEST(IntervalTableTest, RowsGiveBackTheirPlaceAndCleanedTexts) {
  IntervalTable table;
  for (const char* where : {"line 12", "2016-01.data:line 3", "state", "fact 0", "line 007",
                            "event 4294967296", "12"}) {
    SCOPED_TRACE(where);
    Interval in;
    in.start = kT;
    in.end = kT + 60;
    in.project = std::string("P\0Q", 3);
    in.comment = "two\nlines";
    in.where = where;
    table.AddIncoming(std::move(in));
    const Interval back = table.Expanded(table.Rows().back());
    EXPECT_EQ(back.where, where);
    EXPECT_EQ(back.project, StoredText(std::string("P\0Q", 3)));
    EXPECT_EQ(back.comment, StoredText("two\nlines"));
    EXPECT_EQ(back.end, kT + 60);
  }
}

}  // namespace
}  // namespace hr::dbtool
