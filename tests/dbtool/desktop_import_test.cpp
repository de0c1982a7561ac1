// hrdb's imports from the desktop trackers and its Watson export, run in
// this process: where each source is found, the conventions every import
// keeps, hostile sources, and Watson's files both ways.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "dbtool/hrdb.h"
#include "desktop_files.h"

namespace hr::dbtool {
namespace {

// hrdb itself, in this process: the conventions of every import.
class DesktopImportTest : public DesktopSourceTest {
 protected:
  // Puts the program name in front, where a command line carries it, and empties both streams
  // first, so that out_ and err_ hold the text of the latest run alone. A test must look at a
  // run's output before it calls this again.
  int Hrdb(std::vector<std::string> args) {
    args.insert(args.begin(), "hrdb");
    out_.str("");
    err_.str("");
    return RunHrdb(args, out_, err_);
  }
  std::ostringstream out_, err_;
  // The base class's members are built before this one, so dir_ already exists when its path is
  // taken here. It points the default search at the temporary directory instead of the user's own
  // data.
  test::ScopedEnv data_{"XDG_DATA_HOME", dir_.File("data").c_str()};
};

// Each found where its program keeps it; a second import adds nothing,
// --dry-run writes nothing, an overlap is listed and refused.
TEST_F(DesktopImportTest, FromWhereTheProgramsKeepTheirHistory) {
  std::filesystem::create_directories(dir_.File("data/hamster-applet"));
  std::filesystem::create_directories(dir_.File("data/ktimetracker"));
  // Hamster's times carry no zone and count as local. At +1 this fact runs from 09:00Z to 10:00Z,
  // so the event below, 09:30Z to 10:00Z, lies inside it. Read as UTC, the two would only touch
  // and the overlap check after the loop would fail.
  HamsterFile(dir_, std::string(kHamsterSchema) +
                        "INSERT INTO facts VALUES (1, 1, '2026-12-20 10:00:00', "
                        "'2026-12-20 11:00:00', 'x')");
  std::filesystem::rename(dir_.File("hamster.db"), dir_.File("data/hamster-applet/hamster.db"));
  test::WriteFile(
      dir_.File("data/ktimetracker/ktimetracker.ics"),
      Calendar(Todo("a", "Site") + Event("a", ":20261220T093000Z", ":20261220T100000Z")));
  const std::string db = dir_.File("work.hrd");
  // The order matters: each round deletes the target first, so after the last one it holds
  // KTimeTracker's interval alone, which Hamster's fact then runs into.
  for (const char* from : {"--from=hamster", "--from=ktimetracker"}) {
    SCOPED_TRACE(from);
    ::unlink(db.c_str());
    ASSERT_EQ(Hrdb({"import", from, "--into=" + db, "--dry-run"}), kClean) << err_.str();
    EXPECT_FALSE(test::FileExists(db));
    ASSERT_EQ(Hrdb({"import", from, "--into=" + db}), kClean) << err_.str();
    EXPECT_NE(out_.str().find("imported 1 intervals"), std::string::npos) << out_.str();
    // Comparing the whole file, not just the message, also catches a second import that rewrites
    // the target without adding an interval.
    const std::string once = test::ReadFile(db);
    ASSERT_EQ(Hrdb({"import", from, "--into=" + db}), kClean);
    EXPECT_NE(out_.str().find("nothing to import: 1 intervals"), std::string::npos);
    EXPECT_EQ(test::ReadFile(db), once);
  }
  // The other one overlaps what the first brought.
  EXPECT_EQ(Hrdb({"import", "--from=hamster", "--into=" + db}), kProblems);
  EXPECT_NE(out_.str().find("overlaps fact 1: "), std::string::npos) << out_.str();
  EXPECT_NE(err_.str().find("nothing imported: 1 overlap"), std::string::npos);
  ASSERT_EQ(Hrdb({"import", "--from=hamster", "--into=" + db, "--allow-overlap"}), kClean);
  // Without a file where the program keeps it, the place is named.
  std::filesystem::remove_all(dir_.File("data"));
  EXPECT_EQ(Hrdb({"import", "--from=hamster", "--into=" + db}), kError);
  // The path named is under hamster, although the file was found under hamster-applet above: both
  // places are searched.
  EXPECT_NE(err_.str().find(dir_.File("data/hamster/hamster.db")), std::string::npos);
}

// Whatever the source holds, the target stays byte for byte as it was.
TEST_F(DesktopImportTest, HostileSourcesLeaveTheTargetAsItWas) {
  const std::string db = dir_.File("work.hrd");
  test::WriteFile(dir_.File("in.csv"),
                  "start,end,project\n2026-12-01T09:00:00Z,2026-12-01T10:00:00Z,A\n");
  // Gives the target one interval of its own, so that the comparisons below would notice lost
  // content as well as added content.
  ASSERT_EQ(Hrdb({"import", "--from=csv", dir_.File("in.csv"), "--into=" + db}), kClean);
  const std::string before = test::ReadFile(db);
  const std::string facts = std::string(kHamsterSchema) + "INSERT INTO facts VALUES ";
  // Returns the bytes, not the path, because every call replaces the same hamster.db. Each case
  // has its own copy before the next one is built.
  const auto hamster = [&](const std::string& sql) {
    HamsterFile(dir_, sql);
    return test::ReadFile(dir_.File("hamster.db"));
  };
  // Every round adds 74 characters and a fold of three bytes. Unfolded, the name has 15000 * 74 =
  // 1,110,000 characters, over the 1,048,576 of a megabyte, while each physical line stays short.
  // The last fold leaves an empty continuation, which the next line break ends.
  std::string megabyte = "BEGIN:VTODO\r\nUID:t\r\nSUMMARY:";
  for (int i = 0; i < 15000; ++i) megabyte += std::string(74, 'n') + "\r\n ";
  megabyte += "\r\nEND:VTODO\r\n";
  // Several cases put a valid record before the bad one, so an import that wrote as it read would
  // change the target and be caught.
  struct Case {
    const char* name;
    const char* from;
    std::string bytes;
  } cases[] = {
      {"not SQLite", "hamster", "BEGIN:VCALENDAR\r\n"},
      {"a missing table", "hamster", hamster(kHamsterSchema + std::string("DROP TABLE facts"))},
      {"an end before a start", "hamster",
       hamster(facts + "(1, 1, '2026-12-20 10:00:00', '2026-12-20 11:00:00', ''),"
                       "(2, 1, '2026-12-21 10:00:00', '2026-12-21 09:00:00', '')")},
      {"a running fact before others", "hamster",
       hamster(facts + "(1, 1, '2026-12-20 10:00:00', NULL, ''),"
                       "(2, 1, '2026-12-21 10:00:00', '2026-12-21 11:00:00', '')")},
      {"a loop in RELATED-TO", "ktimetracker",
       Calendar(Todo("a", "A", "b") + Todo("b", "B", "a") +
                Event("a", ":20261220T090000Z", ":20261220T100000Z"))},
      {"an event without a task", "ktimetracker",
       Calendar(Todo("a", "A") + Event("a", ":20261219T090000Z", ":20261219T100000Z") +
                Event("", ":20261220T090000Z", ":20261220T100000Z"))},
      {"an invalid date", "ktimetracker",
       Calendar(Todo("a", "A") + Event("a", ":20261220T250000Z", ":20261220T100000Z"))},
      {"a folded line over a megabyte", "ktimetracker",
       Calendar(megabyte + Event("t", ":20261220T090000Z", ":20261220T100000Z"))},
      {"a state that is no state", "watson-state", "{\"project\": 7}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = dir_.File("source");
    test::WriteFile(source, c.bytes);
    std::vector<std::string> args = {"import", std::string("--from=") + c.from, source,
                                     "--into=" + db, "--allow-overlap"};
    // This is a label of the table, not a value for --from. The bytes go in as the state beside an
    // empty list of frames, so the frames give no reason to refuse.
    if (std::string(c.from) == "watson-state") {
      test::WriteFile(dir_.File("frames"), "[]");
      args = {"import", "--from=watson", dir_.File("frames"), "--state=" + source, "--into=" + db};
    }
    EXPECT_EQ(Hrdb(args), kError) << out_.str();
    EXPECT_NE(err_.str(), "");
    EXPECT_EQ(test::ReadFile(db), before);
  }
  // Ten million facts: refused by the size of the file, unread.
  hamster(facts + "(1, 1, '2026-12-20 10:00:00', '2026-12-20 11:00:00', '')");
  // Stretches a valid database to 400,000,000 bytes by adding zeros at its end, without writing
  // them out.
  ASSERT_EQ(::truncate(dir_.File("hamster.db").c_str(), 10'000'000LL * 40), 0);
  EXPECT_EQ(Hrdb({"import", "--from=hamster", dir_.File("hamster.db"), "--into=" + db}), kError);
  EXPECT_NE(err_.str().find("bytes, more than"), std::string::npos) << err_.str();
  EXPECT_EQ(test::ReadFile(db), before);
}

// Watson's frames and its state out and in again: the same sessions, the
// running one included.
TEST_F(DesktopImportTest, WatsonFramesAndStateBothWays) {
  const std::string db = dir_.File("work.hrd");
  // The rows cover a comment with a comma inside quotes, an empty comment and an empty end, which
  // makes the last session a running one.
  test::WriteFile(dir_.File("in.csv"),
                  "start,end,project,comment\n"
                  "2026-12-01T09:00:00Z,2026-12-01T10:00:00Z,Site,\"css, bug fix\"\n"
                  "2026-12-01T11:00:00Z,2026-12-01T12:00:00Z,Talks,\n"
                  "2026-12-02T09:00:00Z,,Site,css\n");
  ASSERT_EQ(Hrdb({"import", "--from=csv", dir_.File("in.csv"), "--into=" + db}), kClean);
  // Without --state the running session is named and left out.
  ASSERT_EQ(Hrdb({"export", "--to=watson", db, "--output=" + dir_.File("frames")}), kClean);
  // The start was given as 09:00Z and is reported in local time, 10:00 at +1. Leaving the session
  // out is a notice, not a failure: the exit code above is still kClean.
  EXPECT_NE(
      err_.str().find("left out the session of 'Site' running since 2026-12-02T10:00:00+01:00"),
      std::string::npos)
      << err_.str();
  ASSERT_EQ(Hrdb({"export", "--to=watson", db, "--output=" + dir_.File("frames"),
                  "--state=" + dir_.File("state")}),
            kClean);
  EXPECT_EQ(err_.str(), "");
  const std::string back = dir_.File("back.hrd");
  ASSERT_EQ(Hrdb({"import", "--from=watson", dir_.File("frames"), "--state=" + dir_.File("state"),
                  "--into=" + back}),
            kClean)
      << err_.str();
  // Equal bytes mean that nothing the target stores was lost or changed on the way through the two
  // Watson files.
  EXPECT_EQ(test::ReadFile(back), test::ReadFile(db));
  // --state belongs to Watson alone; with CSV it is an error in both directions, as the last check
  // shows for import.
  EXPECT_EQ(Hrdb({"export", "--to=csv", db, "--state=x"}), kError);
  const std::string before = test::ReadFile(db);
  // Here the state would be written over the database being exported, so the run has to fail
  // before it opens that path for writing.
  EXPECT_EQ(Hrdb({"export", "--to=watson", db, "--state=" + db}), kError);
  EXPECT_EQ(test::ReadFile(db), before);
  EXPECT_EQ(Hrdb({"import", "--from=csv", dir_.File("in.csv"), "--state=x", "--into=" + back}),
            kError);
}

}  // namespace
}  // namespace hr::dbtool
