// hrreport: the three reports from the command line, for scripts and cron.
// It writes exactly the bytes the Create Report dialog writes to its file,
// to standard output or to --output, and shows the dialog's messages on
// standard error.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace hr {

// One run: `args` as the program receives them (args[0] its own name). The
// environment gives PATH, TZ and the settings directory. Returns the exit
// code: 0, or 255 after a message on `err`.
int RunHrreport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace hr
