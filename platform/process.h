// Starting other programs: the launcher's start of the main program and the
// main program's start of the report editor. Never through a shell: the
// arguments reach the program exactly as given, blanks, quotes and leading
// "-" included.
//
// A started program gets this program's environment and current directory,
// a session of its own (it neither ends with our terminal nor gets its
// signals), its standard streams on /dev/null, no other descriptor of ours
// (not the command socket, a lock or the X connection) and every signal at
// its default disposition and unblocked.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hr::platform {

struct ProcessRequest {
  // The file to run; with searchPath a name without a slash is looked up in
  // the directories of PATH, as a shell would find it.
  std::string program;
  bool searchPath = false;
  // The name the program sees as its own (argv[0]); empty: `program`.
  std::string name;
  // The arguments after that name.
  std::vector<std::string> arguments;
  // A descriptor of ours that becomes the program's standard error; -1:
  // /dev/null.
  int errorOutput = -1;
};

// Starts the program and returns without waiting for it; its process id goes
// to `pid`. The caller owns the child and must collect it with waitpid. On
// false `error` says why (a program that cannot be found or run is such a
// failure, not a child that ends at once).
bool StartProcess(const ProcessRequest& request, int* pid, std::string* error);

// Starts the program as StartProcess does and collects it when it ends, so a
// program that ends before this one never stays a zombie. A small thread per
// child waits for that one child alone: no SIGCHLD handler that could take
// other children from their owners (the launcher's, Qt's), no timer polling,
// and the child is collected the moment it ends. `pid` may be null.
bool StartDetachedProcess(const ProcessRequest& request, std::string* error, int* pid = nullptr);

// Replaces the real start in both functions until it is reset with an empty
// function, so tests see which program would start with which arguments.
// Under a starter no child exists: the pid given back is -1.
using ProcessStarter = std::function<bool(const ProcessRequest& request, std::string* error)>;
void SetProcessStarter(ProcessStarter starter);

}  // namespace hr::platform
