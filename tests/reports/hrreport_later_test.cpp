// hrreport's options of the later reports, run as a program: the bytes of
// the writers in process for the same request, and its refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "reports/calendar.h"
#include "support/program.h"
#include "tests/reports/later_fixture.h"

namespace hr::test {
namespace {

class HrreportLaterTest : public LaterReportTest {
 protected:
  // Runs the program on the fixture's database, with --db placed before the options under test.
  // The settings directory is made first but may stay empty, as --db already names the database.
  // The C locale keeps the result independent of the machine's language.
  ProgramRun Hrreport(std::vector<std::string> args) {
    std::filesystem::create_directories(dir_.File("config/chronotallyware"));
    ProgramSpec launch;
    launch.path = HRREPORT_PATH;
    launch.cwd = dir_.Path();
    launch.args = {HRREPORT_PATH, "--db=" + DatabasePath()};
    launch.args.insert(launch.args.end(), args.begin(), args.end());
    launch.env = {"TZ=EST5EDT,M3.2.0,M11.1.0", "HOME=" + dir_.Path(),
                  "XDG_CONFIG_HOME=" + dir_.File("config"), "LC_ALL=C"};
    return RunProgram(launch);
  }
};

TEST_F(HrreportLaterTest, OptionsMakeTheRequest) {
  StoreHistory();
  SetClockForTesting({});  // the program counts to the real now: no open session in range
  // ISO week 44 of 2026 runs from Monday, October 26 to Sunday, November 1. The program's zone
  // sets its clocks back on that Sunday, so this week is 169 hours long, and its end must come
  // from the calendar rather than from adding seven times 86400 seconds. With weeks starting on
  // Sunday the same name means October 25 to 31.
  const std::int32_t weekStart = At(10, 26, 26, 0, 0, 0), weekEnd = At(11, 1, 26, 23, 59, 59);
  const std::int32_t sunday = At(10, 25, 26, 0, 0, 0), saturday = At(10, 31, 26, 23, 59, 59);
  const struct {
    std::vector<std::string> args;
    ReportKind kind;
    ReportFormat format;
    std::int32_t start, end;
    // 1 is Monday and 0 is Sunday, the numbering the targets' days use too.
    int weekStart;
    Rounding rounding;
    // 0 keeps projects apart and 1 is what --by=parent gives. The two options set one value and
    // the later one wins: --depth=1 followed by --by=project ends at 0.
    int depth = 0;
    std::vector<std::string> projects = {};
  } cases[] = {
      {{"--type=week", "--week=2026-W44"},
       ReportKind::kWeek,
       ReportFormat::kText,
       weekStart,
       weekEnd,
       1,
       {}},
      {{"--type=week", "--week=2026-w44", "--week-start=sunday", "--format=csv"},
       ReportKind::kWeek,
       ReportFormat::kCsv,
       sunday,
       saturday,
       0,
       {}},
      {{"--ty=week", "--from=2026-10-26", "--to=11/01/26", "--round=15", "--round-mode=up",
        "--format=json"},
       ReportKind::kWeek,
       ReportFormat::kJson,
       weekStart,
       weekEnd,
       1,
       {15, RoundMode::kUp}},
      {{"--week=2026-W44", "--round", "6"},
       ReportKind::kSummary,
       ReportFormat::kText,
       weekStart,
       weekEnd,
       1,
       {6, RoundMode::kNearest}},
      {{"--type=daily", "--week=2026-W44", "--round=30", "--round-mode=down"},
       ReportKind::kDaily,
       ReportFormat::kText,
       weekStart,
       weekEnd,
       1,
       {30, RoundMode::kDown}},
      {{"--type=week", "--week=2026-W44", "--by=parent"},
       ReportKind::kWeek,
       ReportFormat::kText,
       weekStart,
       weekEnd,
       1,
       {},
       1},
      {{"--week=2026-W44", "--depth=1", "--by=project"},
       ReportKind::kSummary,
       ReportFormat::kText,
       weekStart,
       weekEnd,
       1,
       {},
       0},
      {{"--type=detailed", "--week=2026-W44", "--project=Acme/*", "--project", "Solo",
        "--clock=12"},
       ReportKind::kDetailed,
       ReportFormat::kText,
       weekStart,
       weekEnd,
       1,
       {},
       0,
       {"Acme/*", "Solo"}},
      {{"--type=daily", "--week=2026-W44", "--proj=Internal", "--depth=2", "--format=csv"},
       ReportKind::kDaily,
       ReportFormat::kCsv,
       weekStart,
       weekEnd,
       1,
       {},
       2,
       {"Internal"}},
  };
  for (const auto& c : cases) {
    // Reads two arguments, so a case needs at least two.
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    std::vector<std::string> args = c.args;
    // Cases that don't choose a first day get Monday explicitly, so the expected ranges don't rest
    // on the program's default. The prefix test finds the option with its value joined to it.
    if (std::find_if(args.begin(), args.end(), [](const std::string& a) {
          return a.starts_with("--week-start");
        }) == args.end()) {
      args.push_back("--week-start=monday");
    }
    const ProgramRun run = Hrreport(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ReportRequest request = Kind(c.kind, c.format);
    request.start = c.start;
    request.end = c.end;
    request.weekStart = c.weekStart;
    request.rounding = c.rounding;
    request.depth = c.depth;
    request.projects = c.projects;
    EXPECT_EQ(run.out, Later(request));
  }
}

TEST_F(HrreportLaterTest, BalanceTakesTheTargetsOfTheSettings) {
  StoreHistory();
  SetClockForTesting({});
  // The settings are written before the first run, so the directory can't be left to Hrreport to
  // make.
  std::filesystem::create_directories(dir_.File("config/chronotallyware"));
  WriteFile(dir_.File("config/chronotallyware/HRLOG.INI"),
            "[Options]\nDailyTarget=8:00\nTargetFriday=6:00\nTargetSaturday=0\n"
            "TargetSunday=0\nWeeklyTarget=38:00\n");
  const ProgramRun run =
      Hrreport({"--type=balance", "--week=2026-W44", "--week-start=monday", "--format=csv"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  ReportRequest request = Kind(ReportKind::kBalance, ReportFormat::kCsv);
  request.start = At(10, 26, 26, 0, 0, 0);
  request.end = At(11, 1, 26, 23, 59, 59);
  // DailyTarget fills Monday to Thursday, Friday has its own 6:00 and the weekend is zero: 4 * 8 +
  // 6 = 38 hours, the same as the weekly target. The request must spell out what the program reads
  // from the file.
  for (int day = 1; day <= 4; ++day) request.targets.day[day] = 8 * 3600;
  request.targets.day[5] = 6 * 3600;
  request.targets.day[0] = request.targets.day[6] = 0;
  request.targets.week = 38 * 3600;
  EXPECT_EQ(run.out, Later(request));
  // The week's line holds worked time, target and balance: 20:32:27 less 38:00:00 is -17:27:33.
  EXPECT_NE(run.out.find("Week 2026-W44,20:32:27,38:00:00,-17:27:33,-17:27:33"), std::string::npos)
      << run.out;
}

// A bad option value is answered with the accepted values and the hint to --help. A bad week gets
// one line of its own: no ISO year has a week 54, and words such as "next" are not taken. The
// database is empty but present, so these refusals are not about a missing file.
TEST_F(HrreportLaterTest, RefusesWhatNamesNothing) {
  Store({});
  const std::string tryHelp = "Try 'hrreport --help' for more information.\n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--round=0"},
       "hrreport: invalid argument '0' for '--round'\nValid arguments are: 1 to 60\n" + tryHelp},
      {{"--round=61"},
       "hrreport: invalid argument '61' for '--round'\nValid arguments are: 1 to 60\n" + tryHelp},
      {{"--round=15m"},
       "hrreport: invalid argument '15m' for '--round'\nValid arguments are: 1 to 60\n" + tryHelp},
      {{"--round-mode=half"},
       "hrreport: invalid argument 'half' for '--round-mode'\nValid arguments are: nearest, up, "
       "down\n" +
           tryHelp},
      {{"--week-start=friday"},
       "hrreport: invalid argument 'friday' for '--week-start'\nValid arguments are: monday, "
       "sunday\n" +
           tryHelp},
      {{"--by=client"},
       "hrreport: invalid argument 'client' for '--by'\nValid arguments are: parent, project\n" +
           tryHelp},
      {{"--depth=0"},
       "hrreport: invalid argument '0' for '--depth'\nValid arguments are: 1 to 99\n" + tryHelp},
      {{"--week=2026-W54"}, "Invalid week: 2026-W54\n"},
      {{"--week=next"}, "Invalid week: next\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const ProgramRun run = Hrreport(c.args);
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.err, c.err);
    // Nothing may reach standard output, since a script could take it for a report.
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace hr::test
