/*
 * Runs one hrdb editing command from its typed words to the exit status. RunEditVerb parses the
 * options, checks them and the operand count against kVerbs, settles which operand is the
 * database, and sends the verb on: sessions reads the file itself, while the others go through an
 * Editor. Edits come from ComputeEdit as an Outcome, which Carry previews and applies. Rename
 * wraps Carry to keep the settings' project list in step, and leaves a note in the edit that
 * FollowList reads on a later undo or redo.
 */
#include "dbtool/edit_verbs.h"

#include <getopt.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "database/clock.h"
#include "dbtool/edit_args.h"
#include "dbtool/hrdb.h"
#include "editing/edit_time.h"
#include "editing/editor.h"
#include "editing/operations.h"
#include "editing/project_list_rename.h"
#include "platform/channel.h"
#include "platform/file_util.h"
#include "platform/gnu_options.h"
#include "platform/settings_file.h"
#include "platform/settings_lookup.h"
#include "platform/stored_text.h"

namespace hr::dbtool {

namespace {

using editing::Editor;
using editing::Outcome;

constexpr const char* kUsage =
    "Usage: hrdb sessions [FILE] [--from=DATE] [--to=DATE] [--project=NAME] [--json]\n"
    "       hrdb add PROJECT START END [--comment=TEXT] [--adjust] [FILE]\n"
    "       hrdb change START [--start=TIME] [--end=TIME] [--project=NAME]\n"
    "                   [--comment=TEXT] [--adjust] [FILE]\n"
    "       hrdb split START AT... [--project=NAME] [--comment=TEXT] [FILE]\n"
    "       hrdb join START [FILE]\n"
    "       hrdb move START TO [--adjust] [FILE]\n"
    "       hrdb remove START [--from=TIME --to=TIME] [FILE]\n"
    "       hrdb rename OLD NEW [FILE]\n"
    "       hrdb undo [FILE] | hrdb redo [FILE] | hrdb history [FILE] [--json]\n"
    "Lists and corrects the sessions of a database; every edit can be undone.\n"
    "\n"
    "START names a session by its start (to the minute, or to the second), with\n"
    "@PROJECT behind it where two start alike. A TIME is 2026-11-03 09:00,\n"
    "2026-11-03T09:00:00+01:00, 11/03/26 09:00, yesterday 17:30 or 09:00 (today;\n"
    "for --start, --end, --from, --to, AT and TO the named session's day). AT is a\n"
    "time or a duration from the start: +1:30, 90s, 45m, 1h30m.\n"
    "\n"
    "      --adjust         cut the sessions in the way, naming each\n"
    "      --dry-run        show the edit, write nothing\n"
    "      --json           sessions, history: as JSON\n"
    "  -h, --help           shows this help and ends\n"
    "Exit status: 0 done, 1 refused (nothing written), 2 on errors.\n";

// Starts at 256, above the range of a char, so that no long option can be mistaken for 'h', ':' or
// getopt's '?'.
enum Id { kFrom = 256, kTo, kProject, kComment, kStart, kEnd, kAdjust, kDryRun, kJson };

constexpr struct option kLongOptions[] = {
    {"from", required_argument, nullptr, kFrom},
    {"to", required_argument, nullptr, kTo},
    {"project", required_argument, nullptr, kProject},
    {"comment", required_argument, nullptr, kComment},
    {"start", required_argument, nullptr, kStart},
    {"end", required_argument, nullptr, kEnd},
    {"adjust", no_argument, nullptr, kAdjust},
    {"dry-run", no_argument, nullptr, kDryRun},
    {"json", no_argument, nullptr, kJson},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

struct Verb {
  // The ids of kLongOptions; 'h' is in no set, since help is answered before this check.
  std::set<int> options;
  std::size_t operands;  // before the FILE; split takes more
};
// IsEditVerb and RunEditVerb both go by this table, so a new verb needs an entry here as well as
// the code that carries it out. The keys view string literals, which last for the whole run.
const std::map<std::string_view, Verb> kVerbs = {
    {"sessions", {{kFrom, kTo, kProject, kJson}, 0}},
    {"add", {{kComment, kAdjust, kDryRun}, 3}},
    {"change", {{kStart, kEnd, kProject, kComment, kAdjust, kDryRun}, 1}},
    {"split", {{kProject, kComment, kDryRun}, 2}},
    {"join", {{kDryRun}, 1}},
    {"move", {{kAdjust, kDryRun}, 2}},
    {"remove", {{kFrom, kTo, kDryRun}, 1}},
    {"rename", {{kDryRun}, 2}},
    {"undo", {{kDryRun}, 0}},
    {"redo", {{kDryRun}, 0}},
    {"history", {{kJson}, 0}},
};

// Goes back from an id to its long spelling for a message: kTo gives --to. The walk ends at the
// entry with a null name.
std::string OptionName(int id) {
  for (const option* o = kLongOptions; o->name; ++o) {
    if (o->val == id) return std::string("--") + o->name;
  }
  return "";
}

void List(const std::vector<editing::Session>& sessions, std::ostream& err) {
  for (const auto& s : sessions) err << "  " << editing::SessionText(s) << '\n';
}

// Shows the edit and writes it unless only asked to show it.
int Carry(Editor& editor, const EditArgs& a, const Outcome& o, std::ostream& out,
          std::ostream& err) {
  if (!o.ok) {
    err << "hrdb: " << a.verb << ": " << o.refusal << (o.listed.empty() ? "\n" : ":\n");
    List(o.listed, err);
    return kProblems;
  }
  // What the bytes refuse (a lone punch that would pair anew) is a
  // refusal too, told before any preview.
  editing::Plan plan;
  std::string refusal;
  // The plan itself is not used further; the call is made for its refusal, so that a dry run meets
  // the same obstacle as a real edit.
  if (!editing::PlanEdit(editor.Read(), o.edit, plan, refusal)) {
    err << "hrdb: " << a.verb << ": " << refusal << '\n';
    return kProblems;
  }
  out << o.edit.sentence << '\n';
  for (const std::string& line : editing::PreviewLines(o.edit)) out << line << '\n';
  if (a.dryRun) {
    out << "nothing written (--dry-run)\n";
    return out.flush() ? kClean : kError;
  }
  std::string error;
  if (!editor.Apply(o.edit, error)) {
    // Puts the preview out ahead of the error message when both go to one terminal.
    out.flush();
    err << "hrdb: " << a.verb << ": " << error << '\n';
    return kError;
  }
  out << "done; 'hrdb undo' takes it back\n";
  return out.flush() ? kClean : kError;
}

// The project list of the settings, when they name this database: a
// rename carries into it.
std::optional<std::string> ProjectListOf(const std::string& database) {
  platform::DatabaseLookup found;
  std::string error;
  // Paths are compared resolved, since the settings and the command line may spell one file
  // differently. When the lookup fails or names another database, the caller gets no list and
  // leaves it alone.
  if (!platform::LookUpDatabase(found, error) ||
      file::ResolvedPath(found.databaseName) != file::ResolvedPath(database)) {
    return std::nullopt;
  }
  SettingsFile settings(found.iniPath);
  return settings.ReadText("Project List", "Filename", "DEFAULT.HRP");
}

// First line of the note that Rename stores with a step and FollowList looks for; both must use
// the same text. The note has four lines: this one, the list's path, the old name and the new
// name.
constexpr const char* kListNote = "project list";

// After an undo or redo of a rename: its entry in the project list back
// or again.
void FollowList(const std::string& note, bool undo, std::ostream& out, std::ostream& err) {
  std::vector<std::string> lines;
  // Runs up to and including at == size, so an empty last line counts: "a\n" gives "a" and "". A
  // note that doesn't come to four lines is ignored below.
  for (std::size_t at = 0; at <= note.size();) {
    const std::size_t end = std::min(note.find('\n', at), note.size());
    lines.push_back(note.substr(at, end - at));
    at = end + 1;
  }
  if (lines.size() != 4 || lines[0] != kListNote) return;
  // For a step that renamed Alpha to Beta, undo looks for Beta and writes Alpha; redo goes the
  // other way.
  const std::string& from = undo ? lines[3] : lines[2];
  const std::string& to = undo ? lines[2] : lines[3];
  const editing::ListRename done = editing::RenameInProjectList(lines[1], from, to, false);
  if (done == editing::ListRename::kRenamed) {
    out << "the project list's entry " << TextAsUtf8(from) << " is " << TextAsUtf8(to)
        << (undo ? " again\n" : " now\n");
  } else if (done == editing::ListRename::kFailed) {
    err << "hrdb: " << lines[1] << ": could not be written; its entry " << TextAsUtf8(from)
        << " stays\n";
  }
}

// rename: the sessions first, then the project list's entry.
int Rename(Editor& editor, const EditArgs& a, const Outcome& o, std::ostream& out,
           std::ostream& err) {
  if (!o.ok) return Carry(editor, a, o, out, err);
  // The new name as the edit holds it, not as typed. front() needs an insertion with a record, so
  // a refused outcome has to leave before this line.
  const std::string& to = o.edit.insertions.front().records.front().project;
  const std::optional<std::string> list = ProjectListOf(a.file);
  // With true as the last argument the call only tells what would happen; the writing call comes
  // after the sessions are done.
  const editing::ListRename would =
      list ? editing::RenameInProjectList(*list, a.operands[0], to, true) : editing::ListRename::kNoList;
  bool exists = would == editing::ListRename::kMerged;
  // Asked before the edit is applied, since afterwards the database holds the new name in any
  // case.
  exists = exists || editor.Read().HasProject(TextAsUtf8(to));
  if (exists) {
    out << TextAsUtf8(to) << " exists already; the sessions of " << a.operands[0] << " join it\n";
  }
  out << o.edit.sessionsChanged << (o.edit.sessionsChanged == 1 ? " session changes" : " sessions change")
      << '\n';
  // The list's rename goes with the step, so that undo takes it back.
  Outcome noted = o;
  // A merge gets no note: there the new name already had its own entry, and an undo would rename
  // that one away.
  if (would == editing::ListRename::kRenamed) {
    noted.edit.note = std::string(kListNote) + "\n" + *list + "\n" + a.operands[0] + "\n" + to;
  }
  const int code = Carry(editor, a, noted, out, err);
  if (code != kClean || a.dryRun || !list || would == editing::ListRename::kNoEntry ||
      would == editing::ListRename::kNoList) {
    return code;
  }
  switch (editing::RenameInProjectList(*list, a.operands[0], to, false)) {
    case editing::ListRename::kRenamed:
      out << "the project list's entry " << a.operands[0] << " is now " << TextAsUtf8(to) << '\n';
      break;
    case editing::ListRename::kMerged:
      out << "the project list's entry " << a.operands[0] << " is gone; " << TextAsUtf8(to)
          << " has one\n";
      break;
    case editing::ListRename::kFailed:
      err << "hrdb: rename: " << *list << ": could not be written; its entry " << a.operands[0]
          << " stays\n";
      // The sessions are already written at this point and stay renamed; only the list is behind.
      return kError;
    default:
      break;
  }
  return out.flush() ? kClean : kError;
}

}  // namespace

bool IsEditVerb(std::string_view word) { return kVerbs.count(word) > 0; }

// Unless help is asked for, the first operand must be a word that IsEditVerb accepts: front()
// needs an operand, and at() throws on a word that is not in the table.
int RunEditVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  platform::GnuOptions parser("hrdb", args, kLongOptions, kFrom, err);
  EditArgs a;
  std::set<int> given;
  int c;
  // The leading colon makes getopt answer ':' for an option without its argument and '?' for an
  // unknown one.
  while ((c = parser.Next(":h")) != -1) {
    // Collected now and checked later, because the verb is known only when the whole line has been
    // parsed.
    given.insert(c);
    switch (c) {
      case kFrom: a.from = optarg; break;
      case kTo: a.to = optarg; break;
      case kProject: a.project = optarg; break;
      case kComment: a.comment = optarg; break;
      case kStart: a.start = optarg; break;
      case kEnd: a.end = optarg; break;
      case kAdjust: a.adjust = true; break;
      case kDryRun: a.dryRun = true; break;
      case kJson: a.json = true; break;
      case 'h': a.help = true; break;
      case ':': parser.Refuse(parser.MissingArgument()); return kError;
      default: parser.Refuse(parser.UnknownOption()); return kError;
    }
  }
  if (a.help) {
    out << kUsage;
    return out.flush() ? kClean : kError;
  }
  std::vector<std::string> operands = parser.Operands();
  a.verb = operands.front();
  operands.erase(operands.begin());
  const Verb& verb = kVerbs.at(a.verb);
  for (int id : given) {
    if (!verb.options.count(id)) {
      parser.Refuse("option '" + OptionName(id) + "' is not for '" + a.verb + "'");
      return kError;
    }
  }
  // The FILE comes last; split's ATs are as many as are given.
  std::optional<std::string> named;
  struct stat st;
  // An operand beyond the needed number is the FILE. For split it could also be another AT, so it
  // must exist on disk: in "split 09:00 10:00 11:00" the last is a time unless a file is called
  // 11:00. In "split 09:00 my.db" two operands are just enough, and my.db is read as an AT.
  const bool lastIsFile = !operands.empty() && operands.size() > verb.operands &&
                          (a.verb != "split" || ::stat(operands.back().c_str(), &st) == 0);
  if (lastIsFile) {
    named = operands.back();
    operands.pop_back();
  }
  if (operands.size() < verb.operands) {
    parser.Refuse(a.verb + " needs " + std::to_string(verb.operands) +
                  (verb.operands == 1 ? " argument" : " arguments") + "; see 'hrdb " + a.verb +
                  " --help'");
    return kError;
  }
  // The FILE has been taken off by now, so "join 09:00 x my.db" is refused for x.
  if (operands.size() > verb.operands && a.verb != "split") {
    parser.Refuse("extra operand '" + operands[verb.operands] + "'");
    return kError;
  }
  a.operands = operands;
  if (!NamedDatabase(named, a.file, err)) return kError;
  // Listing, history and dry runs stay possible while the window is open.
  const bool writes = a.verb != "sessions" && a.verb != "history" && !a.dryRun;
  if (writes && platform::MainWindowListensAnywhere()) {
    err << "hrdb: Chronotallyware is running; close it before hrdb writes " << a.file
        << ", or make the same change in its window (Database › Edit Sessions...)\n";
    return kError;
  }
  // Leaves before the Editor is made, since ListSessions opens and locks the file itself.
  if (a.verb == "sessions") return ListSessions(a, out, err);
  Editor editor(a.file);
  std::string error;
  if (!editor.Open(a.verb != "history", error)) {
    err << "hrdb: " << error << '\n';
    return kError;
  }
  for (const std::string& note : editor.Notes()) err << "hrdb: " << note << '\n';
  if (a.verb == "history") return ShowHistory(editor, a, out);
  if (a.verb == "undo" || a.verb == "redo") {
    std::string sentence;
    if (a.dryRun) {
      const std::vector<editing::StepLine> steps = editor.Steps();
      // The searches take the steps as running from oldest to newest: with 1 and 2 done and 3
      // undone, undo names 2 and redo names 3.
      const auto done = std::find_if(steps.rbegin(), steps.rend(), [](const auto& s) { return s.done; });
      const auto undone = std::find_if(steps.begin(), steps.end(), [](const auto& s) { return !s.done; });
      const bool undo = a.verb == "undo";
      if (undo ? done == steps.rend() : undone == steps.end()) {
        err << "hrdb: " << a.verb << ": nothing to " << a.verb << '\n';
        return kProblems;
      }
      out << "would " << a.verb << ": " << (undo ? done->sentence : undone->sentence)
          << "\nnothing written (--dry-run)\n";
      return out.flush() ? kClean : kError;
    }
    std::string note;
    const bool ok = a.verb == "undo" ? editor.Undo(sentence, error, &note)
                                     : editor.Redo(sentence, error, &note);
    if (!ok) {
      err << "hrdb: " << a.verb << ": " << error << '\n';
      // The status rests on how the editor words its error: a text beginning with "nothing to" or
      // "cannot" counts as a refusal. Rewording it there changes the exit status here.
      return error.rfind("nothing to", 0) == 0 || error.rfind("cannot", 0) == 0 ? kProblems
                                                                                 : kError;
    }
    out << (a.verb == "undo" ? "undid: " : "redid: ") << sentence << '\n';
    if (!note.empty()) FollowList(note, a.verb == "undo", out, err);
    return out.flush() ? kClean : kError;
  }
  // This one reading of the clock serves both the arguments and the operation, so they judge by
  // the same present.
  editing::Rules rules{Now(), a.adjust};
  Outcome o;
  // False means an unreadable argument, already reported; a refused edit comes back true and is
  // told by Carry.
  if (!ComputeEdit(editor.Read(), a, rules, o, err)) return kError;
  if (a.verb == "rename") return Rename(editor, a, o, out, err);
  return Carry(editor, a, o, out, err);
}

}  // namespace hr::dbtool
