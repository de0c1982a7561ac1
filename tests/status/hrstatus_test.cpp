// hrstatus: its line in each form, its refusals, and --follow as a panel
// runs it while punches are made with hrdos.
#include "status/hrstatus.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "database/clock.h"
#include "database/time_database.h"
#include "platform/settings_file.h"
#include "support/archive_bytes.h"
#include "support/program.h"
#include "support/test_support.h"

namespace hr::status {
namespace {

TEST(StatusLineTest, EveryForm) {
  test::ScopedEnv tz("TZ", "UTC");
  PunchState in{true, "Caf\xE9", 3600 * 9, 5 * 3600 + 720, 20 * 3600 + 600};
  const std::int32_t now = 3600 * 9 + 83 * 60 + 59;  // 1:23 into the session
  const PunchState out{false, "", 0, 600, 7200};
  // The balance falls to whole minutes towards the past, as in the tooltip.
  PunchState owing = out, ahead = out;
  owing.targetSeconds = 8 * 3600;
  owing.balanceSeconds = -20 * 60 - 1;
  ahead.targetSeconds = 0;
  ahead.balanceSeconds = 90 * 60 + 59;
  const struct {
    const PunchState& state;
    StatusFormat format;
    const char* templateText;
    std::string line;
  } cases[] = {
      {in, StatusFormat::kText, "", "Caf\xC3\xA9 1:23"},
      {out, StatusFormat::kText, "", "\xE2\x80\x94"},
      {in, StatusFormat::kWaybar, "",
       "{\"text\":\"Caf\xC3\xA9 1:23\",\"tooltip\":\"Caf\xC3\xA9 since 09:00 \xC2\xB7 today 5:12 "
       "\xC2\xB7 week 20:10\",\"class\":\"in\",\"alt\":\"in\"}"},
      {out, StatusFormat::kWaybar, "",
       "{\"text\":\"\xE2\x80\x94\",\"tooltip\":\"Punched out \xC2\xB7 today 0:10 \xC2\xB7 week "
       "2:00\",\"class\":\"out\",\"alt\":\"out\"}"},
      {in, StatusFormat::kJson, "",
       "{\"punched_in\":true,\"project\":\"Caf\xC3\xA9\",\"since\":32400,\"elapsed\":5039,"
       "\"today\":18720,\"week\":72600}"},
      {out, StatusFormat::kJson, "",
       "{\"punched_in\":false,\"project\":\"\",\"since\":null,\"elapsed\":0,\"today\":600,"
       "\"week\":7200}"},
      {in, StatusFormat::kText, "{project}|{since}|{elapsed}|{today}|{week}|{x}",
       "Caf\xC3\xA9|09:00|1:23|5:12|20:10|{x}"},
      // No targets: nothing, not a balance of zero.
      {out, StatusFormat::kText, "[{target}|{balance}]", "[|]"},
      {owing, StatusFormat::kText, "{target} {balance}", "8:00 -0:21"},
      {ahead, StatusFormat::kText, "{target} {balance}", "0:00 +1:30"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StatusLine(c.state, now, c.format, c.templateText), c.line);
  }
}

class HrstatusTest : public ::testing::Test {
 protected:
  test::ProgramRun Run(const std::vector<std::string>& args) {
    test::ProgramSpec launch;
    launch.path = HRSTATUS_PATH;
    launch.args = {"hrstatus"};
    launch.args.insert(launch.args.end(), args.begin(), args.end());
    launch.env = Env();
    return test::RunProgram(launch);
  }
  std::vector<std::string> Env() const {
    return {"TZ=UTC", "HOME=" + dir_.File(""), "XDG_CONFIG_HOME=" + dir_.File("config"),
            "XDG_RUNTIME_DIR=" + dir_.File(""), "PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"};
  }
  test::TempDir dir_;
};

TEST_F(HrstatusTest, BadDatabasesAndCommandLines) {
  test::WriteFile(dir_.File("empty.hrd"), test::DbHeader());
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string out, err;
  } cases[] = {
      {{"--db=" + dir_.File("missing.hrd")}, 1, "",
       "hrstatus: " + dir_.File("missing.hrd") + ": cannot be read\n"},
      {{"--db=" + dir_.File("empty.hrd")}, 0, "\xE2\x80\x94\n", ""},
      {{"--format=xml", "--db=x"}, 2, "", ""},
      {{"extra"}, 2, "", "hrstatus: extra operand 'extra'\nTry 'hrstatus --help' for more information.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    const test::ProgramRun run = Run(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    if (!c.err.empty()) {
      EXPECT_EQ(run.err, c.err);
    }
  }
}

// {target} and {balance} from the settings' targets, as the main window's
// tooltip counts them.
TEST_F(HrstatusTest, TargetAndBalanceFromTheSettings) {
  test::ScopedEnv tz("TZ", "UTC0");
  test::ScopedEnv config("XDG_CONFIG_HOME", dir_.File("config").c_str());
  // Monday 8 March 1993, 10:00 UTC, at work since 8:30; the weekend free.
  std::int32_t now = 731581200 - 1800;
  SetClockForTesting([&] { return now; });
  const std::string db = dir_.File("work.hrd");
  {
    TimeDatabase write;
    write.Open(db, /*createNew=*/true, /*warn=*/false);
    write.PunchIn("Alpha", "");
  }
  now += 90 * 60;
  const auto line = [&] {
    std::ostringstream out, err;
    EXPECT_EQ(RunHrstatus({"hrstatus", "--db=" + db, "--template={project} {target} {balance}"},
                          out, err),
              0)
        << err.str();
    return out.str();
  };
  EXPECT_EQ(line(), "Alpha  \n");
  const SettingsFile settings(dir_.File("config/chronotallyware/HRLOG.INI"));
  settings.WriteText("Options", "DailyTarget", "8:00");
  settings.WriteText("Options", "TargetSaturday", "0");
  settings.WriteText("Options", "TargetSunday", "0");
  EXPECT_EQ(line(), "Alpha 8:00 -6:30\n");
  SetClockForTesting({});
}

// --follow prints the state at once and a line at each punch, from hrdos
// here (no main program runs).
TEST_F(HrstatusTest, FollowPrintsALineAtEachPunch) {
  const std::string db = dir_.File("work.hrd");
  test::WriteFile(db, test::DbHeader());
  test::ProgramSpec follow;
  follow.path = HRSTATUS_PATH;
  follow.args = {"hrstatus", "--follow", "--template={project}", "--db=" + db};
  follow.env = Env();
  follow.outPath = dir_.File("follow.out");
  follow.errPath = dir_.File("follow.err");
  const pid_t pid = test::StartProgram(follow);
  ASSERT_GT(pid, 0);
  const auto lines = [&](std::size_t n) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      const std::string text = test::ReadFile(follow.outPath);
      if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= n) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return test::ReadFile(follow.outPath);
  };
  const auto hrdos = [&](const char* arg) {
    test::ProgramSpec punch;
    punch.path = HRDOS_PATH;
    punch.args = {"hrdos", "-db", db, arg};
    punch.env = Env();
    EXPECT_EQ(test::RunProgram(punch).exitCode, 0) << arg;
  };
  EXPECT_EQ(lines(1), "\n");
  hrdos("Alpha");
  EXPECT_EQ(lines(2), "\nAlpha\n");
  hrdos("Beta");
  EXPECT_EQ(lines(3), "\nAlpha\nBeta\n");
  hrdos("-out");
  EXPECT_EQ(lines(4), "\nAlpha\nBeta\n\n");
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

}  // namespace
}  // namespace hr::status
