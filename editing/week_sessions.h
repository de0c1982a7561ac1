// What the Sessions window shows of a long history: the sessions of a few
// days, read from the part of the file that holds them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editing/history.h"

namespace hr::editing {

// The sessions that lie in [from, to), those that began earlier and run
// into it among them, in file order; an open session runs to `now`. The
// read begins at the batch a bisection over batch starts finds for
// `from` and ends at the first punch in from `to` on, so a week of a long
// file costs about what the week holds. The file is read under its shared
// lock. False with `error` when it cannot be opened or read.
bool ReadSessionsOver(const std::string& file, std::int32_t from, std::int32_t to, std::int32_t now,
                      std::vector<Session>& sessions, std::string& error);

// The session of `history` that reads as `session`, by index into
// Sessions(); nothing when the file no longer holds it.
std::optional<std::size_t> FindStored(const History& history, const Session& session);

}  // namespace hr::editing
