// The launcher: hands its command line to the running main window, or starts
// the main program with it.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hr::launcher {

// The start command is built in 130 bytes: "$HRMAIN.EXE +wv " (16), the command
// line and the terminator. The command line keeps what is left, counted in
// characters here since a UTF-8 project name should not lose room per byte.
inline constexpr std::size_t kMaxCommandLineCharacters = 130 - 16 - 1;

// The arguments cut so that their command line holds at most
// kMaxCommandLineCharacters characters; the cut falls between characters,
// never inside one, and the arguments after it are dropped. Both roads use
// the result, so the running window and a starting main program receive the
// same command. `cut` tells whether anything was dropped.
std::vector<std::string> FitArguments(const std::vector<std::string>& args, bool* cut);

// `hrlog -h`, `--help` or `--version` alone: the answer goes to `out` and
// the exit code (0, or 1 when `out` failed) comes back; none for every
// other command line, which is a punch command.
std::optional<int> AnswerInformationRequest(const std::vector<std::string>& args,
                                            std::ostream& out);

// The directory of the running program (symbolic links resolved), or empty.
std::string ProgramDirectory();

// `programDir`/hrmain when it can be run, else
// `programDir`/../libexec/chronotallyware/hrmain, else empty.
std::string FindMainProgram(const std::string& programDir);

// Starts the main program with the arguments "+wv" and `args` as
// platform::StartProcess starts a program: it must neither keep the caller's
// output open nor end with the caller's terminal. Does not wait for it; its
// process id goes to `pid`, and the caller collects it. Its standard error
// goes to `errorOutput` when that is a descriptor, else to /dev/null.
bool StartMainProgram(const std::string& path, const std::vector<std::string>& args, int* pid,
                      std::string* error, int errorOutput = -1);

// How long a launcher waits for a main program being started, by itself or
// by another launcher, to listen.
inline constexpr int kStartWaitMilliseconds = 10000;
// How long it waits for the running window's answer. A window that first
// asks its user (a message box, the active-project warning at its start)
// keeps the command until then; the launcher says so and ends.
inline constexpr int kAnswerWaitMilliseconds = 5000;

// The whole launcher; `err` receives a line when something did not work.
// 0 when the running main window took the command (also when its answer is
// still to come after kAnswerWaitMilliseconds), or a main program it
// started listens (and carries the command out); 1 whenever the command was
// not carried out: no main program found or startable, one that could not
// listen, a runtime directory that may not be used, a connection that broke
// before the answer. A main program that ends before it took the command has
// its first line of standard error passed on.
int RunLauncher(const std::vector<std::string>& args, std::ostream& err);

}  // namespace hr::launcher
