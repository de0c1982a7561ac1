// The source readers over a table of odd lines per format, and the ISO
// times with their zone rules.
#include <gtest/gtest.h>

#include <ctime>

#include "tests/dbtool/source_expect.h"
#include "dbtool/sources.h"
#include "support/test_support.h"

namespace hr::dbtool {
namespace {

// Local time with a spring gap and an autumn hour: Europe's rules at +1.
class ZoneTest : public ::testing::Test {
 protected:
  // The zone_ member is built before SetUp runs, so TZ already holds the test zone when tzset
  // reads it here.
  void SetUp() override { tzset(); }
  void TearDown() override { tzset(); }
  // POSIX writes the offset with its sign turned, so CET-1 is one hour east of UTC. In 2026 summer
  // time starts on 29 March, when 02:00 jumps to 03:00, and ends on 25 October, when 03:00 falls
  // back to 02:00. Local 02:30 is therefore missing on the first of these days and happens twice
  // on the second.
  test::ScopedEnv zone_{"TZ", "CET-1CEST,M3.5.0,M10.5.0/3"};
};

using SourceTest = ZoneTest;

constexpr std::int64_t k0900 = 1797757200;  // 2026-12-20T09:00:00Z

TEST_F(SourceTest, TimewarriorDataLines) {
  // An empty error asks for exactly these intervals. A filled one is searched for as a part of the
  // reader's message, and Compare then demands that no interval came back, so the intervals column
  // stays {}.
  struct Case {
    const char* name;
    std::string text;
    TagMode mode;
    std::vector<Expect> intervals;
    std::string error;
  } cases[] = {
      {"closed with tags and annotation",
       "inc 20261220T090000Z - 20261220T100000Z # Design \"two words\" # \"a \\\"note\\\"\"\n",
       TagMode::kFirstTag, {{k0900, k0900 + 3600, "Design", "two words; a \"note\""}}, ""},
      {"all tags", "inc 20261220T090000Z - 20261220T100000Z # Design \"two words\"\n",
       TagMode::kAllTags, {{k0900, k0900 + 3600, "Design two words", ""}}, ""},
      {"running, no tags", "\ninc 20261220T090000Z\n", TagMode::kFirstTag,
       {{k0900, std::nullopt, "", ""}}, ""},
      {"not an inc line", "inc 20261220T090000Z # A\nexc monday\n", TagMode::kFirstTag, {},
       "line 2: not an 'inc' line"},
      {"bad time", "inc 2026122OT090000Z # A\n", TagMode::kFirstTag, {}, "line 1: '2026122OT090000Z'"},
      {"end before start", "inc 20261220T100000Z - 20261220T090000Z # A\n", TagMode::kFirstTag,
       {}, "line 1: the end lies before the start"},
      {"past 2038", "inc 20380119T031408Z # A\n", TagMode::kFirstTag, {}, "line 1: a time before 1970"},
      {"before 1970", "inc 19691231T235959Z # A\n", TagMode::kFirstTag, {}, "line 1: a time before 1970"},
      {"open quote", "inc 20261220T090000Z # \"A\n", TagMode::kFirstTag, {}, "closing quote"},
      {"junk after the times", "inc 20261220T090000Z x\n", TagMode::kFirstTag, {}, "'x' where"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Compare(ParseTimewarriorData(c.text, "2026-12.data", c.mode), c.intervals, c.error);
  }
}

TEST_F(SourceTest, TimewarriorExportJson) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Expect> intervals;
    std::string error;
  } cases[] = {
      {"two intervals",
       "[\n{\"id\":2,\"start\":\"20261220T090000Z\",\"end\":\"20261220T100000Z\",\"tags\":[\"A\"]},\n"
       "{\"id\":1,\"start\":\"20261220T110000Z\",\"tags\":[\"B\",\"c\"],\"annotation\":\"n\"}\n]\n",
       {{k0900, k0900 + 3600, "A", ""}, {k0900 + 7200, std::nullopt, "B", "c; n"}}, ""},
      {"empty", "[]", {}, ""},
      {"cut JSON", "[\n{\"start\":\"20261220T090000Z\",\n", {}, "line 3: not valid JSON"},
      {"no array", "{\"start\":1}", {}, "line 1: not a JSON array"},
      {"no start", "[\n{\"id\":1},\n{\"end\":\"x\"}\n]", {}, "line 2: an interval without"},
      {"number tag", "[\n{\"start\":\"20261220T090000Z\",\"tags\":[1]}\n]", {}, "line 2: a tag that"},
      {"end before start, named by its line",
       "[\n{\"start\":\"20261220T090000Z\"},\n  {\"start\":\"20261220T090000Z\",\n"
       "\"end\":\"20261219T090000Z\"}]",
       {}, "line 3: the end lies before the start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Compare(ParseTimewarriorExport(c.text, "export.json", TagMode::kFirstTag), c.intervals,
            c.error);
  }
}

// Frames are read by position, with the tags in fifth place. Under kFirstTag they go to the
// comment as "css, bug", under kAllTags they follow the project as "site css". The stop 2147483648
// is one above the signed 32-bit range, while 7e999 exceeds even a double and so fails as JSON.
TEST_F(SourceTest, WatsonFrames) {
  struct Case {
    const char* name;
    std::string text;
    TagMode mode;
    std::vector<Expect> intervals;
    std::string error;
  } cases[] = {
      {"project and tags",
       "[[1797757200, 1797760800, \"site\", \"abc\", [\"css\", \"bug\"], 1797760801]]",
       TagMode::kFirstTag, {{k0900, k0900 + 3600, "site", "css, bug"}}, ""},
      {"all tags into the project",
       "[[1797757200, 1797760800, \"site\", \"abc\", [\"css\"], 1797760801]]", TagMode::kAllTags,
       {{k0900, k0900 + 3600, "site css", ""}}, ""},
      {"no tags", "[[1797757200, 1797760800, \"site\", \"abc\", [], 1]]", TagMode::kFirstTag,
       {{k0900, k0900 + 3600, "site", ""}}, ""},
      {"text time", "[\n[\"1797757200\", 1797760800, \"site\", \"a\", [], 1]\n]", TagMode::kFirstTag,
       {}, "line 2: a frame that is not"},
      {"stop before start", "[\n[1797760800, 1797757200, \"site\", \"a\", [], 1]]",
       TagMode::kFirstTag, {}, "line 2: the end lies before the start"},
      {"past 2038", "[[1797757200, 2147483648, \"s\", \"a\", [], 1]]", TagMode::kFirstTag, {},
       "a time before 1970"},
      {"malformed", "[[1797757200, ", TagMode::kFirstTag, {}, "not valid JSON"},
      {"number out of range", "[[1797757200, 7e999, \"s\", \"a\", [], 1]]", TagMode::kFirstTag,
       {}, "not valid JSON (a number out of range)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Compare(ParseWatsonFrames(c.text, "frames", c.mode), c.intervals, c.error);
  }
}

TEST_F(SourceTest, CsvRows) {
  // 70000 bytes exceed the limit of 65535 that the expected error names.
  const std::string longName(70000, 'x');
  struct Case {
    const char* name;
    std::string text;
    std::vector<Expect> intervals;
    std::string error;
  } cases[] = {
      {"offsets, quotes and a line end in a cell",
       "start,end,project,comment\r\n2026-12-20T09:00:00Z,2026-12-20T11:00:00+01:00,\"A, B\","
       "\"one \"\"two\"\"\nthree\"\r\n",
       {{k0900, k0900 + 3600, "A, B", "one \"two\"\nthree"}}, ""},
      {"columns in any order, others ignored, no comment",
       "\xEF\xBB\xBFProject,seconds,End,Start\nA,3600,,2026-12-20 10:00\n",
       {{k0900, std::nullopt, "A", ""}}, ""},
      {"our export's guard comes off",
       "start,end,seconds,project,comment\n2026-12-20T09:00:00Z,,,\"'=SUM(1)\",\"'-x\"\n",
       {{k0900, std::nullopt, "=SUM(1)", "-x"}}, ""},
      {"no header columns", "from,to,what\n", {}, "line 1: the header names no start"},
      {"too few cells", "start,end,project\n2026-12-20T09:00:00Z,\n", {}, "line 2: 2 cells"},
      {"unterminated quote", "start,end,project\n2026-12-20T09:00:00Z,,\"A\n", {},
       "line 2: a quoted cell that never ends"},
      {"no date", "start,end,project\n\n\n2026-02-30T09:00:00,,A\n", {},
       "line 4: '2026-02-30T09:00:00' is no date"},
      {"spring gap", "start,end,project\n2026-03-29T02:30:00,,A\n", {},
       "line 2: '2026-03-29T02:30:00' does not exist in local time"},
      {"bad offset", "start,end,project\n2026-12-20T09:00:00+1,,A\n", {}, "has an offset"},
      {"name too long", "start,end,project\n2026-12-20T09:00:00Z,," + longName + "\n", {},
       "line 2: a project name longer than 65535 bytes"},
      {"empty", "", {}, "line 1: no header line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Compare(ParseCsv(c.text, "hours.csv"), c.intervals, c.error);
  }
}

TEST_F(ZoneTest, TheRepeatedHourTakesTheFirstAndSaysSo) {
  std::int64_t t = 0;
  std::string error, note;
  // 2026-10-25 02:30 happens at 00:30Z (summer time) and at 01:30Z.
  ASSERT_TRUE(ParseIsoTime("2026-10-25T02:30:00", t, error, note)) << error;
  // This is 00:30Z, the summer reading of 02:30 at two hours east. The winter reading, 1792891800,
  // comes 3600 seconds later.
  EXPECT_EQ(t, 1792888200);
  EXPECT_NE(note.find("occurs twice"), std::string::npos);
  // Emptied so that the check of an empty note below cannot meet the text left by the first call.
  note.clear();
  ASSERT_TRUE(ParseIsoTime("2026-10-25T02:30:00+01:00", t, error, note));
  EXPECT_EQ(t, 1792891800);
  EXPECT_EQ(note, "");  // the offset decides
  ASSERT_TRUE(ParseIsoTime("2026-07-01T12:00", t, error, note));
  // The seconds may be left out, and July is summer time: 12:00 local is 10:00Z.
  EXPECT_EQ(t, 1782900000);
}

// Local times every 10 minutes through both changes of the clocks, in
// order, then backwards, then in another zone: each is the earliest
// instant that shows it, and one in the gap none, however many came before.
TEST_F(ZoneTest, LongRunsOfLocalTimesAcrossTheChanges) {
  // Finds the answer independently of ParseIsoTime. The wall time is the clock reading counted as
  // if it were UTC, and an instant matches when localtime_r shows that same reading. For 02:30 on
  // 25 October the offset 7200 is reached before 3600, which gives 00:30Z.
  const auto expected = [](std::int64_t wall, std::int64_t& time) {
    // The largest offset first: the earliest instant.
    for (std::int64_t offset = 14 * 3600; offset >= -14 * 3600; offset -= 900) {
      const std::time_t t = static_cast<std::time_t>(wall - offset);
      std::tm tm{};
      localtime_r(&t, &tm);
      if (timegm(&tm) == wall) {
        time = t;
        return true;
      }
    }
    // No offset shows this reading, so it lies in the gap. The caller's time is left as it was.
    return false;
  };
  const auto check = [&](std::int64_t wall) {
    const std::time_t w = static_cast<std::time_t>(wall);
    std::tm tm{};
    // gmtime_r turns the wall count back into its own digits without applying the zone. The text
    // carries no offset, so ParseIsoTime has to read it as local time.
    gmtime_r(&w, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    SCOPED_TRACE(text);
    std::int64_t time = 0, want = 0;
    std::string error, note;
    const bool exists = expected(wall, want);
    // A failed ASSERT leaves only this lambda, so the loops go on with the remaining readings.
    ASSERT_EQ(ParseIsoTime(text, time, error, note), exists) << error;
    if (exists) {
      EXPECT_EQ(time, want);
    }
  };
  // Each run starts at midnight a day before its change, so the three days hold the change with
  // ordinary hours on both sides.
  const std::int64_t spring = 1774656000, autumn = 1792800000;  // 2026-03-28, 2026-10-24
  for (const std::int64_t day : {spring, autumn}) {
    for (std::int64_t wall = day; wall < day + 3 * 86400; wall += 600) check(wall);
    for (std::int64_t wall = day + 3 * 86400; wall >= day; wall -= 600) check(wall);
  }
  test::ScopedEnv other("TZ", "EST5EDT,M3.2.0,M11.1.0");
  // The C library may keep the zone it read before, so the new TZ has to be loaded before
  // localtime_r is used again.
  tzset();
  // New York's rules change the clocks only on 1 November, so each reading here exists once. 02:30
  // on 25 October is now 06:30Z, and an answer kept from the former zone would be wrong.
  for (std::int64_t wall = autumn; wall < autumn + 3 * 86400; wall += 600) check(wall);
}

TEST(SourceFileTest, RefusesWhatCannotBeReadWhole) {
  test::TempDir dir;
  const std::string fifo = dir.File("fifo.csv");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Nothing has the fifo open for writing, so a plain blocking open for reading would hang the
  // test instead of giving an error.
  EXPECT_NE(ReadSource(SourceFormat::kCsv, fifo, TagMode::kFirstTag).error.find("regular file"),
            std::string::npos);
  // A source larger than hrdb reads, as a sparse file of that size.
  const std::string big = dir.File("big.csv");
  test::WriteFile(big, "start,end,project\n");
  // Extends the file to 2147483648 bytes. The valid header stays at its start, so the refusal has
  // to come from the size.
  ASSERT_EQ(::truncate(big.c_str(), 2LL << 30), 0);
  EXPECT_NE(ReadSource(SourceFormat::kCsv, big, TagMode::kFirstTag).error.find("bytes, more than"),
            std::string::npos);
  // A folder that is no Timewarrior data folder.
  EXPECT_NE(ReadSource(SourceFormat::kTimewarrior, dir.Path(), TagMode::kFirstTag)
                .error.find("no Timewarrior data files"),
            std::string::npos);
}

}  // namespace
}  // namespace hr::dbtool
