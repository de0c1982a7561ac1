/*
 * Reads hrdb's command line and hands the run to one command. RunHrdb first looks for an editing
 * verb, which gets the arguments untouched; otherwise OptionParser fills an Options, help and
 * version are answered, and kCommandOptions decides whether the command exists and takes the
 * options given. Only then does the command itself run. Refusals along the way end with kError
 * before any database is touched.
 */
#include "dbtool/hrdb.h"

#include <getopt.h>

#include <map>
#include <set>
#include <string_view>

#include "database/archive_format.h"
#include "database/stored_text.h"
#include "dbtool/edit_verbs.h"
#include "dbtool/hrdb_command.h"
#include "platform/gnu_options.h"

namespace hr::dbtool {

using namespace cmd;

namespace {

constexpr const char* kUsage =
    "Usage: hrdb check [--json] [FILE]\n"
    "       hrdb repair FILE\n"
    "       hrdb import --from=FORMAT [SOURCE] [--into=FILE] [--project=MODE]\n"
    "                   [--untagged=NAME] [--state=FILE] [--allow-overlap] [--dry-run]\n"
    "       hrdb export --to=FORMAT [FILE] [--output=OUT] [--state=FILE]\n"
    "       hrdb merge FILE... --into=FILE [--allow-overlap] [--dry-run]\n"
    "       hrdb sessions|add|change|split|join|move|remove|rename|undo|redo|history ...\n"
    "            (see 'hrdb sessions --help')\n"
    "Checks, repairs, imports, exports and merges punch databases, and corrects\n"
    "their past.\n"
    "\n"
    "  check            reads the whole file and lists every problem at its offset\n"
    "  repair           writes a file every reader reads to the end, keeping the\n"
    "                   original beside it\n"
    "  import           merges another tracker's history into the database\n"
    "  export           writes the sessions for another program\n"
    "  merge            one history from several machines' files\n"
    "\n"
    "      --json           check: the verdict as JSON\n"
    "      --from=FORMAT    import: timewarrior (its data folder or export JSON),\n"
    "                       watson (its frames file), csv, hamster (its\n"
    "                       database) or ktimetracker (its .ics file); the\n"
    "                       last two find their SOURCE themselves\n"
    "      --into=FILE      import, merge: the database written; import's default:\n"
    "                       the one named in HRLOG.INI\n"
    "      --project=MODE   import: first-tag (the rest into the comment, the\n"
    "                       default) or all-tags; Timewarrior keeps the tags\n"
    "                       sorted (capitals first), so its first tag is the\n"
    "                       first in that order, not as typed\n"
    "      --untagged=NAME  import: the project of intervals without a tag or\n"
    "                       project; default: untagged\n"
    "      --allow-overlap  import, merge: write sessions that overlap others\n"
    "      --dry-run        import, merge: say what would happen, write nothing\n"
    "      --state=FILE     import, export with watson: Watson's state file, the\n"
    "                       running frame\n"
    "      --to=FORMAT      export: timewarrior, ical, csv or watson (its frames)\n"
    "      --output=OUT     export: the file written; default: standard output\n"
    "  -h, --help           shows this help and ends\n"
    "      --version        shows the version and ends\n"
    "\n"
    "FILE defaults to the database named in HRLOG.INI. A CSV source has a header\n"
    "naming start,end,project[,comment]; times are ISO 8601, local time without\n"
    "an offset.\n"
    "Exit status: 0 when done or clean, 1 when problems were found (and nothing\n"
    "was written), 2 on errors.\n";


// The ids in the last column are what Parse switches on, what `given` collects and what
// kCommandOptions lists. A new option needs a row here, a case in Parse, a place in the set of
// each command that takes it and a line in kUsage. The row of nulls ends the table for getopt and
// for OptionName.
constexpr struct option kLongOptions[] = {
    {"json", no_argument, nullptr, kJson},
    {"from", required_argument, nullptr, kFrom},
    {"into", required_argument, nullptr, kInto},
    {"project", required_argument, nullptr, kProject},
    {"untagged", required_argument, nullptr, kUntagged},
    {"allow-overlap", no_argument, nullptr, kAllowOverlap},
    {"dry-run", no_argument, nullptr, kDryRun},
    {"to", required_argument, nullptr, kTo},
    {"output", required_argument, nullptr, kOutput},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"state", required_argument, nullptr, kState},
    {nullptr, 0, nullptr, 0},
};

// Which subcommand takes which option.
const std::map<std::string_view, std::set<int>> kCommandOptions = {
    {"check", {kJson}},
    {"repair", {}},
    {"import", {kFrom, kInto, kProject, kUntagged, kAllowOverlap, kDryRun, kState}},
    {"export", {kTo, kOutput, kState}},
    {"merge", {kInto, kAllowOverlap, kDryRun}},
};


// hrdb's command and options into Options.
class OptionParser : public platform::GnuOptions {
 public:
  OptionParser(const std::vector<std::string>& args, std::ostream& err)
      : GnuOptions("hrdb", args, kLongOptions, kJson, err) {}

  // False after a refusal has been reported; `o` may then be partly filled and is not to be used.
  // An option given twice keeps its last value.
  bool Parse(Options& o) {
    int c;
    // The leading colon makes getopt return ':' for a missing argument instead of '?', which lets
    // the two refusals below differ.
    while ((c = Next(":h")) != -1) {
      // Noted before the value is looked at; whether the command takes the option is checked
      // later, as the command may stand after its options.
      o.given.insert(c);
      switch (c) {
        case kJson: o.json = true; break;
        case kAllowOverlap: o.allowOverlap = true; break;
        case kDryRun: o.dryRun = true; break;
        case kInto: o.into = optarg; break;
        case kOutput: o.output = optarg; break;
        case kState: o.state = optarg; break;
        // Help does not end the parse, so a bad option after it is still refused.
        case 'h': o.help = true; break;
        case kVersion: o.version = true; break;
        case kFrom:
          // The names and the values are parallel lists: a new format goes at the same position in
          // both.
          if (!Choose(optarg, "--from", {"timewarrior", "watson", "csv", "hamster", "ktimetracker"},
                      o.from,
                      {SourceFormat::kTimewarrior, SourceFormat::kWatson, SourceFormat::kCsv,
                       SourceFormat::kHamster, SourceFormat::kKtimetracker}))
            return false;
          break;
        case kProject:
          if (!Choose(optarg, "--project", {"first-tag", "all-tags"}, o.project,
                      {TagMode::kFirstTag, TagMode::kAllTags}))
            return false;
          break;
        case kUntagged:
          // Converted to its stored form first, so the length limit applies to the bytes that
          // would be written, while the message shows the argument as typed.
          o.untagged = StoredText(optarg);
          if (o.untagged.empty() || o.untagged.size() > archive::kMaxTextLength) {
            return Refuse("invalid argument '" + std::string(optarg) +
                          "' for '--untagged': a project name of 1 to 65535 bytes");
          }
          break;
        case kTo:
          if (!Choose(optarg, "--to", {"timewarrior", "ical", "csv", "watson"}, o.to,
                      {ExportFormat::kTimewarrior, ExportFormat::kIcal, ExportFormat::kCsv,
                       ExportFormat::kWatson}))
            return false;
          break;
        case ':':
          return Refuse(MissingArgument());
        default:
          return Refuse(UnknownOption());
      }
    }
    o.operands = Operands();
    return true;
  }
};

// The long name for an id, as `given` keeps ids and not what was typed: kDryRun gives "--dry-run".
// Empty for an id the table lacks.
std::string OptionName(int id) {
  for (const option* o = kLongOptions; o->name; ++o) {
    if (o->val == id) return std::string("--") + o->name;
  }
  return "";
}

}  // namespace

// Offers the commands' own lookup to callers that know only hrdb.h.
bool NamedDatabase(const std::optional<std::string>& named, std::string& name, std::ostream& err) {
  return DatabaseName(named, name, err);
}

int RunHrdb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // The editing verbs read their own options: --from and --to are times there.
  for (std::size_t k = 1; k < args.size(); ++k) {
    // Only the first word that is no option can be an editing verb. In "hrdb import add" the
    // search ends at "import", and "add" stays an operand.
    if (args[k] == "--") break;
    if (args[k].empty() || args[k][0] == '-') continue;
    // The verb gets all of `args`, program name and leading options included.
    if (IsEditVerb(args[k])) return RunEditVerb(args, out, err);
    break;
  }
  Options o;
  OptionParser parser(args, err);
  // The parser has already written its message.
  if (!parser.Parse(o)) return kError;
  // Comes before the command is looked at, so "hrdb --help" needs no command, and "hrdb check
  // --help" works although no command's set lists help or version.
  if (o.help) {
    out << kUsage;
    // Flushed here so that output that could not be written, as on a full disk, ends with kError
    // and not with success.
    return out.flush() ? kClean : kError;
  }
  if (o.version) {
    out << "hrdb (Chronotallyware) " HR_VERSION "\n";
    return out.flush() ? kClean : kError;
  }
  if (o.operands.empty()) {
    parser.Refuse("missing command: check, repair, import, export, merge, sessions, add, change, "
                  "split, join, move, remove, rename, undo, redo or history");
    return kError;
  }
  const auto command = kCommandOptions.find(o.operands[0]);
  if (command == kCommandOptions.end()) {
    parser.Refuse("unknown command '" + o.operands[0] + "'");
    return kError;
  }
  // Stops at the first option the command does not take: "hrdb check --dry-run" is refused, not
  // run with the option ignored. `given` is a set, so with several such options the lowest id is
  // named, not the first typed.
  for (int id : o.given) {
    if (!command->second.count(id)) {
      parser.Refuse("option '" + OptionName(id) + "' is not for '" + o.operands[0] + "'");
      return kError;
    }
  }
  // A view into `o.operands`, which must stay unchanged while it is compared.
  const std::string_view name = o.operands[0];
  if (name == "check") return Check(o, out, err);
  if (name == "repair") return Repair(o, out, err);
  if (name == "import") return Import(o, out, err);
  if (name == "export") return Export(o, out, err);
  // Merge is what remains of the five names in kCommandOptions. A command added there needs its
  // own line above, or it would run as a merge.
  return Merge(o, out, err);
}

// Replaces the hook for the whole process until the next call; an empty function turns it off.
void SetMissingTargetHookForTesting(std::function<void()> hook) {
  MissingTargetHook() = std::move(hook);
}

}  // namespace hr::dbtool
