#include "dbtool/hrdb.h"

#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <tuple>

#include "database/archive_format.h"
#include "database/clock.h"
#include "database/history_merge.h"
#include "database/stored_text.h"
#include "database/time_database.h"
#include "dbtool/check.h"
#include "dbtool/edit_verbs.h"
#include "dbtool/export_stream.h"
#include "dbtool/exports.h"
#include "dbtool/intervals.h"
#include "dbtool/sources.h"
#include "platform/channel.h"
#include "platform/file_util.h"
#include "platform/gnu_options.h"
#include "platform/settings_lookup.h"
#include "reports/detailed_json.h"
#include "reports/report_output.h"

namespace hr::dbtool {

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

enum OptionId {
  kJson = 256,
  kFrom,
  kInto,
  kProject,
  kUntagged,
  kAllowOverlap,
  kDryRun,
  kTo,
  kOutput,
  kVersion,
  kState
};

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

struct Options {
  std::vector<std::string> operands;  // the command first
  std::set<int> given;
  bool json = false, allowOverlap = false, dryRun = false, help = false, version = false;
  SourceFormat from = SourceFormat::kTimewarrior;
  TagMode project = TagMode::kFirstTag;
  std::string untagged = kDefaultUntagged;
  ExportFormat to = ExportFormat::kTimewarrior;
  std::optional<std::string> into, output, state;
};

// hrdb's command and options into Options.
class OptionParser : public platform::GnuOptions {
 public:
  OptionParser(const std::vector<std::string>& args, std::ostream& err)
      : GnuOptions("hrdb", args, kLongOptions, kJson, err) {}

  bool Parse(Options& o) {
    int c;
    while ((c = Next(":h")) != -1) {
      o.given.insert(c);
      switch (c) {
        case kJson: o.json = true; break;
        case kAllowOverlap: o.allowOverlap = true; break;
        case kDryRun: o.dryRun = true; break;
        case kInto: o.into = optarg; break;
        case kOutput: o.output = optarg; break;
        case kState: o.state = optarg; break;
        case 'h': o.help = true; break;
        case kVersion: o.version = true; break;
        case kFrom:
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

std::string OptionName(int id) {
  for (const option* o = kLongOptions; o->name; ++o) {
    if (o->val == id) return std::string("--") + o->name;
  }
  return "";
}

int Fail(std::ostream& err, const std::string& message) {
  err << "hrdb: " << message << '\n';
  return kError;
}

// The database a command names, else the one the settings name.
bool DatabaseName(const std::optional<std::string>& named, std::string& name, std::ostream& err) {
  if (named) {
    name = *named;
    return true;
  }
  platform::DatabaseLookup found;
  std::string errorText;
  if (!platform::LookUpDatabase(found, errorText)) {
    using Failure = platform::DatabaseLookup::Failure;
    err << "hrdb: no FILE named, and ";
    if (found.failure == Failure::kNoSettingsFile) {
      err << "no HRLOG.INI found (in the current folder, on PATH or in the settings folder) "
             "to name one\n";
    } else if (found.failure == Failure::kUnreadable) {
      err << found.iniPath << " cannot be read\n";
    } else {
      err << found.iniPath << " names no database ([Database] Filename=)\n";
    }
    return false;
  }
  name = found.databaseName;
  return true;
}

std::string Shown(const Interval& i) {
  std::string text = i.where + ": " + IsoTimeText(static_cast<std::int32_t>(i.start)) + " - " +
                     (i.end ? IsoTimeText(static_cast<std::int32_t>(*i.end)) : "(running)") +
                     " '" + TextAsUtf8(i.project) + "'";
  return text;
}

std::function<void()>& MissingTargetHook() {
  static std::function<void()> hook;
  return hook;
}

bool MainProgramRuns(const std::string& file, std::ostream& err) {
  // Its punch state would disagree with a file rewritten behind its back.
  if (!platform::MainWindowListensAnywhere()) return false;
  err << "hrdb: Chronotallyware is running; close it before hrdb writes " << file << '\n';
  return true;
}

// Loads a database for a whole-file write: an existing one under its
// exclusive lock (held until the object goes), a missing one as empty, to
// be made by the write only while it is still missing. False after a
// message.
bool LoadForWriting(TimeDatabase& db, const std::string& name, bool dryRun, bool& exists,
                    std::ostream& err) {
  db.SetFileName(name);
  struct stat st;
  exists = ::lstat(name.c_str(), &st) == 0;
  if (!exists) {
    db.TakeAsMissing();
    if (MissingTargetHook()) MissingTargetHook()();
    return true;
  }
  if (!dryRun && !db.HoldLock(false)) {
    err << "hrdb: " << name << ": cannot be opened for writing: " << std::strerror(errno) << '\n';
    return false;
  }
  if (!db.LoadRecords() || db.LastLoad().end == LoadEnd::kReadError) {
    err << "hrdb: " << name << ": cannot be read\n";
    return false;
  }
  if (db.LastLoad().end == LoadEnd::kSkipped) {
    err << "hrdb: " << name << ": has damaged places (" << db.LastLoad().skippedBytes
        << " bytes); run 'hrdb check' and 'hrdb repair' on it first\n";
    return false;
  }
  return true;
}

// Replaces the loaded records and rewrites the file through a temporary
// file renamed into place; the header follows the last record.
bool Store(TimeDatabase& db, std::vector<TimeDBObject> records, std::ostream& err) {
  db.Header().version = kCurrentVersion;
  db.Header().punchedInByte = !records.empty() && records.back().IsPunchIn() ? 1 : 0;
  db.Records() = std::move(records);
  if (db.RewriteFile()) return true;
  err << "hrdb: " << db.FileName()
      << ": could not be written (read-only, full disk, or changed meanwhile); it is as it was\n";
  return false;
}

// --- check -----------------------------------------------------------------

int Check(const Options& o, std::ostream& out, std::ostream& err) {
  if (o.operands.size() > 2) return Fail(err, "extra operand '" + o.operands[2] + "'");
  std::string name;
  if (!DatabaseName(o.operands.size() > 1 ? std::optional(o.operands[1]) : std::nullopt, name,
                    err)) {
    return kError;
  }
  const CheckResult r = CheckDatabase(name, Now());
  if (!r.readable) {
    if (o.json) {
      nlohmann::ordered_json j;
      j["file"] = TextAsUtf8(name);
      j["readable"] = false;
      j["error"] = TextAsUtf8(r.error);
      out << j.dump(2) << '\n';
    }
    return Fail(err, name + ": " + r.error);
  }
  const auto time = [](const std::optional<std::int32_t>& t) {
    return t ? nlohmann::json(IsoTimeText(*t)) : nlohmann::json();
  };
  if (o.json) {
    nlohmann::ordered_json j;
    // File names need not be UTF-8; JSON must be.
    j["file"] = TextAsUtf8(name);
    j["readable"] = true;
    j["clean"] = r.Clean();
    j["version"] = r.version;
    j["records"] = r.records;
    j["sessions"] = r.sessions;
    j["batches"] = r.batches;
    j["first"] = time(r.first);
    j["last"] = time(r.last);
    j["skippedBytes"] = r.skippedBytes;
    j["problems"] = nlohmann::json::array();
    for (const Problem& p : r.problems) {
      nlohmann::ordered_json e;
      e["kind"] = ProblemName(p.kind);
      e["offset"] = static_cast<long long>(p.offset);
      if (p.bytes) e["bytes"] = p.bytes;
      e["text"] = TextAsUtf8(p.text);
      j["problems"].push_back(std::move(e));
    }
    out << j.dump(2) << '\n';
  } else {
    out << name << ": "
        << (r.Clean() ? std::string("clean")
                      : std::to_string(r.problems.size()) +
                            (r.problems.size() == 1 ? " problem" : " problems"))
        << '\n';
    out << "records " << r.records << ", sessions " << r.sessions << ", batches " << r.batches
        << '\n';
    if (r.first) {
      out << "first punch " << IsoTimeText(*r.first) << ", last punch " << IsoTimeText(*r.last)
          << '\n';
    }
    for (const Problem& p : r.problems) {
      out << name << ':' << p.offset << ": " << ProblemName(p.kind) << ": " << p.text << '\n';
    }
  }
  out.flush();
  if (!out) return Fail(err, "error writing the verdict");
  return r.Clean() ? kClean : kProblems;
}

// --- repair ----------------------------------------------------------------

int Repair(const Options& o, std::ostream& out, std::ostream& err) {
  if (o.operands.size() < 2) return Fail(err, "repair needs the FILE to repair");
  if (o.operands.size() > 2) return Fail(err, "extra operand '" + o.operands[2] + "'");
  const std::string& name = o.operands[1];
  if (MainProgramRuns(name, err)) return kError;
  const CheckResult r = CheckDatabase(name, Now());
  if (!r.readable) return Fail(err, name + ": " + r.error);
  if (!r.Repairable()) {
    out << name << ": nothing to repair; every reader reads it to the end\n";
    return kClean;
  }
  TimeDatabase db;
  db.SetFileName(name);
  if (!db.HoldLock(false)) return Fail(err, name + ": cannot be opened for writing");
  const bool otherLayout = r.withComments != (r.version != kVersionWithoutComments);
  if (otherLayout) {
    // Readers go by the version byte; this file reads whole only in the
    // layout check found, so it is read in that one, under the lock held.
    bool read = false;
    std::uint64_t skipped = 0;
    if (!db.ReadOpenFile([&](int fd, off_t, bool) {
          read = ReadRecordsIn(fd, r.withComments, db.Records(), skipped);
        }) ||
        !read) {
      return Fail(err, name + ": cannot be read");
    }
    if (db.Records().size() != r.records || skipped != 0) {
      return Fail(err, name + ": changed while it was checked; run the repair again");
    }
  } else {
    if (!db.LoadRecords() || db.LastLoad().end == LoadEnd::kReadError) {
      return Fail(err, name + ": cannot be read");
    }
    if (db.Records().size() != r.records || db.LastLoad().skippedBytes != r.skippedBytes) {
      return Fail(err, name + ": changed while it was checked; run the repair again");
    }
  }
  // Never in place without a copy: a rewrite after skipped bytes keeps one
  // itself, any other repair keeps one here.
  std::string backup;
  if (db.LastLoad().end != LoadEnd::kSkipped) {
    backup = file::KeepBeside(file::ResolvedPath(name), ".backup-");
    if (backup.empty()) return Fail(err, name + ": no copy of the original could be kept");
  }
  std::vector<TimeDBObject> records = std::move(db.Records());
  if (!Store(db, std::move(records), err)) {
    if (!backup.empty()) ::unlink(backup.c_str());
    return kError;
  }
  if (backup.empty()) backup = db.LastBackupPath();
  out << name << ": repaired; the original is kept as " << backup << '\n';
  if (otherLayout) {
    char versions[48];
    std::snprintf(versions, sizeof versions, "version byte 0x%02X names; it is now 0x%02X",
                  r.version, kCurrentVersion);
    out << "read the records in the layout " << (r.withComments ? "with" : "without")
        << " comments, not in the one the " << versions << '\n';
  }
  for (const Problem& p : r.problems) {
    switch (p.kind) {
      case Problem::Kind::kDamaged:
      case Problem::Kind::kCutTail:
        out << "dropped " << p.bytes << " bytes at offset " << p.offset << " (" << p.text
            << ")\n";
        break;
      case Problem::Kind::kHeaderState:
      case Problem::Kind::kVersion:
      case Problem::Kind::kNoHeader:
        out << "header rewritten: " << p.text << '\n';
        break;
      default:
        break;
    }
  }
  out << "kept " << r.records << " records in their order\n";
  out.flush();
  return kClean;
}

// --- import ----------------------------------------------------------------

int Import(const Options& o, std::ostream& out, std::ostream& err) {
  if (!o.given.count(kFrom)) {
    return Fail(err, "import needs --from=timewarrior|watson|csv|hamster|ktimetracker");
  }
  const std::string from = o.operands.size() > 1 ? o.operands[1] : DefaultSource(o.from);
  if (from.empty()) return Fail(err, "import needs the SOURCE to read");
  if (o.operands.size() > 2) return Fail(err, "extra operand '" + o.operands[2] + "'");
  if (o.state && o.from != SourceFormat::kWatson) return Fail(err, "--state is for watson");
  SourceResult source = ReadSource(o.from, from, o.project, o.state.value_or(""));
  if (!source.error.empty()) return Fail(err, source.error);
  for (const std::string& note : source.notes) err << "hrdb: " << note << '\n';
  if (const std::size_t named = NameUntagged(source.intervals, o.untagged)) {
    err << "hrdb: " << named << " intervals without a tag go to the project '" << o.untagged
        << "' (--untagged=NAME names another)\n";
  }
  std::string name;
  if (!DatabaseName(o.into, name, err)) return kError;
  if (!o.dryRun && MainProgramRuns(name, err)) return kError;
  TimeDatabase db;
  bool exists = false;
  if (!LoadForWriting(db, name, o.dryRun, exists, err)) return kError;

  std::vector<Interval> existing = SessionsOf(db.Records());
  for (Interval& s : existing) s.where = name;
  std::vector<Interval>& incoming = source.intervals;
  std::stable_sort(incoming.begin(), incoming.end(),
                   [](const Interval& a, const Interval& b) { return a.start < b.start; });
  // What is there already stays once: a second import of the same history
  // imports nothing.
  using Key = std::tuple<std::int64_t, std::optional<std::int64_t>, std::string>;
  std::set<Key> seen;
  for (const Interval& s : existing) seen.insert({s.start, s.end, s.project});
  std::vector<Interval> fresh;
  std::size_t already = 0;
  for (Interval& i : incoming) {
    if (!seen.insert({i.start, i.end, i.project}).second) {
      ++already;
      continue;
    }
    i.origin = 1;
    fresh.push_back(std::move(i));
  }
  // A running interval only as the newest of all.
  std::int64_t latest = INT64_MIN;
  for (const TimeDBObject& r : db.Records()) latest = std::max<std::int64_t>(latest, r.time);
  for (const Interval& i : fresh) {
    latest = std::max(latest, i.start);
    if (i.end) latest = std::max(latest, *i.end);
  }
  const bool databaseRuns = !db.Records().empty() && db.Records().back().IsPunchIn();
  for (std::size_t k = 0; k < fresh.size(); ++k) {
    const Interval& i = fresh[k];
    if (i.end) continue;
    if (k + 1 != fresh.size() || i.start < latest || databaseRuns) {
      return Fail(err, from + ":" + i.where +
                           ": a running interval that is not the newest of all");
    }
  }
  std::vector<const Interval*> all;
  for (const Interval& s : existing) all.push_back(&s);
  for (const Interval& i : fresh) all.push_back(&i);
  const std::vector<OverlapPair> overlaps = FindOverlaps(
      all, [](const Interval& a, const Interval& b) { return a.origin == 1 || b.origin == 1; });
  for (const OverlapPair& p : overlaps) {
    out << "overlap: " << Shown(*p.second) << " overlaps " << Shown(*p.first) << '\n';
  }
  if (!overlaps.empty() && !o.allowOverlap) {
    out.flush();
    err << "hrdb: nothing imported: " << overlaps.size()
        << (overlaps.size() == 1 ? " overlap" : " overlaps")
        << "; --allow-overlap imports them anyway\n";
    return kProblems;
  }
  if (incoming.empty()) {
    out << from << " holds no intervals; nothing imported\n";
    return kClean;
  }
  if (fresh.empty()) {
    out << "nothing to import: " << already << " intervals are in " << name << " already\n";
    return kClean;
  }
  std::vector<TimeDBObject> added;
  for (const Interval& i : fresh) AppendPunches(i, added);
  if (o.dryRun) {
    for (const Interval& i : fresh) out << "would import " << Shown(i) << '\n';
    out << "would import " << fresh.size() << " intervals into " << name << " (" << already
        << " there already); nothing written\n";
    return kClean;
  }
  std::vector<std::vector<TimeDBObject>> histories;
  histories.push_back(std::move(db.Records()));
  histories.push_back(std::move(added));
  if (!Store(db, MergeHistories(histories), err)) return kError;
  out << "imported " << fresh.size() << " intervals into " << name << " (" << already
      << " there already)\n";
  return kClean;
}

// --- export ----------------------------------------------------------------

// Watson keeps a running frame apart, in its state file: written only where
// asked for, else the running session is left out and named.
bool WriteWatsonState(const Options& o, const std::vector<Interval>& sessions,
                      std::ostream& err) {
  if (!o.state) {
    for (const Interval& s : sessions) {
      if (s.end) continue;
      err << "hrdb: left out the session of '" << TextAsUtf8(s.project) << "' running since "
          << IsoTimeText(static_cast<std::int32_t>(s.start))
          << "; --state=FILE writes it as Watson's state\n";
    }
    return true;
  }
  if (file::ReplaceFile(*o.state, WatsonStateText(sessions))) return true;
  err << "hrdb: " << *o.state << ": could not be written\n";
  return false;
}

int Export(const Options& o, std::ostream& out, std::ostream& err) {
  if (!o.given.count(kTo)) return Fail(err, "export needs --to=timewarrior|ical|csv|watson");
  if (o.state && o.to != ExportFormat::kWatson) return Fail(err, "--state is for watson");
  if (o.operands.size() > 2) return Fail(err, "extra operand '" + o.operands[2] + "'");
  std::string name;
  if (!DatabaseName(o.operands.size() > 1 ? std::optional(o.operands[1]) : std::nullopt, name,
                    err)) {
    return kError;
  }
  if (o.output && (o.output->empty() || ReachesFile(*o.output, name))) {
    return Fail(err, "'" + *o.output + "': the output may not be the database");
  }
  if (o.state && (o.state->empty() || ReachesFile(*o.state, name))) {
    return Fail(err, "'" + *o.state + "': the state file may not be the database");
  }
  // Streamed: the history is walked, never held; only sessions out of start
  // order, which Timewarrior's form must sort, take the way through memory.
  const std::int32_t now = Now();
  const auto report = [&](std::uint64_t skippedBytes, std::size_t strays, std::size_t unclosed) {
    int status = kClean;
    if (skippedBytes > 0) {
      err << "hrdb: " << name << ": " << skippedBytes
          << " damaged bytes skipped; see 'hrdb check'\n";
      status = kProblems;
    }
    if (strays + unclosed > 0) {
      err << "hrdb: " << name << ": left out " << unclosed
          << " punch ins without their punch out and " << strays
          << " punch outs without a punch in; see 'hrdb check'\n";
      status = kProblems;
    }
    return status;
  };
  const auto write = [&](const std::function<bool(std::string_view)>& put) -> int {
    const StreamedExport streamed = StreamExport(o.to, name, now, put);
    if (!streamed.read) return Fail(err, name + ": cannot be read");
    if (!streamed.written) return -1;
    if (streamed.inStartOrder) {
      return report(streamed.skippedBytes, streamed.strays, streamed.unclosed);
    }
    TimeDatabase db;
    db.SetFileName(name);
    if (!db.LoadRecords() || db.LastLoad().end == LoadEnd::kReadError) {
      return Fail(err, name + ": cannot be read");
    }
    std::size_t strays = 0, unclosed = 0;
    std::vector<Interval> sessions = SessionsOf(db.Records(), &strays, &unclosed);
    db.FreeRecords();
    std::erase_if(sessions, [](const Interval& s) { return s.unclosed; });
    if (o.to == ExportFormat::kWatson && !WriteWatsonState(o, sessions, err)) return kError;
    std::ostringstream text;
    WriteExport(o.to, sessions, now, text);
    if (!put(text.str())) return -1;
    return report(db.LastLoad().skippedBytes, strays, unclosed);
  };
  if (!o.output) {
    const int status = write([&](std::string_view bytes) {
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      return static_cast<bool>(out);
    });
    out.flush();
    if (status == -1 || !out) return Fail(err, "error writing the export");
    return status;
  }
  // Whole or not at all: a full disk leaves no cut export behind.
  int status = kClean;
  const bool replaced = file::ReplaceFileWith(*o.output, [&](int fd) {
    off_t at = 0;
    status = write([&](std::string_view bytes) {
      if (!file::WriteAll(fd, bytes.data(), bytes.size(), at)) return false;
      at += static_cast<off_t>(bytes.size());
      return true;
    });
    return status != -1 && status != kError;
  });
  if (status == kError) return kError;
  if (!replaced) return Fail(err, *o.output + ": could not be written");
  return status;
}

// --- merge -----------------------------------------------------------------

int Merge(const Options& o, std::ostream& out, std::ostream& err) {
  if (!o.into) return Fail(err, "merge needs --into=FILE");
  if (o.operands.size() < 2) return Fail(err, "merge needs the FILEs to merge");
  const std::string& name = *o.into;
  if (!o.dryRun && MainProgramRuns(name, err)) return kError;
  TimeDatabase target;
  bool exists = false;
  if (!LoadForWriting(target, name, o.dryRun, exists, err)) return kError;
  struct stat st;
  file::FileIdentity targetId;
  if (exists && ::stat(name.c_str(), &st) == 0) targetId = file::IdentityOf(st);

  // The target's own history goes first unless it is named among the files.
  std::vector<std::string> names;
  std::vector<std::vector<TimeDBObject>> histories;
  std::set<std::pair<dev_t, ino_t>> read;
  bool targetNamed = false;
  for (std::size_t k = 1; k < o.operands.size(); ++k) {
    if (exists && ::stat(o.operands[k].c_str(), &st) == 0 &&
        file::IdentityOf(st) == targetId) {
      targetNamed = true;
    }
  }
  if (exists && !targetNamed) {
    names.push_back(name);
    histories.push_back(target.Records());
    read.insert({targetId.device, targetId.inode});
  }
  for (std::size_t k = 1; k < o.operands.size(); ++k) {
    const std::string& file = o.operands[k];
    if (::stat(file.c_str(), &st) != 0) return Fail(err, file + ": " + std::strerror(errno));
    const file::FileIdentity id = file::IdentityOf(st);
    if (!read.insert({id.device, id.inode}).second) continue;  // named twice
    names.push_back(file);
    if (exists && id == targetId) {
      histories.push_back(target.Records());
      continue;
    }
    TimeDatabase db;
    db.SetFileName(file);
    if (!db.LoadRecords() || db.LastLoad().end == LoadEnd::kReadError) {
      return Fail(err, file + ": cannot be read");
    }
    if (db.LastLoad().end == LoadEnd::kSkipped) {
      return Fail(err, file + ": has damaged places; run 'hrdb repair' on it first");
    }
    // What comes in from another file is stored as every text from outside.
    for (TimeDBObject& r : db.Records()) {
      r.project = StoredText(r.project);
      r.comment = StoredText(r.comment);
    }
    histories.push_back(std::move(db.Records()));
  }

  // A session two files hold alike (a conflict copy's) is kept once.
  using Key = std::tuple<std::int64_t, std::optional<std::int64_t>, std::string, std::string>;
  std::set<Key> seen;
  std::vector<Interval> sessions;
  std::size_t duplicates = 0;
  for (std::size_t h = 0; h < histories.size(); ++h) {
    std::vector<TimeDBObject>& records = histories[h];
    std::vector<bool> drop(records.size(), false);
    for (Interval& s : SessionsOf(records)) {
      // Alike once cleaned: the target's own uncleaned texts included.
      if (!seen.insert({s.start, s.end, StoredText(s.project), StoredText(s.comment)}).second) {
        ++duplicates;
        drop[s.record] = true;
        if (!s.unclosed && s.end) drop[s.record + 1] = true;
        continue;
      }
      s.origin = h;
      s.where = names[h];
      sessions.push_back(std::move(s));
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (drop[i]) continue;
      if (kept != i) records[kept] = std::move(records[i]);
      ++kept;
    }
    records.resize(kept);
  }
  std::vector<const Interval*> all;
  for (const Interval& s : sessions) all.push_back(&s);
  const std::vector<OverlapPair> overlaps = FindOverlaps(
      all, [](const Interval& a, const Interval& b) { return a.origin != b.origin; });
  for (const OverlapPair& p : overlaps) {
    out << "overlap: " << Shown(*p.second) << " overlaps " << Shown(*p.first) << '\n';
  }
  if (!overlaps.empty() && !o.allowOverlap) {
    out.flush();
    err << "hrdb: nothing written: " << overlaps.size()
        << (overlaps.size() == 1 ? " overlap" : " overlaps")
        << "; --allow-overlap merges them anyway\n";
    return kProblems;
  }
  std::vector<TimeDBObject> merged = MergeHistories(histories);
  const auto same = [](const TimeDBObject& a, const TimeDBObject& b) {
    return a.time == b.time && a.kind == b.kind && a.project == b.project &&
           a.comment == b.comment;
  };
  if (exists && std::equal(merged.begin(), merged.end(), target.Records().begin(),
                           target.Records().end(), same)) {
    out << name << " holds every session of the files already; nothing written\n";
    return kClean;
  }
  if (o.dryRun) {
    out << "would write " << merged.size() << " records from " << names.size() << " files to "
        << name << " (" << duplicates << " duplicate sessions kept once); nothing written\n";
    return kClean;
  }
  if (!Store(target, std::move(merged), err)) return kError;
  out << "merged " << names.size() << " files into " << name << ": "
      << target.Records().size() << " records (" << duplicates
      << " duplicate sessions kept once)\n";
  return kClean;
}

}  // namespace

bool NamedDatabase(const std::optional<std::string>& named, std::string& name, std::ostream& err) {
  return DatabaseName(named, name, err);
}

int RunHrdb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // The editing verbs read their own options: --from and --to are times there.
  for (std::size_t k = 1; k < args.size(); ++k) {
    if (args[k] == "--") break;
    if (args[k].empty() || args[k][0] == '-') continue;
    if (IsEditVerb(args[k])) return RunEditVerb(args, out, err);
    break;
  }
  Options o;
  OptionParser parser(args, err);
  if (!parser.Parse(o)) return kError;
  if (o.help) {
    out << kUsage;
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
  for (int id : o.given) {
    if (!command->second.count(id)) {
      parser.Refuse("option '" + OptionName(id) + "' is not for '" + o.operands[0] + "'");
      return kError;
    }
  }
  const std::string_view name = o.operands[0];
  if (name == "check") return Check(o, out, err);
  if (name == "repair") return Repair(o, out, err);
  if (name == "import") return Import(o, out, err);
  if (name == "export") return Export(o, out, err);
  return Merge(o, out, err);
}

void SetMissingTargetHookForTesting(std::function<void()> hook) {
  MissingTargetHook() = std::move(hook);
}

}  // namespace hr::dbtool
