// The command-line punch tool: one command per run against a database file
// named on the command line or in HRLOG.INI.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hr::dostool {

enum class Command { kPunchIn, kPunchOut, kStatus };

// The command an argument names: its first seven characters in upper case
// "-STATUS", else its first four "-OUT", else a project to punch into.
Command RecogniseCommand(const std::string& argument);

struct CommandLine {
  std::optional<std::string> database;  // from -db; none when HRLOG.INI names it
  std::string command;                  // the argument that names the command
};

// Reads the arguments after the program name: one command, or "-db", a
// database file and a command. False when the usage must be shown, also for
// an empty command: a punch into a project without a name helps no one.
bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& line);

// The four usage lines for the program called `programName`.
std::string UsageText(const std::string& programName);
// What `hrdos --help` (or -h) prints: the usage lines and what each does.
std::string HelpText(const std::string& programName);

// One run: `args` as the program receives them (args[0] its own name). The
// environment gives windir, PATH and the settings directory. Returns the
// exit code, 0 or 255.
int RunHrdos(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Test seam: called while the database is locked, with "state read" once
// the punch state is read and with "punched out" once a switch's punch out
// and punch in are stored; tests pause there to interleave runs.
void SetStepHookForTesting(std::function<void(const char* step)> hook);

}  // namespace hr::dostool
