#include "dostool/hrdos.h"

#include <cstdlib>
#include <functional>
#include <string_view>

#include "database/archive_format.h"
#include "database/clock.h"
#include "database/stored_text.h"
#include "database/time_database.h"
#include "platform/channel.h"
#include "platform/command_line.h"
#include "platform/file_identity.h"
#include "platform/file_util.h"
#include "platform/settings_lookup.h"
#include "platform/stored_text.h"

namespace hr::dostool {

namespace {

constexpr int kErrorExit = 255;

// Whether `text` starts with `word` once made upper case (ASCII letters only,
// as the C locale does it).
bool StartsWithUpperCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != word[i]) return false;
  }
  return true;
}

std::function<void(const char*)>& StepHook() {
  static std::function<void(const char*)> hook;
  return hook;
}

void Step(const char* name) {
  if (StepHook()) StepHook()(name);
}

// The tool's punch state over one database file. While the file is read
// only the last record is kept, so a long history costs no memory. The file
// stays locked from reading the state to the last write of the command, so
// two runs started together act one after the other.
class DosDatabase {
 public:
  explicit DosDatabase(std::string fileName) { file_.SetFileName(std::move(fileName)); }

  enum class Opened { kOpen, kOlderFormat, kUnreadable };
  // `project` is the name a punch in would store; the file's records tell
  // how the file spells it (StoredName).
  Opened Open(const std::string& project);
  const std::string& StoredName() const { return storedName_; }
  void PunchIn(const std::string& project, std::ostream& out, std::ostream& err);
  // False when a punch out was due and is not stored; the project then
  // stays active.
  bool PunchOut(std::ostream& err);
  const std::string& CurrentProject() const { return currentProject_; }

 private:
  TimeDatabase file_;
  std::string currentProject_;
  std::string storedName_;
  bool punchedIn_ = false;
};

DosDatabase::Opened DosDatabase::Open(const std::string& project) {
  file_.Header() = DatabaseHeader::Fresh();
  currentProject_.clear();
  storedName_ = project;
  // A name typed in UTF-8 that older records hold in Windows-1252 is that
  // project, unless the file has it in UTF-8 too.
  const std::optional<std::string> old = Windows1252Spelling(project);
  bool typedSeen = false;
  bool oldSeen = false;
  // A missing file named in the settings is created; an existing one that
  // cannot be opened is left as it is.
  if (!file_.HoldLock(/*mayCreate=*/true)) return Opened::kUnreadable;
  // A missing or cut file gets the fresh header, as the main program does.
  if (!file_.ReadHeader()) file_.WriteHeader(/*createNew=*/false);
  if (file_.Header().version < kCurrentVersion) return Opened::kOlderFormat;
  punchedIn_ = file_.Header().punchedInByte == 1;
  TimeDBObject last;
  bool any = false;
  if (!file_.ReadLastRecord(last, any)) return Opened::kUnreadable;
  // Only a name with a Windows-1252 spelling needs the whole history read.
  if (old && !file_.ScanRecords([&](TimeDBObject&& record) {
        if (typedSeen) return;
        typedSeen = record.project == project;
        oldSeen = oldSeen || record.project == *old;
      })) {
    return Opened::kUnreadable;
  }
  // The last record decides, the header byte is a hint: a run killed between
  // writing the record and the header leaves it stale either way.
  if (any) punchedIn_ = last.IsPunchIn();
  file_.Header().punchedInByte = punchedIn_ ? 1 : 0;
  if (any && punchedIn_) currentProject_ = last.project;
  if (oldSeen && !typedSeen) storedName_ = *old;
  return Opened::kOpen;
}

void DosDatabase::PunchIn(const std::string& project, std::ostream& out, std::ostream& err) {
  // A name longer than a record holds is stored cut; show what was stored.
  const std::string name = project.substr(0, archive::kMaxTextLength);
  file_.Header().punchedInByte = 1;
  if (punchedIn_) {
    // A switch is one act, written and flushed once: an In behind an Out
    // that was not stored would leave In after In, a session that never
    // ends.
    const std::int32_t now = Now();
    const TimeDBObject records[] = {{currentProject_, now, kPunchOut, ""},
                                    {name, now, kPunchIn, ""}};
    if (!file_.AppendRecords(records, /*mayCreate=*/false)) {
      err << "Error opening database file\n";
      return;
    }
    if (file_.LastStoredTime() != now) err << kClockBehindText << '\n';
    Step("punched out");
    currentProject_ = name;
    out << TextAsUtf8(currentProject_) << " active.\n";
    return;
  }
  currentProject_ = name;
  // AppendRecord leaves the file as it was when it fails, also part way.
  if (file_.AppendRecord({currentProject_, Now(), kPunchIn, ""}, /*mayCreate=*/true)) {
    out << TextAsUtf8(currentProject_) << " active.\n";
  } else {
    err << "Error opening database file\n";
  }
  punchedIn_ = true;
}

bool DosDatabase::PunchOut(std::ostream& err) {
  if (!punchedIn_) return true;
  file_.Header().punchedInByte = 0;
  const std::int32_t now = Now();
  const bool stored = file_.AppendRecord({currentProject_, now, kPunchOut, ""}, /*mayCreate=*/false);
  if (!stored) {
    err << "Error opening database file\n";
    file_.Header().punchedInByte = 1;
    return false;
  }
  if (file_.LastStoredTime() != now) err << kClockBehindText << '\n';
  currentProject_.clear();
  punchedIn_ = false;
  return true;
}

}  // namespace

Command RecogniseCommand(const std::string& argument) {
  if (StartsWithUpperCase(argument, "-STATUS")) return Command::kStatus;
  if (StartsWithUpperCase(argument, "-OUT")) return Command::kPunchOut;
  return Command::kPunchIn;
}

bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& line) {
  line = {};
  if (arguments.size() == 1) {
    line.command = arguments[0];
  } else if (arguments.size() == 3 && arguments[0] == "-db") {
    line.database = arguments[1];
    line.command = arguments[2];
  } else {
    return false;
  }
  return !line.command.empty();
}

std::string UsageText(const std::string& programName) {
  const std::string indent = "       " + programName + " [-db database] ";
  return "Usage: " + programName + " [-db database] projectname\n" + indent + "\"project name\"\n" +
         indent + "-out\n" + indent + "-status\n";
}

std::string HelpText(const std::string& programName) {
  return UsageText(programName) + "       " + programName +
         " -h|--help|--version\n"
         "Punches in or out, or shows the punch state, without the main window.\n"
         "\n"
         "  -db database   the database file, which must exist; without it, the one\n"
         "                 named by Filename= under [Database] in hrlog.ini\n"
         "  -out           punches out (any word that begins with -out, any case)\n"
         "  -status        shows the active project (likewise)\n"
         "  -h, --help     shows this help and ends\n"
         "      --version  shows the version and ends\n"
         "\n"
         "Any other word names the project to punch in to. Exit status: 0 when the\n"
         "command ran, 255 for a wrong command line or a database it cannot use.\n";
}

int RunHrdos(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::string programName = args.empty() ? "hrdos" : args[0];
  const std::vector<std::string> words(args.begin() + (args.empty() ? 0 : 1), args.end());
  switch (platform::ReadInformationRequest(words)) {
    case platform::InformationRequest::kNone:
      break;
    case platform::InformationRequest::kHelp:
      out << HelpText(programName);
      return out.flush() ? 0 : kErrorExit;
    case platform::InformationRequest::kVersion:
      out << "hrdos (Chronotallyware) " HR_VERSION "\n";
      return out.flush() ? 0 : kErrorExit;
  }
  out << "Chronotallyware 1.2 -- DOS Command Line Interface\n\n";

  CommandLine line;
  if (!ParseCommandLine(words, line)) {
    err << UsageText(programName);
    return kErrorExit;
  }
  if (line.database && !file::Exists(*line.database)) {
    err << "Error: Database file " << *line.database << " does not exist.\n";
    return kErrorExit;
  }
  // Never write a database that the windowed program of that system may
  // have open.
  if (std::getenv("windir")) {
    err << "Error: You cannot run this program from a Windows DOS box.  Use the\n"
           "       Windows Chronotallyware (HRLOG.EXE) from Windows instead.\n";
    return kErrorExit;
  }
  std::string databaseName;
  if (line.database) {
    databaseName = *line.database;
  } else {
    platform::DatabaseLookup found;
    std::string errorText;
    if (!platform::LookUpDatabase(found, errorText)) {
      err << errorText;
      return kErrorExit;
    }
    databaseName = found.databaseName;
  }
  // The windir test excludes nothing here. A punch behind the running main
  // program's back would leave its punch state and the file disagreeing; a
  // database it does not have open (the file, not its name) is free.
  // Started from cron or ssh, this run may lack the desktop's
  // XDG_RUNTIME_DIR: every place the main program may listen is asked.
  if (platform::MainWindowMayHaveOpen(file::IdentityOfPath(databaseName))) {
    err << "Error: Chronotallyware is running.  Use hrlog to punch in or out while it\n"
           "       runs.\n";
    return kErrorExit;
  }
  out << "Using Database: " << databaseName << "\n";

  DosDatabase db(databaseName);
  const Command command = RecogniseCommand(line.command);
  // An argument may hold a line break or an escape: stored as blanks.
  switch (db.Open(command == Command::kPunchIn ? StoredText(line.command) : std::string())) {
    case DosDatabase::Opened::kOpen:
      break;
    case DosDatabase::Opened::kOlderFormat:
      err << "Error: Database was created with a previous version of Chronotallyware.\n"
             "       Open it in Chronotallyware (hrlog) to convert it into the latest\n"
             "       format before using hrdos.\n";
      return kErrorExit;
    case DosDatabase::Opened::kUnreadable:
      // Not a missing file to create anew: its state is unknown, so no
      // command can be carried out, and the file stays as it is.
      err << "Error opening database file\n";
      return 0;
  }
  Step("state read");

  // Names in the terminal read as every view reads them.
  const std::string current = TextAsUtf8(db.CurrentProject());
  switch (command) {
    case Command::kStatus:
      if (current.empty()) {
        out << "Status: no projects active.\n";
      } else {
        out << "Status: " << current << " active.\n";
      }
      break;
    case Command::kPunchOut:
      if (!current.empty()) out << "Previously active project: " << current << "\n";
      // After a failed punch out the project is still active in the file.
      if (db.PunchOut(err)) out << "No projects currently active.\n";
      break;
    case Command::kPunchIn:
      if (!current.empty()) out << "Previously active project: " << current << "\n";
      db.PunchIn(db.StoredName(), out, err);
      break;
  }
  return 0;
}

void SetStepHookForTesting(std::function<void(const char* step)> hook) {
  StepHook() = std::move(hook);
}

}  // namespace hr::dostool
