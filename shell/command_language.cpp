#include "shell/command_language.h"

#include "database/stored_text.h"
#include "database/time_database.h"

namespace hr {

namespace {

// The platform's upper-casing of the command words; only ASCII letters can
// make "-OUT" or "-IN", so the others stay as they are.
std::string AnsiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace

bool HasStartPrefix(std::string_view commandLine) {
  return commandLine.substr(0, 3) == kStartPrefix.substr(0, 3);
}

Command ParseCommand(std::string_view text) {
  Command command;
  if (text.empty() || text == kStartPrefix || text == kStartPrefix.substr(0, 3)) return command;
  // The launcher's block and the command line come from outside: the name
  // is cleaned as it will be stored.
  const std::string rest = StoredText(text.size() > 4 ? text.substr(4) : std::string_view());
  // An empty rest names no project; punching into the empty name would
  // only write a record nobody can read back as a project.
  if (rest.empty()) return command;
  const std::string upper = AnsiUpper(rest.substr(0, 4));
  if (upper == "-OUT") {
    command.kind = Command::Kind::kPunchOut;
  } else if (upper.substr(0, 3) == "-IN") {
    command.kind = Command::Kind::kPunchInPrevious;
  } else {
    command.kind = Command::Kind::kPunchIn;
    command.project = rest;
  }
  return command;
}

void ExecuteCommand(std::string_view text, CommandHost& host) {
  const Command command = ParseCommand(text);
  TimeDatabase& database = host.Database();
  switch (command.kind) {
    case Command::Kind::kNothing:
      return;
    case Command::Kind::kPunchOut:
      host.OutCommand();
      return;
    case Command::Kind::kPunchInPrevious: {
      if (database.PunchedIn()) return;
      std::string project;
      if (database.PreviousProject(project)) {
        database.PunchIn(project, "");
      } else {
        host.ShowCannotPunchPrevious();
      }
      return;
    }
    case Command::Kind::kPunchIn:
      database.PunchIn(host.StoredProjectName(command.project), "");
      return;
  }
}

}  // namespace hr
