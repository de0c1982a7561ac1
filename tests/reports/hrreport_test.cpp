// The built hrreport run as a program, in an environment of its own: a
// fixed zone, its own home and settings directory, a temporary working
// directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include "support/program.h"
#include "tests/reports/report_fixture.h"

namespace hr::test {
namespace {

// A POSIX rule carries no history, so it applies to the 1994 dates below as well: March 1 is five
// hours behind UTC and July 4 is four.
constexpr const char* kZone = "EST5EDT,M3.2.0,M11.1.0";

// Gives each test its own directories under dir_. The program runs in "cwd", so relative names in
// the arguments are found there, while the tests reach the same files through
// dir_.File("cwd/..."). The database lies one level up, which is why "../test.hrd" names it.
class HrreportTest : public ReportTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.File("home"));
    std::filesystem::create_directories(dir_.File("config/chronotallyware"));
    std::filesystem::create_directories(dir_.File("bin"));
    std::filesystem::create_directories(dir_.File("cwd"));
  }

  std::string SettingsPath() const { return dir_.File("config/chronotallyware/HRLOG.INI"); }

  // Runs the program with the given arguments after its own name. Nothing is added to them, not
  // even --db, so a test can see what happens without a database option. PATH holds only "bin",
  // where a test can place a settings file to be found. In the C locale the clock is the 24-hour
  // one unless --clock says otherwise.
  ProgramRun Hrreport(const std::vector<std::string>& args,
                      std::optional<rlim_t> fileSizeLimit = std::nullopt) {
    ProgramSpec launch;
    launch.path = HRREPORT_PATH;
    launch.cwd = dir_.File("cwd");
    launch.args = {HRREPORT_PATH};
    launch.args.insert(launch.args.end(), args.begin(), args.end());
    launch.env = {"TZ=" + std::string(kZone), "HOME=" + dir_.File("home"),
                "XDG_CONFIG_HOME=" + dir_.File("config"), "PATH=" + dir_.File("bin"), "LC_ALL=C"};
    launch.fileSizeLimit = fileSizeLimit;
    return RunProgram(launch);
  }

  // Both sessions are closed, so their totals don't depend on the present time. Design has 8:30:15
  // on March 1. Support runs from 22:15 to 1:00, 2:45 in all, and crosses midnight, so a range
  // ending on March 2 cuts through it.
  void StoreClosedSessions() {
    Store({In("Design", At(3, 1, 94, 9, 0, 0), "Review \"1\""),
           Out("Design", At(3, 1, 94, 17, 30, 15)), In("Support", At(3, 2, 94, 22, 15, 0), "Phone"),
           Out("Support", At(3, 3, 94, 1, 0, 0))});
  }

  std::string Usage() {
    ProgramRun help = Hrreport({"--help"});
    // An EXPECT, because the fatal ASSERT macros can't be used in a function that returns a value.
    EXPECT_EQ(help.exitCode, 0);
    return help.out;
  }
};

// Asks for the help in its full, short and abbreviated forms, then goes through wrong command
// lines. Each of those must end with 255, name the mistake on standard error and leave standard
// output empty.
TEST_F(HrreportTest, HelpVersionAndUsageErrors) {
  const std::string usage = Usage();
  EXPECT_TRUE(usage.starts_with("Usage: hrreport [OPTION]...\n")) << usage;
  for (const char* option :
       {"--db=FILE", "--type=TYPE", "--format=FORM", "--from=DATE", "--to=DATE", "--clock=12|24",
        "--output=FILE", "-h, --help", "--version", "YYYY-MM-DD"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(Hrreport({"-h"}).out, usage);
  // "--he" is enough, as no other option begins that way. "--f" and "--d" below each fit two
  // options and are refused with both named, so a new option with a shared beginning can change
  // these messages.
  EXPECT_EQ(Hrreport({"--he"}).out, usage);
  ProgramRun version = Hrreport({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "hrreport (Chronotallyware) 1.2\n");
  EXPECT_EQ(version.err, "");

  const std::string tryHelp = "Try 'hrreport --help' for more information.\n";
  // The message leaves out the "hrreport: " in front and the hint line after it, which the loop
  // adds. An unknown option is named without its value, as "--bogus=1" shows, and after "--" even
  // "--db" is an operand.
  const struct Case {
    std::vector<std::string> args;
    std::string message;
  } wrong[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"--bogus=1"}, "unrecognized option '--bogus'"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"--from=03/01/94", "-x"}, "invalid option -- 'x'"},
      {{"--f=03/01/94"}, "option '--f' is ambiguous; possibilities: '--format' '--from'"},
      {{"--d=x"}, "option '--d' is ambiguous; possibilities: '--db' '--depth'"},
      {{"--db"}, "option '--db' requires an argument"},
      {{"--help=yes"}, "option '--help' doesn't allow an argument"},
      {{"--version=2"}, "option '--version' doesn't allow an argument"},
      {{"--type", "weekly"},
       "invalid argument 'weekly' for '--type'\nValid arguments are: summary, daily, detailed, "
       "week, balance"},
      {{"--format", "xml"},
       "invalid argument 'xml' for '--format'\nValid arguments are: text, csv, json, html"},
      {{"--clock", "13"}, "invalid argument '13' for '--clock'\nValid arguments are: 12, 24"},
      {{"report"}, "extra operand 'report'"},
      {{"--", "--db"}, "extra operand '--db'"},
  };
  for (const Case& c : wrong) {
    SCOPED_TRACE(c.args[0]);
    ProgramRun run = Hrreport(c.args);
    // An exit status keeps only the low eight bits, so -1 would arrive here as 255 too.
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.err, "hrreport: " + c.message + "\n" + tryHelp);
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(HrreportTest, OptionsAsGnuToolsTakeThem) {
  StoreClosedSessions();
  // The expected text comes from the writer in process, with its default options, so each spelling
  // has to lead to one and the same request.
  const std::string daily = Report(ReportKind::kDaily, "03/01/94", "03/31/94");
  // Separate or joined values, unambiguous abbreviations, ISO dates, --
  // ending the options, options in any order.
  const std::vector<std::vector<std::string>> spellings = {
      {"--db", DatabasePath(), "--type", "daily", "--from", "03/01/94", "--to", "03/31/94"},
      {"--db=" + DatabasePath(), "--ty=daily", "--fr=1994-03-01", "--to", "1994-03-31"},
      {"--ty", "daily", "--from=1994-03-01", "--to=03/31/94", "--db", DatabasePath(), "--"},
  };
  for (const auto& args : spellings) {
    SCOPED_TRACE(args[1]);
    ProgramRun run = Hrreport(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, daily);
  }
}

// Runs three kinds in two formats with two clocks, twelve combinations, against the writers in
// process. The range ends on March 2 while the Support session lasts until 1:00 on March 3, so
// both sides must also treat a session cut by the range alike.
TEST_F(HrreportTest, SameBytesAsTheWriters) {
  StoreClosedSessions();
  struct Case {
    const char* type;
    ReportKind kind;
  } kinds[] = {{"summary", ReportKind::kSummary},
               {"daily", ReportKind::kDaily},
               {"detailed", ReportKind::kDetailed}};
  for (const Case& c : kinds) {
    for (const char* format : {"text", "csv"}) {
      for (const char* clock : {"12", "24"}) {
        RunOptions options;
        // Wrapped in a string_view because comparing two char pointers with == would compare
        // addresses, not text.
        options.format =
            std::string_view(format) == "csv" ? ReportFormat::kCsv : ReportFormat::kText;
        options.use24Hour = std::string_view(clock) == "24";
        const std::string expected = Report(c.kind, "03/01/94", "03/02/94", options);
        ProgramRun run = Hrreport({"--db", DatabasePath(), "--type", c.type, "--format", format,
                                   "--from", "03/01/94", "--to", "03/02/94", "--clock", clock});
        EXPECT_EQ(run.exitCode, 0) << c.type << " " << format;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, expected) << c.type << " " << format << " " << clock;
      }
    }
  }
}

// Goes from no settings file, through one that names only the database, to one that also sets the
// time format. The first run has no --db and nothing to find, so it must fail before writing any
// heading.
TEST_F(HrreportTest, DefaultsAndSettings) {
  StoreClosedSessions();
  // No settings file anywhere: the messages of the punch tool, with this
  // program's option.
  ProgramRun lost = Hrreport({"--from", "03/01/94"});
  EXPECT_EQ(lost.exitCode, 255);
  EXPECT_EQ(lost.err,
            "Error: Cannot find HRLOG.INI.  Make sure it is your path.  This file is\n"
            "       Normally in your Windows directory.  Alternatively, specify a\n"
            "       database file with the --db option.\n");
  EXPECT_EQ(lost.out, "");

  WriteFile(SettingsPath(), "[Database]\r\nFilename=" + DatabasePath() + "\r\n");
  ProgramRun defaults = Hrreport({});
  EXPECT_EQ(defaults.exitCode, 0) << defaults.err;
  // January 1 of this year to today.
  const std::time_t now = std::time(nullptr);
  // Uses the local date, as the heading does. It can differ from the UTC date in the evening.
  const LocalParts today = ToLocal(static_cast<std::int32_t>(now));
  char heading[64];
  std::snprintf(heading, sizeof heading, "Starting 01/01/%02d, Ending %02d/%02d/%02d",
                today.year % 100, today.month, today.day, today.year % 100);
  // The title is 22 characters and its line end 2, so the heading starts at byte 24. "Starting
  // 01/01/yy, Ending mm/dd/yy" is 34 characters long.
  EXPECT_EQ(defaults.out.substr(0, 24), "Project Summary Report\r\n");
  EXPECT_EQ(defaults.out.substr(24, 34), heading);
  // Projects are listed whatever their dates.
  EXPECT_NE(defaults.out.find("\r\nDesign "), std::string::npos) << defaults.out;

  // The duration format comes from "TimeFormat"; the C locale's clock is the
  // 24-hour one.
  WriteFile(SettingsPath(),
            "[Database]\r\nFilename=" + DatabasePath() + "\r\n[Options]\r\nTimeFormat=2\r\n");
  RunOptions decimal = Decimal(ReportFormat::kCsv);
  // Set by hand because the run below gives no --clock and so takes the locale's.
  decimal.use24Hour = true;
  ProgramRun run =
      Hrreport({"--type=detailed", "--format=csv", "--from=03/01/94", "--to=03/31/94"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, Report(ReportKind::kDetailed, "03/01/94", "03/31/94", decimal));
  // 17:30:15 less 9:00:00 is 30615 seconds, and divided by 3600 that is 8.504, shown as 8.50.
  EXPECT_NE(run.out.find(",17:30:15,8.50,"), std::string::npos) << run.out;
}

// The dates are checked in order: start, end, then the two against each other. Where both are
// wrong, as in the third case, only the start is named. The slash form takes two-digit years, so
// "3/1/1994" is refused although ISO dates have four digits. A signed 32-bit time ends at 03:14:07
// UTC on January 19, 2038, which is still the evening of the 18th in this zone, so 01/19/38 can't
// be an end.
TEST_F(HrreportTest, DateErrors) {
  StoreClosedSessions();
  struct Case {
    std::vector<std::string> dates;
    const char* message;
  } cases[] = {
      {{"--from", "13/01/94"}, "Invalid Start Date\n"},
      {{"--from", "3/1/1994"}, "Invalid Start Date\n"},
      {{"--from", "1/2/00", "--to", "1/32/94"}, "Invalid Start Date\n"},
      // Beyond what a 32-bit punch time holds.
      {{"--from", "01/01/50", "--to", "01/02/50"}, "Invalid Start Date\n"},
      {{"--from", "03/01/94", "--to", "1/32/94"}, "Invalid End Date\n"},
      {{"--from", "01/01/38", "--to", "01/19/38"}, "Invalid End Date\n"},
      {{"--from", "03/02/94", "--to", "03/01/94"}, "End Date is before Start Date!\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--db", DatabasePath()};
    // Inserted after --db, so the database is settled and the dates alone decide the outcome.
    args.insert(args.end(), c.dates.begin(), c.dates.end());
    ProgramRun run = Hrreport(args);
    EXPECT_EQ(run.exitCode, 255) << c.dates[1];
    EXPECT_EQ(run.err, c.message) << c.dates[1];
    EXPECT_EQ(run.out, "") << c.dates[1];
  }
  // Equal dates are one day; a day past the end of its month runs on.
  ProgramRun run = Hrreport({"--db", DatabasePath(), "--from", "02/30/94", "--to", "03/02/94"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // February 1994 has 28 days, so 02/30 runs two days on to 03/02. That equals the end date, and
  // the range is accepted as a single day.
  EXPECT_NE(run.out.find("Starting 03/02/94, Ending 03/02/94\r\n"), std::string::npos) << run.out;
}

TEST_F(HrreportTest, OutputFile) {
  StoreClosedSessions();
  const std::string report = dir_.File("cwd/week.csv");
  // Longer than the report to come, so without truncation a tail of x's would remain behind it and
  // the comparison would fail.
  WriteFile(report, std::string(5000, 'x'));  // emptied, not appended to
  ProgramRun run = Hrreport({"--db", DatabasePath(), "--format", "csv", "--from", "03/01/94",
                             "--to", "03/02/94", "--output", "week.csv"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadFile(report), Report(ReportKind::kSummary, "03/01/94", "03/02/94", Csv()));

  ProgramRun missingDirectory = Hrreport({"--db", DatabasePath(), "--output", "no/such/dir/r.txt"});
  EXPECT_EQ(missingDirectory.exitCode, 255);
  EXPECT_EQ(missingDirectory.err, "Error creating file.\n");

  // An empty value is still a value, so this is not the "requires an argument" error but a message
  // about the file name.
  ProgramRun empty = Hrreport({"--db", DatabasePath(), "--output="});
  EXPECT_EQ(empty.exitCode, 255);
  EXPECT_EQ(empty.err, "You must specify a report file name.\n");

  // Opening /dev/full succeeds and writes to it fail for lack of space. The error therefore shows
  // only when the bytes are really written out, which a check of the opening alone, or of buffered
  // output, would miss.
  ProgramRun full = Hrreport({"--db", DatabasePath(), "--output", "/dev/full"});
  EXPECT_EQ(full.exitCode, 255);
  EXPECT_EQ(full.err, "Error writing report file.\n");

  // Under a file-size limit the write fails and says so; the limit's signal
  // must not end the program.
  ProgramRun limited =
      Hrreport({"--db", DatabasePath(), "--type", "detailed", "--output", "big.txt"},
               /*fileSizeLimit=*/10);
  // By default the signal for exceeding the limit ends a process. Only when it is ignored or
  // handled does the write return an error that can be reported with this exit code.
  EXPECT_EQ(limited.exitCode, 255);
  EXPECT_EQ(limited.err, "Error writing report file.\n");
}

// The files the program itself uses must survive being named as --output, whatever the spelling.
// Each case compares the contents afterwards as well as the message, since an output opened with
// truncation would already have destroyed them.
TEST_F(HrreportTest, RefusesToWriteOverTheFilesItKeeps) {
  StoreClosedSessions();
  const std::string before = ReadFile(DatabasePath());
  std::filesystem::create_symlink(DatabasePath(), dir_.File("cwd/link.hrd"));
  // A hard link has no target to resolve, so comparing resolved paths would not recognise it. The
  // file itself has to be compared, for example by device and inode.
  std::filesystem::create_hard_link(DatabasePath(), dir_.File("cwd/hard.hrd"));
  for (const std::string& output :
       {DatabasePath(), std::string("../test.hrd"), std::string("./../cwd/../test.hrd"),
        std::string("link.hrd"), std::string("hard.hrd")}) {
    ProgramRun run = Hrreport({"--db", DatabasePath(), "--output", output});
    EXPECT_EQ(run.exitCode, 255) << output;
    EXPECT_EQ(run.err, "Error creating file.\n") << output;
    EXPECT_EQ(ReadFile(DatabasePath()), before) << output;
  }
  // A database that does not exist yet is not created by a report over it.
  ProgramRun run = Hrreport({"--db", "new.hrd", "--output", "new.hrd"});
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(run.err, "Error creating file.\n");
  EXPECT_FALSE(FileExists(dir_.File("cwd/new.hrd")));

  // Nor over the settings file, the one found on the way or the project list
  // it names.
  const std::string projects = dir_.File("projects.hrp");
  const std::string settings = "[Database]\r\nFilename=" + DatabasePath() +
                               "\r\n[Project List]\r\nFilename=" + projects + "\r\n";
  WriteFile(SettingsPath(), settings);
  WriteFile(dir_.File("cwd/hrlog.ini"), settings);
  WriteFile(projects, "list");
  for (const std::string& output : {SettingsPath(), std::string("hrlog.ini"), projects}) {
    // No --db here: the database and the project list are both known only through the settings
    // file, so that has to be read before the output is opened.
    ProgramRun kept = Hrreport({"--output", output});
    EXPECT_EQ(kept.exitCode, 255) << output;
    EXPECT_EQ(kept.err, "Error creating file.\n") << output;
  }
  EXPECT_EQ(ReadFile(SettingsPath()), settings);
  EXPECT_EQ(ReadFile(dir_.File("cwd/hrlog.ini")), settings);
  EXPECT_EQ(ReadFile(projects), "list");

  // Nor over the deleted-data file of the database, nor, with the database
  // given on the command line, over the settings file of the current folder.
  WriteFile(dir_.File("test.BAK"), "deleted");
  // The .BAK name is derived from the database's own, test.hrd to test.BAK. The first case gets
  // the database from the settings, the other two from the command line, and the protection must
  // hold either way.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--output", "../test.BAK"},
        std::vector<std::string>{"--db", DatabasePath(), "--output", dir_.File("test.BAK")},
        std::vector<std::string>{"--db", DatabasePath(), "--output", "hrlog.ini"}}) {
    ProgramRun kept = Hrreport(args);
    EXPECT_EQ(kept.exitCode, 255) << args.back();
    EXPECT_EQ(kept.err, "Error creating file.\n") << args.back();
  }
  EXPECT_EQ(ReadFile(dir_.File("test.BAK")), "deleted");
  EXPECT_EQ(ReadFile(dir_.File("cwd/hrlog.ini")), settings);
}

// The output is opened and its heading written before the database turns out to be unreadable. The
// file therefore keeps the heading and the exit code reports the failure. Reading must not create
// the missing database.
TEST_F(HrreportTest, UnreadableDatabaseLeavesTheHeadingLines) {
  ProgramRun run = Hrreport({"--db", "missing.hrd", "--type", "daily", "--from", "03/01/94", "--to",
                             "03/31/94", "--output", "r.txt"});
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(run.err, "Error reading database file.\n");
  EXPECT_EQ(ReadFile(dir_.File("cwd/r.txt")),
            Report(ReportKind::kDaily, "03/01/94", "03/31/94", {}, false));
  EXPECT_FALSE(FileExists(dir_.File("cwd/missing.hrd")));

  // The same holds on standard output: the column line is there, with the error kept apart on
  // standard error.
  ProgramRun toStdout = Hrreport({"--db", "missing.hrd", "--format", "csv", "--type", "detailed"});
  EXPECT_EQ(toStdout.exitCode, 255);
  EXPECT_EQ(toStdout.out, "Project Name,In/Out,Date,Time,Total Time,Comment\r\n");
  EXPECT_EQ(toStdout.err, "Error reading database file.\n");
}

TEST_F(HrreportTest, JsonSessionsParseAndMatchTheDetailedReport) {
  // Quotes, backslashes, control characters, Windows-1252 bytes (0x81 among
  // them, which that code leaves unassigned) and UTF-8 in names and comments;
  // a session in summer time, a stray punch out, two punch ins in a row and
  // a session still open.
  Store({In("Say \"hi\"", At(3, 1, 94, 9, 0, 0), "back\\slash \"q\""),
         Out("Say \"hi\"", At(3, 1, 94, 17, 30, 15)),
         In("tab\there\x01\x1f", At(3, 2, 94, 8, 0, 0), "line\r\nbreak\x7f"),
         Out("tab\there\x01\x1f", At(3, 2, 94, 9, 0, 0)), Out("stray", At(3, 2, 94, 10, 0, 0)),
         In("Caf\xe9 \x80\x81\x9d", At(7, 4, 94, 10, 0, 0), "na\xefve"),
         In("Caf\xc3\xa9", At(7, 4, 94, 11, 0, 0), "\xe2\x82\xac ok"),
         Out("other", At(7, 4, 94, 12, 0, 0)), In("Open", At(7, 5, 94, 8, 0, 0), "still")});
  const std::vector<std::string> range = {"--db",       DatabasePath(),      "--type=detailed",
                                          "--clock=24", "--from=1994-01-01", "--to=1994-12-31"};
  // Both forms are made from the same range and clock, so the checking script can hold the
  // sessions of one against the rows of the other.
  std::vector<std::string> json = range, csv = range;
  json.insert(json.end(), {"--format=json", "--output=sessions.json"});
  csv.insert(csv.end(), {"--format=csv", "--output=detailed.csv"});
  ProgramRun jsonRun = Hrreport(json), csvRun = Hrreport(csv);
  ASSERT_EQ(jsonRun.exitCode, 0) << jsonRun.err;
  ASSERT_EQ(csvRun.exitCode, 0) << csvRun.err;

  const std::string text = ReadFile(dir_.File("cwd/sessions.json"));
  // The offset belongs to each time rather than to the report: -05:00 in March and -04:00 in July.
  // The only punch at noon on July 4 is the punch out of "other", so it supplies an end although
  // no punch in has that name.
  EXPECT_NE(text.find("\"start\": \"1994-03-01T09:00:00-05:00\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"end\": \"1994-07-04T12:00:00-04:00\""), std::string::npos) << text;
  // Windows-1252 bytes come out as UTF-8: E9 becomes C3 A9 and 80 the euro sign, E2 82 AC. The
  // unassigned 81 and 9D become the control characters with the same numbers, C2 81 and C2 9D, so
  // no byte is dropped.
  EXPECT_NE(text.find("\"project\": \"Caf\xc3\xa9 \xe2\x82\xac\xc2\x81\xc2\x9d\""),
            std::string::npos)
      << text;
  // The paths are put in single quotes because std::system hands the line to a shell.
  const std::string command = std::string(PYTHON3_PATH) + " " + JSON_CHECK_PATH + " '" +
                              dir_.File("cwd/sessions.json") + "' '" +
                              dir_.File("cwd/detailed.csv") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << text;

  // An unreadable database writes no half array.
  ProgramRun missing = Hrreport({"--db", "missing.hrd", "--type=detailed", "--format=json"});
  EXPECT_EQ(missing.exitCode, 255);
  // Unlike the text and CSV forms, which keep their heading, JSON writes nothing at all here,
  // since an opening bracket alone would not parse.
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "Error reading database file.\n");
}

TEST_F(HrreportTest, JsonSummariesParseAndMatchTheirCsvForms) {
  // A session over midnight, one in summer time, a name in Windows-1252
  // and one still open.
  Store({In("Design", At(3, 1, 94, 9, 0, 0)), Out("Design", At(3, 1, 94, 17, 30, 15)),
         In("Caf\xe9", At(3, 2, 94, 22, 15, 0)), Out("Caf\xe9", At(3, 3, 94, 1, 0, 0)),
         In("Design", At(7, 4, 94, 10, 0, 0)), Out("Design", At(7, 4, 94, 12, 0, 0)),
         In("Open", At(7, 5, 94, 8, 0, 0))});
  const std::vector<std::string> range = {"--db", DatabasePath(), "--from=1994-01-01",
                                          "--to=1994-07-05"};
  // The order matters twice. The loop takes the type from the first or second half and the format
  // from odd or even positions, and the checking script receives the files in this order.
  const char* const files[] = {"summary.json", "summary.csv", "daily.json", "daily.csv"};
  for (int i = 0; i < 4; ++i) {
    std::vector<std::string> args = range;
    args.push_back(i < 2 ? "--type=summary" : "--type=daily");
    args.push_back(i % 2 ? "--format=csv" : "--format=json");
    args.push_back(std::string("--output=") + files[i]);
    ProgramRun run = Hrreport(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  const std::string summary = ReadFile(dir_.File("cwd/summary.json"));
  EXPECT_NE(summary.find("\"project\": \"Caf\xc3\xa9\""), std::string::npos) << summary;
  // The range starts at local midnight with the offset of January, even though later sessions in
  // it fall in summer time.
  EXPECT_NE(summary.find("\"start\": \"1994-01-01T00:00:00-05:00\""), std::string::npos) << summary;
  std::string command = std::string(PYTHON3_PATH) + " " + JSON_TOTALS_CHECK_PATH;
  for (const char* file : files) command += " '" + dir_.File(std::string("cwd/") + file) + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << summary << ReadFile(dir_.File("cwd/daily.json"));
}

// Damages one record in the middle of the database and expects the reports to go on with what
// follows it, to say how many bytes were lost, and to keep a single copy of the damaged file
// however often they run.
TEST_F(HrreportTest, SkippedBytesAreSaidOnceACopyIsKept) {
  StoreClosedSessions();
  {
    TimeDatabase db;
    db.SetFileName(DatabasePath());
    // Appended in a separate step, so this record lies outside the first batch and can still be
    // read once that batch is damaged. Finding "Later" in a report shows that reading went on past
    // the damage.
    ASSERT_TRUE(db.AppendRecord(In("Later", At(3, 4, 94, 9, 0, 0)), false));
  }
  // The second record's tag: the rest of the first batch is unreadable.
  std::string bytes = ReadFile(DatabasePath());
  // The length is given so that exactly these two bytes are sought. Clearing the second turns 01
  // 80 into 01 00, which no longer reads as the same tag, while the file keeps its size.
  const std::size_t second = bytes.find(std::string("\x01\x80", 2));
  ASSERT_NE(second, std::string::npos);
  bytes[second + 1] = 0;
  WriteFile(DatabasePath(), bytes);
  // Loads the damaged file in process to learn how many bytes are skipped, so the expected message
  // doesn't depend on a number written here. It must be above zero, or the runs below would have
  // nothing to report.
  TimeDatabase probe;
  probe.SetFileName(DatabasePath());
  ASSERT_TRUE(probe.LoadRecords());
  const std::uint64_t skipped = probe.LastLoad().skippedBytes;
  ASSERT_GT(skipped, 0u);
  // The message gives the resolved path, so the expected name is resolved as well. Otherwise a
  // temporary directory reached through a symbolic link would make them differ.
  const std::string copy = std::filesystem::canonical(DatabasePath()).string() + ".backup-1";
  const std::string line = std::to_string(skipped) +
                           " bytes of the database could not be read; a copy is kept as " + copy +
                           "\n";
  for (const char* type : {"--type=summary", "--type=daily", "--type=detailed"}) {
    SCOPED_TRACE(type);
    ProgramRun run = Hrreport({"--db", DatabasePath(), type, "--from=1994-03-01", "--to=1994-03-31"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, line);
    EXPECT_NE(run.out.find("Later"), std::string::npos) << run.out;
  }
  {
    // Over several files only the damaged one is named.
    TimeDatabase other;
    other.SetFileName(dir_.File("other.hrd"));
    ASSERT_TRUE(other.AppendRecord(In("Elsewhere", At(3, 5, 94, 9, 0, 0)), true));
  }
  for (const char* type : {"--type=summary", "--type=daily", "--type=detailed"}) {
    SCOPED_TRACE(type);
    // With --db given twice, both databases go into one report, so records of each must appear.
    // The line on standard error stays exactly as before: the sound file adds nothing to it.
    ProgramRun run = Hrreport({"--db", dir_.File("other.hrd"), "--db", DatabasePath(), type,
                               "--from=1994-03-01", "--to=1994-03-31"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, line);
    EXPECT_NE(run.out.find("Later"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Elsewhere"), std::string::npos) << run.out;
  }
  // Each run names the one copy, which holds the file as it is.
  EXPECT_EQ(ReadFile(copy), bytes);
  // Six runs have met the same damage by now. A second copy would mean that the existing one was
  // not recognised as holding the same bytes.
  EXPECT_FALSE(FileExists(std::filesystem::canonical(DatabasePath()).string() + ".backup-2"));
}

// Opening a FIFO normally waits for the other end, so a program that simply opened one as its
// database or settings would hang. Those must be refused at once, while a FIFO chosen as the
// output must work. One FIFO is moved from place to place by renaming.
TEST_F(HrreportTest, FifosAreRefusedExceptAsTheChosenOutput) {
  StoreClosedSessions();
  const std::string fifo = dir_.File("cwd/fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  ProgramRun database = Hrreport({"--db", "fifo", "--output", "r.txt"});
  EXPECT_EQ(database.exitCode, 255);
  EXPECT_EQ(database.err, "Error reading database file.\n");

  // "bin" is the only directory on PATH, so the settings file is found there. Without --db the
  // database's name has to come from it, and being unable to read it is therefore an error.
  std::filesystem::rename(fifo, dir_.File("bin/hrlog.ini"));
  ProgramRun settings = Hrreport({});
  EXPECT_EQ(settings.exitCode, 255);
  EXPECT_EQ(settings.err, "Error: Cannot open " + dir_.File("bin/hrlog.ini") + "\n");

  // In the settings directory it holds only the time format: defaults then.
  std::filesystem::rename(dir_.File("bin/hrlog.ini"), SettingsPath());
  ProgramRun options =
      Hrreport({"--db", DatabasePath(), "--from", "03/01/94", "--to", "03/02/94", "--clock", "12"});
  EXPECT_EQ(options.exitCode, 0) << options.err;
  EXPECT_EQ(options.out, Report(ReportKind::kSummary, "03/01/94", "03/02/94"));

  // Named as the output, writing into it is the point.
  std::filesystem::rename(SettingsPath(), fifo);
  std::string piped;
  std::thread reader([&] { piped = ReadFile(fifo); });
  ProgramRun output = Hrreport({"--db", DatabasePath(), "--from", "03/01/94", "--to", "03/02/94",
                                "--clock", "12", "--output", "fifo"});
  // Should the program have failed before opening it, the reader still ends.
  if (const int release = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); release >= 0) {
    ::close(release);
  }
  // The reader has to be started before the program, whose opening for writing waits for it, and
  // "piped" may be looked at only after this join. If the reader is already done, the nonblocking
  // open above simply fails and there is nothing to release.
  reader.join();
  EXPECT_EQ(output.exitCode, 0) << output.err;
  EXPECT_EQ(piped, Report(ReportKind::kSummary, "03/01/94", "03/02/94"));
}

}  // namespace
}  // namespace hr::test
