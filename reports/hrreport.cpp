/*
 * Runs the hrreport command: it parses the options, settles the date range and the databases,
 * opens the output and has the report written. RunHrreport keeps a strict order. Help, version and
 * the project list end the run before dates or databases are looked at, and the paths an output
 * file must not overwrite are gathered before that file is opened, since opening empties it. A
 * failure leaves a message on the error stream and gives the status 255.
 */
#include "reports/hrreport.h"

#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "database/archive.h"
#include "database/clock.h"
#include "database/deletion.h"
#include "database/time_database.h"
#include "platform/gnu_options.h"
#include "platform/locale_clock.h"
#include "platform/settings_file.h"
#include "platform/settings_lookup.h"
#include "platform/stored_text.h"
#include "platform/unique_fd.h"
#include "projects/project.h"
#include "projects/project_list_file.h"
#include "reports/calendar.h"
#include "reports/report_output.h"
#include "reports/report_request.h"
#include "reports/rounding.h"
#include "reports/targets.h"

namespace hr {

namespace {

// The one status for every kind of failure, as the usage text promises; what went wrong is told
// only by the message.
constexpr int kFailure = 255;

constexpr const char* kUsage =
    "Usage: hrreport [OPTION]...\n"
    "Writes a report of the punch history to standard output or a file.\n"
    "\n"
    "      --db=FILE        the database; default: the one named in HRLOG.INI;\n"
    "                       a folder stands for its .hrd files; repeated, or with\n"
    "                       FILEs after the options, one report over them all\n"
    "      --type=TYPE      summary (time per project), daily (per day and\n"
    "                       project), detailed (every punch), week (a timesheet\n"
    "                       per week) or balance (against the target hours);\n"
    "                       default: summary\n"
    "      --format=FORM    text, csv, json or html (a page with charts);\n"
    "                       default: text\n"
    "      --from=DATE      the starting date; default: January 1 of this year\n"
    "      --to=DATE        the ending date; default: today\n"
    "      --week=WEEK      the range is one week: 2026-W45 (ISO), this or last\n"
    "      --week-start=DAY monday or sunday; default: the locale's\n"
    "      --round=MINUTES  rounds each project's time per day to 1 to 60\n"
    "                       minutes; every total is the sum of the rounded times\n"
    "      --round-mode=M   nearest (a half up), up or down; default: nearest\n"
    "      --by=LEVEL       parent (sub-projects counted with their parent) or\n"
    "                       project (full names); default: project\n"
    "      --depth=N        names cut to their first N parts between '/'\n"
    "      --project=NAME   only this project, its sub-projects, or the names\n"
    "                       matching a pattern with * and ?; repeatable\n"
    "      --clock=12|24    times of day in the detailed report; default: the\n"
    "                       locale's\n"
    "      --output=FILE    the report file; default: standard output\n"
    "      --list-projects  prints the names in the current project list, one a\n"
    "                       line (for shell completion), and ends\n"
    "  -h, --help           shows this help and ends\n"
    "      --version        shows the version and ends\n"
    "\n"
    "DATE is MM/DD/YY or YYYY-MM-DD; both days count whole. Options may be\n"
    "abbreviated while they stay unambiguous; -- ends the options.\n"
    "Exit status: 0 when the report was written, 255 otherwise.\n";

// Values of the options without a short form lie above every character.
enum OptionId {
  kDb = 256,
  kType,
  kFormat,
  kFrom,
  kTo,
  kClock,
  kOutput,
  kVersion,
  kListProjects,
  kWeek,
  kWeekStart,
  kRound,
  kRoundMode,
  kBy,
  kDepth,
  kProject,
};

// getopt_long returns the last field of the matching row, because the third is null, and stops at
// the row of zeros. A new option needs a row here, an OptionId, a case in Parse and its lines in
// kUsage.
constexpr struct option kLongOptions[] = {
    {"db", required_argument, nullptr, kDb},
    {"type", required_argument, nullptr, kType},
    {"format", required_argument, nullptr, kFormat},
    {"from", required_argument, nullptr, kFrom},
    {"to", required_argument, nullptr, kTo},
    {"clock", required_argument, nullptr, kClock},
    {"output", required_argument, nullptr, kOutput},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"list-projects", no_argument, nullptr, kListProjects},
    {"week", required_argument, nullptr, kWeek},
    {"week-start", required_argument, nullptr, kWeekStart},
    {"round", required_argument, nullptr, kRound},
    {"round-mode", required_argument, nullptr, kRoundMode},
    {"by", required_argument, nullptr, kBy},
    {"depth", required_argument, nullptr, kDepth},
    {"project", required_argument, nullptr, kProject},
    {nullptr, 0, nullptr, 0},
};
// The leading ':' makes a missing argument ':' rather than '?'.
constexpr const char* kShortOptions = ":h";

struct Options {
  std::vector<std::string> db;
  ReportKind kind = ReportKind::kSummary;
  ReportFormat format = ReportFormat::kText;
  // Empty while the option was not given, so that a default can be filled in later and an empty
  // text that was typed is still told apart from none.
  std::optional<std::string> from;
  std::optional<std::string> to;
  std::optional<bool> use24Hour;
  std::optional<std::string> output;
  bool help = false;
  bool version = false;
  bool listProjects = false;
  std::optional<std::string> week;
  std::optional<int> weekStart;
  Rounding rounding;
  // 0 keeps full names. Both --by and --depth set it and the later one counts: --depth=2
  // --by=parent ends as 1.
  int depth = 0;
  std::vector<std::string> projects;
};

// A whole number from `low` to `high`, as typed; nothing else.
std::optional<int> NumberIn(std::string_view text, int low, int high) {
  // Three digits at most keep the value under 1000, so it cannot overflow. Leading zeros pass, 007
  // as 7, while a sign, a space or an empty text is refused.
  if (text.empty() || text.size() > 3) return {};
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return {};
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return {};
  return value;
}

// hrreport's options into Options.
class OptionParser : public platform::GnuOptions {
 public:
  OptionParser(const std::vector<std::string>& args, std::ostream& err)
      : GnuOptions("hrreport", args, kLongOptions, kDb, err) {}

  // False after a message on `err`.
  bool Parse(Options& options) {
    // An int, since it must hold -1 for the end of the options and ids from 256 up, which a char
    // could not.
    int c;
    while ((c = Next(kShortOptions)) != -1) {
      switch (c) {
        case kDb:
          options.db.push_back(optarg);
          break;
        case kType:
          // The words and the values match by position, so both lists must be changed together and
          // keep the same order.
          if (!Choose(optarg, "--type", {"summary", "daily", "detailed", "week", "balance"},
                      options.kind,
                      {ReportKind::kSummary, ReportKind::kDaily, ReportKind::kDetailed,
                       ReportKind::kWeek, ReportKind::kBalance})) {
            return false;
          }
          break;
        case kFormat:
          if (!Choose(optarg, "--format", {"text", "csv", "json", "html"}, options.format,
                      {ReportFormat::kText, ReportFormat::kCsv, ReportFormat::kJson,
                       ReportFormat::kHtml})) {
            return false;
          }
          break;
        case kFrom:
          options.from = optarg;
          break;
        case kTo:
          options.to = optarg;
          break;
        case kClock: {
          // Read into a plain bool first, and the optional is set only when the word was valid;
          // without --clock it stays empty and the locale decides.
          bool use24Hour = false;
          if (!Choose(optarg, "--clock", {"12", "24"}, use24Hour, {false, true})) return false;
          options.use24Hour = use24Hour;
          break;
        }
        case kOutput:
          options.output = optarg;
          break;
        case 'h':
          options.help = true;
          break;
        case kVersion:
          options.version = true;
          break;
        case kListProjects:
          options.listProjects = true;
          break;
        case kWeek:
          options.week = optarg;
          break;
        case kWeekStart: {
          // Monday is 1 and Sunday 0, the same numbers that request.weekStart carries to the week
          // calculations.
          int day = 1;
          if (!Choose(optarg, "--week-start", {"monday", "sunday"}, day, {1, 0})) return false;
          options.weekStart = day;
          break;
        }
        case kRound: {
          const std::optional<int> minutes = NumberIn(optarg, 1, 60);
          if (!minutes) {
            return Refuse("invalid argument '" + std::string(optarg) +
                          "' for '--round'\nValid arguments are: 1 to 60");
          }
          options.rounding.minutes = *minutes;
          break;
        }
        case kRoundMode:
          if (!Choose(optarg, "--round-mode", {"nearest", "up", "down"}, options.rounding.mode,
                      {RoundMode::kNearest, RoundMode::kUp, RoundMode::kDown})) {
            return false;
          }
          break;
        case kBy:
          if (!Choose(optarg, "--by", {"parent", "project"}, options.depth, {1, 0})) return false;
          break;
        case kDepth: {
          const std::optional<int> depth = NumberIn(optarg, 1, 99);
          if (!depth) {
            return Refuse("invalid argument '" + std::string(optarg) +
                          "' for '--depth'\nValid arguments are: 1 to 99");
          }
          options.depth = *depth;
          break;
        }
        case kProject:
          options.projects.push_back(optarg);
          break;
        case ':':
          return Refuse(MissingArgument());
        default:
          return Refuse(UnknownOption());
      }
    }
    // More databases after --db, as a shell glob names them.
    const std::vector<std::string> more = Operands();
    // Operands count only next to --db: "--db=a.hrd b.hrd c.hrd" reads three databases in that
    // order, while b.hrd alone is refused rather than silently ignored.
    if (!more.empty() && options.db.empty()) return Refuse("extra operand '" + more.front() + "'");
    options.db.insert(options.db.end(), more.begin(), more.end());
    return true;
  }
};

// The names in the project list the settings name, in stored order; only
// read, never converted or written. Nothing when it is missing or not a
// list of the present form.
void ListProjects(const SettingsFile& settings, std::ostream& out) {
  const std::string name =
      settings.ReadText(kProjectListSection, kProjectListKey, kDefaultProjectList);
  UniqueFd fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  // A list that cannot be opened prints no names and no message, and the run still ends with
  // status 0, which suits shell completion.
  if (!fd.Valid()) return;
  archive::FdSource source(fd.Get());
  archive::ArchiveReader in(source);
  char signature[kProjectListSignature.size()];
  // The signature is checked before any object is loaded, so a file of another form is not parsed
  // as a list. A file shorter than the signature fails the read and ends here too.
  if (!in.Raw(signature, sizeof signature) ||
      std::string_view(signature, sizeof signature) != kProjectListSignature) {
    return;
  }
  std::vector<std::unique_ptr<Project>> projects;
  if (!ListofProj::LoadObject(in, projects)) return;
  for (const auto& project : projects) {
    // The listing ends at the first null entry, even if further entries follow it.
    if (!project) break;
    out << TextAsUtf8(project->name) << '\n';
  }
}

// A database file, or a folder's .hrd files (any letter case) in name
// order, leaving out a sync tool's conflict copies: those are taken back
// in with hrdb merge, never counted twice. False for an empty folder.
bool AddDatabases(const std::string& name, std::vector<std::string>& names) {
  std::error_code error;
  // A path that does not exist is no directory either, so it is taken as a file name and left for
  // the report's reading to deal with.
  if (!std::filesystem::is_directory(name, error)) {
    names.push_back(name);
    return true;
  }
  std::vector<std::string> found;
  // A folder that cannot be opened gives an iterator already at its end, so it is answered like an
  // empty one, with false.
  for (const auto& entry : std::filesystem::directory_iterator(name, error)) {
    const std::string file = entry.path().filename().string();
    std::string extension = entry.path().extension().string();
    // tolower is undefined for negative values other than EOF, which a plain char of a non-ASCII
    // name can have, hence the step through unsigned char.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!entry.is_regular_file(error) || extension != ".hrd" ||
        file.find(".sync-conflict-") != std::string::npos ||
        file.find("conflicted copy") != std::string::npos) {
      continue;
    }
    found.push_back(entry.path().string());
  }
  // Directory order is unspecified; sorting makes the order of the databases the same on every
  // run. Only this folder's files are sorted, and names given earlier stay in front.
  std::sort(found.begin(), found.end());
  names.insert(names.end(), found.begin(), found.end());
  return !found.empty();
}

// The names without a second name of a file already named (a link, a file
// also in a named folder), so that no session counts twice.
std::vector<std::string> OnceEach(const std::vector<std::string>& names) {
  std::vector<std::string> once;
  std::vector<std::pair<dev_t, ino_t>> seen;
  for (const std::string& name : names) {
    struct stat st;
    // A name that cannot be looked up is kept, so a missing database is not dropped from the
    // report without a word.
    if (::stat(name.c_str(), &st) == 0) {
      // Device and inode together identify a file whatever path leads to it. Given a.hrd, a link
      // to it and b.hrd, the result is a.hrd and b.hrd, the first name of each file staying.
      const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
      if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
      seen.push_back(id);
    }
    once.push_back(name);
  }
  return once;
}

int Fail(std::ostream& err, std::string_view message) {
  err << message << '\n';
  return kFailure;
}

// The first day of the week --week names: an ISO week, this one or the
// last; nothing for any other text.
std::optional<std::int64_t> FirstDayOfWeek(std::string_view text, int weekStart) {
  const std::int64_t today = LocalDayOf(Now());
  if (text == "this") return WeekStartOf(today, weekStart);
  // Seven is taken from a day number, not from a time in seconds, so a change to or from summer
  // time in between does not shift the date.
  if (text == "last") return WeekStartOf(today, weekStart) - 7;
  const std::optional<std::int64_t> monday = ParseIsoWeek(text);
  if (!monday) return {};
  // An ISO week starts on Monday, but the report's week may start on Sunday. 2026-W45 has its
  // Monday on November 2, so with Sunday weeks the range starts on November 1.
  return WeekStartOf(*monday, weekStart);
}

}  // namespace

// The report, help, version or project names go to `out`, or the report to the file of --output;
// messages go to `err`. The result is the exit status, 0 or kFailure.
int RunHrreport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  OptionParser parser(args, err);
  // The parser has already written its message, so nothing is added here.
  if (!parser.Parse(options)) return kFailure;
  if (options.help) {
    out << kUsage;
    // Flushed before the status is chosen, so that help written to a closed pipe does not count as
    // a success.
    return out.flush() ? 0 : kFailure;
  }
  if (options.version) {
    out << "hrreport (Chronotallyware) " HR_VERSION "\n";
    return out.flush() ? 0 : kFailure;
  }
  if (options.listProjects) {
    ListProjects(SettingsFile(), out);
    return out.flush() ? 0 : kFailure;
  }
  ReportRequest request;
  request.kind = options.kind;
  request.format = options.format;
  request.rounding = options.rounding;
  request.depth = options.depth;
  request.projects = options.projects;
  // Set before --week is worked out below, which needs to know on which day a week starts.
  request.weekStart = options.weekStart.value_or(LocaleWeekStart());
  std::string firstDate = options.from.value_or(DefaultStartDateText());
  std::string lastDate = options.to.value_or(DefaultEndDateText());
  // --week replaces both dates, even when --from or --to was given as well. The last date is the
  // first plus 6 because both days count whole: November 2 to November 8 makes seven days.
  if (options.week) {
    const std::optional<std::int64_t> first = FirstDayOfWeek(*options.week, request.weekStart);
    if (!first) return Fail(err, "Invalid week: " + *options.week);
    firstDate = IsoDateText(*first);
    lastDate = IsoDateText(*first + 6);
  }
  // The dates of --week pass through the same check as typed ones, which is why they were turned
  // into ISO text above.
  const ReportDateError dateError =
      SetReportDates(firstDate, lastDate, request, DateForms::kTypedOrIso);
  if (dateError != ReportDateError::kNone) return Fail(err, ReportDateErrorText(dateError));

  const SettingsFile settings;
  // The files this run reads or depends on, which --output must not name: the settings, the
  // databases with the file DeletedDataFileName gives for each, and the project list. A new input
  // file belongs in here too.
  std::vector<std::string> kept = {settings.Path()};
  std::vector<std::string> databaseNames;
  platform::DatabaseLookup found;
  std::string errorText;
  // The search reads every folder of PATH: only when it names the database,
  // or when the settings file it finds (in the current folder first) must
  // be kept from an output file.
  bool foundDatabase = false;
  if (options.db.empty() || options.output) {
    // With --db a failed search does not end the run, as only the settings path is wanted from it;
    // errorText is printed only when the database itself had to be found.
    foundDatabase = platform::LookUpDatabase(found, errorText, "--db");
    kept.push_back(found.iniPath);
  }
  if (!options.db.empty()) {
    for (const std::string& name : options.db) {
      if (!AddDatabases(name, databaseNames)) return Fail(err, "Error reading database file.");
    }
    // Done after all names are expanded, since a file may be named directly and also lie in a
    // named folder.
    databaseNames = OnceEach(databaseNames);
  } else {
    if (!foundDatabase) {
      err << errorText;
      return kFailure;
    }
    databaseNames.push_back(found.databaseName);
  }
  for (const std::string& name : databaseNames) {
    kept.push_back(name);
    if (!name.empty()) kept.push_back(DeletedDataFileName(name));
  }
  kept.push_back(settings.ReadText(kProjectListSection, kProjectListKey, kDefaultProjectList));

  std::ofstream file;
  // Points at the caller's stream or at `file`, which is declared first and so outlives its use.
  std::ostream* to = &out;
  if (options.output) {
    request.outputPath = *options.output;
    if (request.outputPath.empty()) return Fail(err, "You must specify a report file name.");
    // Checked before the open below, because trunc empties an existing file at once: an output
    // path that leads to a database must be refused while its data is still there.
    for (const std::string& path : kept) {
      if (ReachesFile(request.outputPath, path)) return Fail(err, "Error creating file.");
    }
    file.open(request.outputPath, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!file) return Fail(err, "Error creating file.");
    to = &file;
  }

  // A report only reads the database: no Open(), which would create a
  // missing file.
  TimeDatabase database;
  // There is at least one name here: AddDatabases fails when it adds none, OnceEach keeps the
  // first name of each file, and the other branch adds the one found.
  database.SetFileName(databaseNames.front());
  request.durationFormat = DurationFormatFromSetting(settings.ReadInt("Options", "TimeFormat", 0));
  request.targets = ReadTargets(settings);
  request.use24Hour = options.use24Hour.value_or(platform::LocaleUses24Hour());
  // One count for a single database. For several, the whole vector is handed over, and the loop
  // below stops at the shorter of counts and names, so its size need not match.
  std::vector<std::uint64_t> skipped(1, 0);
  const ReportResult result = databaseNames.size() == 1
                                  ? WriteReportFromDatabase(request, database, *to, &skipped[0])
                                  : WriteReportFromDatabases(request, databaseNames, *to, &skipped);
  // What damage hid is said, as the main program says it, for each file.
  for (std::size_t i = 0; i < skipped.size() && i < databaseNames.size(); ++i) {
    if (skipped[i] > 0) err << KeptCopyText(databaseNames[i], skipped[i]) << '\n';
  }
  // Buffered bytes may reach the disk only now, and closing can fail as well, so the stream's
  // state is read after both.
  to->flush();
  if (file.is_open()) file.close();
  // A full disk or a closed pipe must not pass for a finished report.
  const bool failedWrite = options.output ? file.fail() : out.fail();
  // A failed read is reported ahead of a failed write, and only one of the two messages is given.
  if (result != ReportResult::kWritten) return Fail(err, "Error reading database file.");
  if (failedWrite) return Fail(err, "Error writing report file.");
  return 0;
}

}  // namespace hr
