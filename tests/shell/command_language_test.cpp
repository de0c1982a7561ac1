/*
 * Checks how a command text becomes a punch in the database. The prefix is tested by itself, then
 * ParseCommand turns whole texts into a kind and a project name, and ExecuteCommand carries
 * commands out against a host. That host sits over a real database file, which is read back to see
 * what was written. Commands within a test build on each other, since an out or a switch needs an
 * earlier punch-in to close.
 */
#include "shell/command_language.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "database/clock.h"
#include "database/time_database.h"
#include "projects/project_box.h"
#include "support/test_support.h"

namespace hr {
namespace {

using Kind = Command::Kind;
using namespace std::string_view_literals;

// The prefix heeds case and needs no blank after it, so "+wvAlpha" has it.
TEST(CommandLineTest, StartPrefixIsExactlyPlusWv) {
  EXPECT_TRUE(HasStartPrefix("+wv"));
  EXPECT_TRUE(HasStartPrefix("+wv Alpha"));
  EXPECT_TRUE(HasStartPrefix("+wvAlpha"));
  EXPECT_FALSE(HasStartPrefix("+WV Alpha"));
  EXPECT_FALSE(HasStartPrefix("Alpha"));
  EXPECT_FALSE(HasStartPrefix("+w"));
  EXPECT_FALSE(HasStartPrefix(""));
}

TEST(ParseCommandTest, CommandTable) {
  // Four characters are dropped, whatever the fourth is, and the rest decides. It is an out or in
  // command if it begins with -out or -in in any case, so "-outward" punches out, while "-ou" is
  // too short and becomes a project name. The sv suffix keeps the text behind a NUL, which a plain
  // literal would lose.
  const struct {
    std::string_view text;
    Kind kind;
    const char* project;
  } cases[] = {
      {"", Kind::kNothing, ""},
      {"+wv", Kind::kNothing, ""},
      {"+wv ", Kind::kNothing, ""},
      {"+wvX", Kind::kNothing, ""},  // nothing follows the four characters
      {"+wv -out", Kind::kPunchOut, ""},
      {"+wv -OUT", Kind::kPunchOut, ""},
      {"+wv -Out", Kind::kPunchOut, ""},
      {"+wv -outward", Kind::kPunchOut, ""},
      {"+wv -in", Kind::kPunchInPrevious, ""},
      {"+wv -IN", Kind::kPunchInPrevious, ""},
      {"+wv -index", Kind::kPunchInPrevious, ""},
      {"+wv -ou", Kind::kPunchIn, "-ou"},
      {"+wv -i", Kind::kPunchIn, "-i"},
      {"+wv  -out", Kind::kPunchIn, " -out"},  // only the leading characters count
      {"+wv Project X", Kind::kPunchIn, "Project X"},
      {"+wv alpha ", Kind::kPunchIn, "alpha "},
      {"+wv Ärger", Kind::kPunchIn, "Ärger"},
      // Stored as a name is stored: up to a NUL, control bytes as blanks.
      {"+wv Al\x1b]0;x\x07pha\n", Kind::kPunchIn, "Al ]0;x pha "},
      {"+wv Alpha\0Beta"sv, Kind::kPunchIn, "Alpha"},
      {"+wv \0Alpha"sv, Kind::kNothing, ""},
      {"+wv -out\0x"sv, Kind::kPunchOut, ""},
  };
  for (const auto& c : cases) {
    const Command command = ParseCommand(c.text);
    EXPECT_EQ(command.kind, c.kind) << '"' << c.text << '"';
    EXPECT_EQ(command.project, c.project) << '"' << c.text << '"';
  }
}

// A host whose Out command is the design's, over a real database file.
class FakeHost : public CommandHost {
 public:
  explicit FakeHost(TimeDatabase& db) : db_(db) {}
  TimeDatabase& Database() override { return db_; }
  void OutCommand() override {
    // Counted apart from the punch itself, so a test can tell that the command went through the
    // host and not straight to the database.
    ++outCommands;
    db_.PunchOut(true);
  }
  void ShowCannotPunchPrevious() override { ++cannotPunchPrevious; }
  std::string StoredProjectName(const std::string& name) override {
    // The qualification is needed: inside the class the plain name finds this member, which hides
    // the free function.
    return hr::StoredProjectName(projects, name);
  }

  MemoryProjectBox projects;

  int outCommands = 0;
  int cannotPunchPrevious = 0;

 private:
  // Only a reference, so the database has to outlive the host.
  TimeDatabase& db_;
};

class ExecuteCommandTest : public ::testing::Test {
 protected:
  ExecuteCommandTest() {
    // Each reading gives the next number from 5000 on, so punches get rising times. The function
    // uses this object, which is why the destructor takes it out again.
    SetClockForTesting([this] { return now_++; });
    db_.Open(Path(), false, false);
  }
  ~ExecuteCommandTest() override { SetClockForTesting({}); }

  std::string Path() const { return dir_.File("c.hrd"); }
  // The records as "In Alpha", "Out Alpha", ...
  std::vector<std::string> Records() const {
    // A second database object reads the file, so the lines show what is stored and not what db_
    // holds in memory. A file that cannot be loaded gives an empty list, just like one without
    // records.
    TimeDatabase reader;
    reader.SetFileName(Path());
    std::vector<std::string> lines;
    if (!reader.LoadRecords()) return lines;
    for (const TimeDBObject& r : reader.Records()) {
      lines.push_back((r.IsPunchIn() ? "In " : "Out ") + r.project +
                      (r.comment.empty() ? "" : "/" + r.comment));
    }
    return lines;
  }

  test::TempDir dir_;
  std::int32_t now_ = 5000;
  // Declared before host_, which is built with a reference to it.
  TimeDatabase db_;
  FakeHost host_{db_};
};

using Lines = std::vector<std::string>;

TEST_F(ExecuteCommandTest, ProjectWithBlanksWhilePunchedInSwitchesProjects) {
  ExecuteCommand("+wv Alpha", host_);
  ExecuteCommand("+wv Project X", host_);
  // The switch writes two records, closing Alpha before opening Project X.
  EXPECT_EQ(Records(), (Lines{"In Alpha", "Out Alpha", "In Project X"}));
  EXPECT_EQ(db_.CurrentProject(), "Project X");
}

TEST_F(ExecuteCommandTest, OutInAnySpellingGoesThroughTheOutCommand) {
  for (const char* out : {"+wv -out", "+wv -OUT", "+wv -outward"}) {
    ExecuteCommand("+wv Alpha", host_);
    ExecuteCommand(out, host_);
    EXPECT_FALSE(db_.PunchedIn()) << out;
  }
  EXPECT_EQ(host_.outCommands, 3);
  ExecuteCommand("+wv -out", host_);  // punched out already: nothing written
  // Three rounds of in and out make six records; the extra out adds none.
  EXPECT_EQ(Records().size(), 6u);
}

TEST_F(ExecuteCommandTest, InPunchesBackIntoThePreviousProjectOfThisRun) {
  ExecuteCommand("+wv Beta", host_);
  ExecuteCommand("+wv -out", host_);
  // Known from this run: the file is not read, so even a lost file does not
  // stop it.
  std::filesystem::remove(Path());
  ExecuteCommand("+wv -in", host_);
  // The file was removed, so it holds only the new punch-in; the earlier Beta records are gone.
  EXPECT_EQ(Records(), (Lines{"In Beta"}));
  EXPECT_EQ(host_.cannotPunchPrevious, 0);
}

TEST_F(ExecuteCommandTest, InOnAFreshStartReadsTheLastRecord) {
  ExecuteCommand("+wv Beta", host_);
  ExecuteCommand("+wv -out", host_);
  // This object took no part in the punches above, so it can learn of Beta only from the file.
  TimeDatabase fresh;
  FakeHost freshHost(fresh);
  fresh.Open(Path(), false, false);
  ExecuteCommand("+wv -IN", freshHost);
  EXPECT_TRUE(fresh.PunchedIn());
  EXPECT_EQ(fresh.CurrentProject(), "Beta");
}

TEST_F(ExecuteCommandTest, InWithoutPreviousProjectIsReported) {
  ExecuteCommand("+wv -in", host_);
  EXPECT_EQ(host_.cannotPunchPrevious, 1);
  EXPECT_TRUE(Records().empty());
}

TEST_F(ExecuteCommandTest, InWhilePunchedInDoesNothing) {
  ExecuteCommand("+wv Alpha", host_);
  ExecuteCommand("+wv -in", host_);
  EXPECT_EQ(Records(), (Lines{"In Alpha"}));
  // Being punched in already is not an error, so nothing is reported either.
  EXPECT_EQ(host_.cannotPunchPrevious, 0);
}

TEST_F(ExecuteCommandTest, PrefixAloneDoesNothing) {
  for (const char* nothing : {"+wv", "+wv ", ""}) ExecuteCommand(nothing, host_);
  EXPECT_TRUE(Records().empty());
  EXPECT_EQ(host_.outCommands, 0);
  EXPECT_EQ(host_.cannotPunchPrevious, 0);
}

}  // namespace
}  // namespace hr
