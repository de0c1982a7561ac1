// hrstatus: the punch state in one line for panels that run a command.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "statebus/punch_state.h"

namespace hr::status {

enum class StatusFormat { kText, kJson, kWaybar };

// The line for `state` at `now`: text "Alpha 1:23" (or "—"), JSON, waybar's
// {"text","tooltip","class","alt"}, or `templateText` with {project},
// {since}, {elapsed}, {today}, {week}, {target} and {balance} (empty
// without targets) filled in.
std::string StatusLine(const PunchState& state, std::int32_t now, StatusFormat format,
                       const std::string& templateText);

// Runs hrstatus with `args` (the program name first); the exit code.
int RunHrstatus(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace hr::status
