// The editing verbs' arguments read into times, names and sessions, and
// the listings of sessions and steps.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "editing/editor.h"
#include "editing/operations.h"

namespace hr::dbtool {

struct EditArgs {
  std::string verb;
  std::vector<std::string> operands;  // after the verb, without the FILE
  std::string file;
  std::optional<std::string> from, to, project, comment, start, end;
  bool adjust = false, dryRun = false, json = false, help = false;
};

// The edit the verb asks for, or its refusal, in `o`. False after a
// message on `err` when an argument cannot be read.
bool ComputeEdit(const editing::History& history, const EditArgs& a, const editing::Rules& rules,
                 editing::Outcome& o, std::ostream& err);

// hrdb sessions, hrdb history.
int ListSessions(const EditArgs& a, std::ostream& out, std::ostream& err);
int ShowHistory(const editing::Editor& editor, const EditArgs& a, std::ostream& out);

}  // namespace hr::dbtool
