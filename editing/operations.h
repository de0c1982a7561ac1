// The operations on a history, each computing an Edit (edit.h) or a
// refusal. Sessions are named by their index in History::Sessions(), found
// with FindSession from what the user typed; texts are cleaned and spelled
// as the file spells them with CleanName.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editing/edit.h"
#include "editing/history.h"

namespace hr::editing {

// The session a typed start names: starting within [from, from + span)
// (span 60 for a time typed to the minute), of `project` when given. On
// false `outcome` says why, listing the nearest starts or every candidate.
bool FindSession(const History& history, std::int32_t from, std::int32_t span,
                 const std::optional<std::string>& project, std::size_t& session,
                 Outcome& outcome);

// A name or comment from outside, cleaned as every incoming text is
// (StoredText) and spelled as the file's records spell it. Names are
// refused empty or longer than the project box takes; false with `error`.
bool CleanName(const History& history, const std::string& typed, std::string& name,
               std::string& error);
std::string CleanComment(const std::string& typed);

Outcome AddSession(const History& history, const Session& session, const Rules& rules);

struct SessionChange {
  std::optional<std::int32_t> start, end;
  std::optional<std::string> project, comment;  // cleaned already
};
Outcome ChangeSession(const History& history, std::size_t session, const SessionChange& change,
                      const Rules& rules);
// The parts after each of `at` (ascending, inside the session) take
// `project` and `comment` when given.
Outcome SplitSession(const History& history, std::size_t session, std::vector<std::int32_t> at,
                     const std::optional<std::string>& project,
                     const std::optional<std::string>& comment, const Rules& rules);
// With the next session of the same project; the gap between joins it.
Outcome JoinSession(const History& history, std::size_t session, const Rules& rules);
// To start at `to`, keeping its length.
Outcome MoveSession(const History& history, std::size_t session, std::int32_t to,
                    const Rules& rules);
// Whole, or only [from, to).
Outcome RemoveSession(const History& history, std::size_t session,
                      std::optional<std::pair<std::int32_t, std::int32_t>> part,
                      const Rules& rules);
// Every record of `from` (as UTF-8 reads it) gets the name `to`.
Outcome RenameProject(const History& history, const std::string& from, const std::string& to);

}  // namespace hr::editing
