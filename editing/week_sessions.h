// What the Sessions window shows of a long history: the sessions of a few
// days, read from the part of the file that holds them, and the empty
// stretches between them that Fill gap proposes.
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

// An empty stretch of a day: from the end of a session to the start of the
// next, or to `now` or the day's end when none follows that day.
struct Gap {
  std::int32_t start = 0, end = 0;
  std::string project;  // of the session before it
};

// The gap of the day [dayStart, dayEnd) that `at` lies in, among
// `sessions` (any order). Nothing when `at` lies in a session, when no
// session ends before it that day, or when the stretch lies in the future.
std::optional<Gap> GapAt(const std::vector<Session>& sessions, std::int32_t dayStart,
                         std::int32_t dayEnd, std::int32_t at, std::int32_t now);

}  // namespace hr::editing
