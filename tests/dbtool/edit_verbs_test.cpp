// hrdb's editing verbs as a user runs them: what each prints, and a table
// of refusals that leave the file byte for byte as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/channel.h"
#include "projects/project_list_format.h"
#include "support/archive_bytes.h"
#include "support/program.h"
#include "support/test_support.h"

namespace hr::test {
namespace {

// Starts the real hrdb program on a small database in a temporary directory and checks its exit
// code, its output and the bytes of the file afterwards. The fixture writes three sessions for
// each test anew, and its helper starts one process per command, so whatever carries over between
// commands, such as undo, has to come from disk. One test runs a chain of edits in which later
// steps need the earlier ones; the others cover the project list, a running main program and
// refusals.
constexpr std::int32_t k0900 = 1793696400;  // 2026-11-03 09:00 in London
constexpr std::int32_t kH = 3600;

// Holds the temporary directory that serves as home, runtime, state and working directory of the
// programs it starts. Every test gets a fresh one, so no undo history passes from one test to
// another.
class EditVerbsTest : public ::testing::Test {
 protected:
  // A session is a pair of records: Punch with 1 opens it and with 0 closes it, and the comment
  // 'Review' stands on the opening one only. The free hours, 12:00 to 13:00 and 14:00 to 15:00,
  // matter to the tests, which move and lengthen sessions into them. The runtime directory gets
  // mode 0700 because the XDG rules ask for one that its owner alone can enter.
  void SetUp() override {
    for (const char* d : {"home", "run", "state"}) std::filesystem::create_directories(dir_.File(d));
    ::chmod(dir_.File("run").c_str(), 0700);
    // Alpha 09:00-12:00, Beta 13:00-14:00, Alpha 15:00-16:00.
    WriteFile(Db(), DbHeader() + Punch("Alpha", k0900, 1) + Punch("Alpha", k0900 + 3 * kH, 0) +
                        Punch("Beta", k0900 + 4 * kH, 1, "Review") +
                        Punch("Beta", k0900 + 5 * kH, 0) + Punch("Alpha", k0900 + 6 * kH, 1) +
                        Punch("Alpha", k0900 + 7 * kH, 0));
  }
  std::string Db() const { return dir_.File("work.hrd"); }
  // Puts the database's path behind the given arguments, so the tests write just the verb and its
  // options. The time zone is set to London because the tests type and expect local times, and
  // some rely on the days when London's clocks change.
  ProgramRun Hrdb(std::vector<std::string> args) {
    ProgramSpec launch;
    launch.path = HRDB_PATH;
    launch.args = {HRDB_PATH};
    launch.args.insert(launch.args.end(), args.begin(), args.end());
    launch.args.push_back(Db());
    launch.env = std::vector<std::string>{
        "TZ=Europe/London", "HOME=" + dir_.File("home"), "XDG_RUNTIME_DIR=" + dir_.File("run"),
        "XDG_STATE_HOME=" + dir_.File("state"), "PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"};
    launch.cwd = dir_.Path();
    return RunProgram(launch);
  }
  TempDir dir_;
};

// The steps are one story. Split leaves Alpha until 10:30 and gives the rest to Gamma; change
// extends Beta to 14:30; move then puts Alpha at 14:00, so --adjust cuts Beta back to 14:00. That
// frees 16:00 for Delta X, from which remove takes 16:15 to 16:30 and which join makes whole
// again.
TEST_F(EditVerbsTest, EachOperationShowsItsPreviewAndUndoSaysWhatItUndoes) {
  const struct {
    std::vector<std::string> args;
    // The whole standard output, compared exactly. The tab in 'Delta\tX' is printed as a blank,
    // and the later rename finds the project under that spelling.
    std::string out;
  } steps[] = {
      {{"split", "2026-11-03 09:00", "10:30", "--project=Gamma"},
       "split Alpha 2026-11-03 09:00–12:00 at 10:30\n"
       "  Alpha 2026-11-03 09:00–12:00 → Alpha 2026-11-03 09:00–10:30\n"
       "  (new) → Gamma 2026-11-03 10:30–12:00\n"
       "done; 'hrdb undo' takes it back\n"},
      {{"change", "2026-11-03 13:00", "--end=14:30", "--adjust"},
       "change Beta 2026-11-03 13:00–14:00 'Review': end 2026-11-03 14:30\n"
       "  Beta 2026-11-03 13:00–14:00 'Review' → Beta 2026-11-03 13:00–14:30 'Review'\n"
       "done; 'hrdb undo' takes it back\n"},
      {{"move", "2026-11-03 15:00", "14:00", "--adjust"},
       "move Alpha 2026-11-03 15:00–16:00 to 2026-11-03 14:00\n"
       "  Beta 2026-11-03 13:00–14:30 'Review' → Beta 2026-11-03 13:00–14:00 'Review'  (cut by --adjust)\n"
       "  Alpha 2026-11-03 15:00–16:00 → Alpha 2026-11-03 14:00–15:00\n"
       "done; 'hrdb undo' takes it back\n"},
      {{"add", "Delta\tX", "2026-11-03 16:00", "2026-11-03 17:00", "--comment=Call"},
       "add Delta X 2026-11-03 16:00–17:00 'Call'\n"
       "  (new) → Delta X 2026-11-03 16:00–17:00 'Call'\n"
       "done; 'hrdb undo' takes it back\n"},
      {{"remove", "2026-11-03 16:00", "--from=16:15", "--to=16:30"},
       "remove 2026-11-03 16:15–16:30 from Delta X 2026-11-03 16:00–17:00 'Call'\n"
       "  Delta X 2026-11-03 16:00–17:00 'Call' → Delta X 2026-11-03 16:00–16:15 'Call'\n"
       "  (new) → Delta X 2026-11-03 16:30–17:00 'Call'\n"
       "done; 'hrdb undo' takes it back\n"},
      {{"join", "2026-11-03 16:00"},
       "join Delta X 2026-11-03 16:00–16:15 'Call' with Delta X 2026-11-03 16:30–17:00 'Call'\n"
       "  Delta X 2026-11-03 16:00–16:15 'Call' → Delta X 2026-11-03 16:00–17:00 'Call'\n"
       "  Delta X 2026-11-03 16:30–17:00 'Call' → (removed)\n"
       "done; 'hrdb undo' takes it back\n"},
      {{"rename", "Delta X", "Alpha"},
       "Alpha exists already; the sessions of Delta X join it\n1 session changes\n"
       "rename Delta X to Alpha (1 session)\ndone; 'hrdb undo' takes it back\n"},
      {{"undo", "--dry-run"},
       "would undo: rename Delta X to Alpha (1 session)\nnothing written (--dry-run)\n"},
      {{"undo"}, "undid: rename Delta X to Alpha (1 session)\n"},
      {{"redo"}, "redid: rename Delta X to Alpha (1 session)\n"},
      {{"sessions", "--from=2026-11-03", "--to=11/03/26"},
       "2026-11-03 09:00:00  2026-11-03 10:30:00  1:30:00  Alpha\n"
       "2026-11-03 10:30:00  2026-11-03 12:00:00  1:30:00  Gamma\n"
       "2026-11-03 13:00:00  2026-11-03 14:00:00  1:00:00  Beta  'Review'\n"
       "2026-11-03 14:00:00  2026-11-03 15:00:00  1:00:00  Alpha\n"
       "2026-11-03 16:00:00  2026-11-03 17:00:00  1:00:00  Alpha  'Call'\n"},
  };
  // EXPECT lets the chain run on after a failure. Since the steps build on each other, the first
  // one reported is the one to look at.
  for (const auto& s : steps) {
    const ProgramRun run = Hrdb(s.args);
    EXPECT_EQ(run.exitCode, 0) << s.args[0] << ": " << run.err;
    EXPECT_EQ(run.out, s.out) << s.args[0];
  }
  // For scripts: the sessions and the steps as JSON.
  const ProgramRun json = Hrdb({"sessions", "--from=2026-11-03", "--to=2026-11-03", "--project=Beta", "--json"});
  // Beta is an hour long again, 3600 seconds, because the move cut off what the change had added.
  // The offset is +00:00 as London is on winter time in November.
  EXPECT_EQ(json.out,
            "[\n  {\n    \"start\": \"2026-11-03T13:00:00+00:00\",\n    \"end\": "
            "\"2026-11-03T14:00:00+00:00\",\n    \"seconds\": 3600,\n    \"project\": \"Beta\",\n"
            "    \"comment\": \"Review\",\n    \"open\": false\n  }\n]\n");
  const ProgramRun stepsJson = Hrdb({"history", "--json"});
  EXPECT_NE(stepsJson.out.find("\"sentence\": \"split Alpha 2026-11-03 09:00–12:00 at 10:30\",\n    \"done\": true"),
            std::string::npos) << stepsJson.out;
  const ProgramRun history = Hrdb({"history"});
  // Seven edits were made, from split to rename, so the history must show a number 7. The undo and
  // redo in between ended with the rename in force.
  EXPECT_NE(history.out.find("  7  "), std::string::npos) << history.out;
  EXPECT_NE(history.out.find("rename Delta X to Alpha (1 session)"), std::string::npos);
  const ProgramRun check = Hrdb({"check"});
  EXPECT_EQ(check.exitCode, 0) << check.out;
}

// The list is found through HRLOG.INI, which names both the database and the list. The file lies
// next to the database, in the directory that hrdb is also started in.
TEST_F(EditVerbsTest, RenameCarriesIntoTheProjectListTheSettingsName) {
  const std::string list = dir_.File("work.hrp");
  WriteFile(dir_.File("HRLOG.INI"),
            "[Database]\nFilename=" + Db() + "\n[Project List]\nFilename=" + list + "\n");
  const Project alpha("Alpha", true), beta("Beta", false);
  // Holds pointers, so alpha and beta must outlive the call that serializes them.
  const std::vector<const Project*> projects{&alpha, &beta};
  WriteFile(list, *SerializeProjectList(projects, AppList()));
  // Reads the list from disk again at each call and marks with '+' the projects that prompt for a
  // comment. Thus 'Gamma+' in Alpha's place shows that the rename changed the name and kept both
  // the setting and the position.
  const auto names = [&] {
    const std::string bytes = ReadFile(list);
    auto parsed = ParseProjectList({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    std::vector<std::string> n;
    for (const auto& p : parsed->projects) n.push_back(p->name + (p->promptForComment ? "+" : ""));
    return n;
  };
  // Alpha has two sessions, from 09:00 and from 15:00, hence the '2 sessions change'.
  ProgramRun run = Hrdb({"rename", "Alpha", "Gamma"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("2 sessions change\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("the project list's entry Alpha is now Gamma"), std::string::npos) << run.out;
  EXPECT_EQ(names(), (std::vector<std::string>{"Gamma+", "Beta"}));
  // Undo takes the entry back with the sessions, redo renames it again.
  run = Hrdb({"undo"});
  EXPECT_NE(run.out.find("the project list's entry Gamma is Alpha again"), std::string::npos) << run.out;
  EXPECT_EQ(names(), (std::vector<std::string>{"Alpha+", "Beta"}));
  run = Hrdb({"redo"});
  EXPECT_EQ(names(), (std::vector<std::string>{"Gamma+", "Beta"}));
  run = Hrdb({"rename", "Gamma", "Beta"});
  EXPECT_NE(run.out.find("Beta exists already; the sessions of Gamma join it"), std::string::npos) << run.out;
  // Where the new name is in the list already, the two entries become one. It is 'Beta' without a
  // '+', so Beta's own setting wins over the one that Gamma brought along.
  EXPECT_EQ(names(), (std::vector<std::string>{"Beta"}));
}

TEST_F(EditVerbsTest, WritingVerbsRefuseWhileTheMainProgramRunsAndSayWhereToGo) {
  const std::string before = ReadFile(Db());
  // Must come before Listen: this process has to use the same runtime directory that Hrdb passes
  // to the program, or the two would not meet.
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir_.File("run").c_str());
  platform::ChannelServer mainWindow;
  ASSERT_EQ(mainWindow.Listen(), platform::ChannelServer::ListenResult::kListening);
  // The first element names its type because the list's type is deduced from it; the bare braces
  // after it give the compiler nothing to deduce from. Undo has nothing to take back here and
  // would otherwise end with 1, so the 2 shows that the running program is noticed first.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"remove", "2026-11-03 09:00"},
        {"add", "Gamma", "2026-11-03 18:00", "2026-11-03 19:00"},
        {"rename", "Alpha", "Gamma"},
        {"undo"}}) {
    const ProgramRun run = Hrdb(args);
    EXPECT_EQ(run.exitCode, 2) << args[0];
    EXPECT_NE(run.err.find("Chronotallyware is running; close it before hrdb writes"),
              std::string::npos) << run.err;
    EXPECT_NE(run.err.find("(Database › Edit Sessions...)"), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadFile(Db()), before);
  // Looking goes on.
  EXPECT_EQ(Hrdb({"sessions"}).exitCode, 0);
  // The same remove that was refused above passes with --dry-run, so it is the writing that is
  // barred and not the verb.
  EXPECT_EQ(Hrdb({"remove", "2026-11-03 09:00", "--dry-run"}).exitCode, 0);
}

// Exit code 2 in the table stands for arguments that cannot be accepted as typed, such as a
// missing unit or an option of another verb. Code 1 stands for a well-formed request that the
// database does not allow, such as an overlap or a project without records.
TEST_F(EditVerbsTest, RefusalsNameTheArgumentAndLeaveTheFileAsItWas) {
  const struct {
    // Several rows sit right at a limit. 79 characters are one too many; 11:00 to 12:30 touches
    // Alpha but ends before Beta at 13:00, so exactly one session is named; and 01:30 in London
    // comes twice on 25 October 2026 and not at all on 29 March. A session is addressed by its
    // start: 10:00 lies inside Alpha yet finds nothing, and '13:00@Alpha' passes over the Beta
    // that starts then.
    std::vector<std::string> args;
    int exitCode;
    std::string errHas;
  } cases[] = {
      {{"add", "Gamma", "2026-11-03 18:00", "2026-11-03 17:00"}, 2, "add: END: '2026-11-03 17:00' does not lie after START"},
      {{"add", "Gamma", "2026-11-03 11:00", "2026-11-03 12:30"}, 1, "it would overlap 1 session not named; --adjust cuts them:\n  Alpha 2026-11-03 09:00–12:00\n"},
      {{"add", "Gamma", "2036-11-03 11:00", "2036-11-03 12:30"}, 2, "START: '2036-11-03 11:00' lies in the future"},
      {{"add", "", "2026-11-03 18:00", "2026-11-03 19:00"}, 2, "PROJECT: the project name is empty"},
      {{"add", std::string(79, 'x'), "2026-11-03 18:00", "2026-11-03 19:00"}, 2, "longer than 78 characters"},
      {{"add", "Gamma", "2026-10-25 01:30", "2026-10-25 02:30"}, 2, "occurs twice in local time: write 2026-10-25T01:30:00+01:00 for the first"},
      {{"add", "Gamma", "2026-03-29 01:30", "2026-03-29 02:30"}, 2, "does not exist in local time"},
      {{"add", "Gamma"}, 2, "add needs 3 arguments"},
      {{"change", "2026-11-03 10:00", "--end=11:00"}, 1, "no session starts at 2026-11-03 10:00; the nearest are:\n  Alpha 2026-11-03 09:00–12:00\n"},
      {{"change", "2026-11-03 09:00"}, 2, "nothing to change"},
      {{"change", "2026-11-03 13:00@Alpha", "--comment=x"}, 1, "no session starts at 2026-11-03 13:00"},
      {{"change", "2026-11-03 09:00", "--end=08:00"}, 1, "does not lie after the start"},
      {{"split", "2026-11-03 09:00", "30"}, 2, "AT: '30' has no unit: write 30m for minutes"},
      {{"split", "2026-11-03 09:00", "13:00"}, 1, "does not lie inside"},
      {{"join", "2026-11-03 13:00"}, 1, "no later session of Beta to join"},
      {{"join", "2026-11-03 09:00"}, 1, "other sessions lie between it and Alpha 2026-11-03 15:00–16:00; join takes only the time between two sessions:\n  Beta"},
      {{"join", "2026-11-03 09:00", "--adjust"}, 2, "option '--adjust' is not for 'join'"},
      {{"move", "2026-11-03 09:00", "yesterday 25:00"}, 2, "TO: 'yesterday 25:00' is no time"},
      {{"remove", "2026-11-03 09:00", "--from=10:00"}, 2, "--from and --to go together"},
      {{"remove", "2026-11-03 09:00", "--from=08:00", "--to=10:00"}, 1, "does not lie inside"},
      {{"rename", "Nobody", "Gamma"}, 1, "no record names the project Nobody"},
      {{"undo"}, 1, "undo: nothing to undo"},
      {{"redo"}, 1, "redo: nothing to redo"},
  };
  // Read once for all rows. As no refusal may change the file, each row meets the same three
  // sessions, whatever its place in the table.
  const std::string before = ReadFile(Db());
  for (const auto& c : cases) {
    const ProgramRun run = Hrdb(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args[0] << " " << c.args[1] << ": " << run.err;
    EXPECT_NE(run.err.find(c.errHas), std::string::npos) << run.err;
    // Compared after each row rather than at the end, so that a verb that writes in spite of its
    // refusal is named.
    EXPECT_EQ(ReadFile(Db()), before) << c.args[0];
  }
  // A damaged file is not edited.
  const std::string damaged = before.substr(0, before.size() - 3);
  WriteFile(Db(), damaged);
  const ProgramRun run = Hrdb({"remove", "2026-11-03 09:00"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("has damaged places"), std::string::npos) << run.err;
  // The cut file stays cut: a refused edit does not repair it along the way.
  EXPECT_EQ(ReadFile(Db()), damaged);
}

}  // namespace
}  // namespace hr::test
