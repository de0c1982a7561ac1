/*
 * Turns each request on the sessions into an Outcome: an Edit with its sentence and changes, or a
 * refusal, with nothing written to the database here. The session operations check their input,
 * form the sessions that should result and pass these to Settle with the indices they replace;
 * when it agrees, they add their own change lines. RenameProject works on records instead and
 * fills the edit itself. Session indices refer to the History given and must be valid in it.
 * FindSession and CleanName turn what a user typed into the index and the name the operations
 * take.
 */
#include "editing/operations.h"

#include <algorithm>
#include <cstdlib>

#include "database/stored_text.h"
#include "editing/edit_time.h"
#include "platform/stored_text.h"
#include "projects/project_names.h"

namespace hr::editing {

namespace {

Outcome Refused(std::string why, std::vector<Session> listed = {}) {
  Outcome o;
  o.refusal = std::move(why);
  o.listed = std::move(listed);
  return o;
}

// Orders by the start before the change, or by the new start for an added session; a change
// therefore needs at least one of the two. The sort is stable, so lines with equal starts stay as
// given.
void SortChanges(std::vector<Change>& changes) {
  std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
    const auto start = [](const Change& c) { return (c.before ? c.before : c.after)->start; };
    return start(a) < start(b);
  });
}

// The session the operation names replaced by `added`, with one line per
// change as given.
Outcome Replace(const History& history, std::size_t session, std::vector<Session> added,
                std::vector<Change> changes, std::string sentence, const Rules& rules) {
  Outcome o;
  o.edit.sentence = std::move(sentence);
  // On false the refusal is already in `o`, and the change lines are not added.
  if (!Settle(history, {session}, std::move(added), rules, o)) return o;
  // Put in front of whatever Settle listed, so that the stable sort keeps the requested change
  // first among equal starts.
  o.edit.changes.insert(o.edit.changes.begin(), changes.begin(), changes.end());
  SortChanges(o.edit.changes);
  return o;
}

// Drops the first 11 characters, the length of a date and a space; substr throws if LocalText
// gives fewer.
std::string ClockText(std::int32_t t) { return LocalText(t).substr(11); }

}  // namespace

// Accepts a start in [from, from + span): with from 1000 and span 60, 1000 to 1059. `session` is
// set only on true; otherwise `outcome` has the refusal and the sessions to choose from.
bool FindSession(const History& history, std::int32_t from, std::int32_t span,
                 const std::optional<std::string>& project, std::size_t& session,
                 Outcome& outcome) {
  const auto& sessions = history.Sessions();
  std::vector<std::size_t> found = history.StartingWithin(from, from + span);
  if (project) {
    std::erase_if(found, [&](std::size_t k) {
      return !ReadsAs(history.Project(sessions[k].in), TextAsUtf8(*project));
    });
  }
  if (found.size() == 1) {
    session = found.front();
    return true;
  }
  if (found.size() > 1) {
    outcome.refusal = "several sessions start at " + LocalText(from) +
                      "; name the one meant by its project (START@PROJECT)";
    for (std::size_t k : found) outcome.listed.push_back(history.SessionAt(k));
    return false;
  }
  outcome.refusal = "no session starts at " + LocalText(from);
  // The nearest starts, three of them.
  std::vector<std::size_t> order(sessions.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  const auto distance = [&](std::size_t k) {
    // Widened first, as the difference of two 32-bit times may not fit in 32 bits.
    return std::llabs(static_cast<long long>(sessions[k].start) - from);
  };
  const std::size_t nearest = std::min<std::size_t>(3, order.size());
  // Picks the nearest, then sorts the picks back into file order for the list. With starts 100,
  // 500, 900, 1000 and `from` 800 the distances are 700, 300, 100, 200, so 500, 900 and 1000 are
  // listed.
  std::partial_sort(order.begin(), order.begin() + nearest, order.end(),
                    [&](std::size_t a, std::size_t b) { return distance(a) < distance(b); });
  order.resize(nearest);
  std::sort(order.begin(), order.end());
  for (std::size_t k : order) outcome.listed.push_back(history.SessionAt(k));
  if (!order.empty()) outcome.refusal += "; the nearest are";
  return false;
}

bool CleanName(const History& history, const std::string& typed, std::string& name,
               std::string& error) {
  std::string clean = StoredText(typed);
  // A name of spaces alone counts as empty.
  if (clean.find_first_not_of(' ') == std::string::npos) {
    error = "the project name is empty";
    return false;
  }
  // The limit is in characters, not bytes: if cutting to it shortens the name, the name is too
  // long. It is refused, not cut silently.
  if (FirstCharacters(clean, kMaxProjectNameLength).size() < clean.size()) {
    error = "the project name '" + TextAsUtf8(clean) + "' is longer than " +
            std::to_string(kMaxProjectNameLength) + " characters";
    return false;
  }
  // Takes the spelling the records already use, so that the new ones carry the same bytes.
  name = history.Spelling(clean);
  return true;
}

std::string CleanComment(const std::string& typed) { return StoredText(typed); }

// Needs an end, so an open session cannot be added this way, and a length of zero is refused.
Outcome AddSession(const History& history, const Session& session, const Rules& rules) {
  if (!session.end || *session.end <= session.start) {
    return Refused("the end must lie after the start");
  }
  Outcome o;
  o.edit.sentence = "add " + SessionText(session);
  if (!Settle(history, {}, {session}, rules, o)) return o;
  o.edit.changes.insert(o.edit.changes.begin(), {std::nullopt, session, false});
  SortChanges(o.edit.changes);
  return o;
}

// Fields left unset keep their old values. Giving an end to an open session closes it; no field
// here opens a closed one. The project and comment are stored as given, so clean them first.
Outcome ChangeSession(const History& history, std::size_t k, const SessionChange& change,
                      const Rules& rules) {
  const Session old = history.SessionAt(k);
  Session now = old;
  std::vector<std::string> what;
  if (change.start) {
    now.start = *change.start;
    what.push_back("start " + LocalText(now.start));
  }
  if (change.end) {
    now.end = *change.end;
    what.push_back("end " + LocalText(*now.end));
  }
  if (change.project) {
    now.project = *change.project;
    what.push_back("project " + TextAsUtf8(now.project));
  }
  if (change.comment) {
    now.comment = *change.comment;
    what.push_back("comment '" + TextAsUtf8(now.comment) + "'");
  }
  // Compares the whole result, so a field set to its present value is no change by itself.
  if (now == old) return Refused("nothing to change: the session is so already");
  if (now.end && *now.end <= now.start) {
    return Refused("the end " + LocalText(*now.end) + " does not lie after the start " +
                   LocalText(now.start));
  }
  std::string sentence = "change " + SessionText(old) + ":";
  for (std::size_t i = 0; i < what.size(); ++i) sentence += (i ? ", " : " ") + what[i];
  return Replace(history, k, {now}, {{old, now, false}}, sentence, rules);
}

// N times give N + 1 parts: 09:00–12:00 at 10:00 and 11:00 becomes 09:00–10:00, 10:00–11:00 and
// 11:00–12:00. The new project and comment apply from the second part on.
Outcome SplitSession(const History& history, std::size_t k, std::vector<std::int32_t> at,
                     const std::optional<std::string>& project,
                     const std::optional<std::string>& comment, const Rules& rules) {
  const Session old = history.SessionAt(k);
  std::sort(at.begin(), at.end());
  // An open session has no end, so the present time bounds the cuts.
  const std::int64_t end = old.end ? *old.end : rules.now;
  std::string places;
  for (std::size_t i = 0; i < at.size(); ++i) {
    // Each time must lie strictly inside, and sorting has put equal times side by side, so no part
    // comes out with zero length.
    if (at[i] <= old.start || at[i] >= end || (i > 0 && at[i] == at[i - 1])) {
      return Refused("the split time " + LocalText(at[i]) + " does not lie inside " +
                     SessionText(old));
    }
    places += (i ? ", " : "") + ClockText(at[i]);
  }
  std::vector<Session> parts;
  std::vector<Change> changes;
  Session part = old;
  for (std::size_t i = 0; i <= at.size(); ++i) {
    // The last part takes the old end, so splitting an open session leaves its last part open.
    part.end = i < at.size() ? std::optional(at[i]) : old.end;
    parts.push_back(part);
    // The old session is shown as changed into the first part; the other parts appear as added.
    changes.push_back({i == 0 ? std::optional(old) : std::nullopt, part, false});
    if (i < at.size()) {
      part.start = at[i];
      if (project) part.project = *project;
      if (comment) part.comment = *comment;
    }
  }
  return Replace(history, k, parts, changes, "split " + SessionText(old) + " at " + places, rules);
}

Outcome JoinSession(const History& history, std::size_t k, const Rules& rules) {
  const auto& sessions = history.Sessions();
  const Session first = history.SessionAt(k);
  if (first.Open()) return Refused("the open session has no next session to join");
  const std::string name = TextAsUtf8(first.project);
  std::optional<std::size_t> next;
  for (std::size_t j = 0; j < sessions.size(); ++j) {
    const StoredSession& s = sessions[j];
    // Looks for the earliest start at or after the end of the first, by a full scan because file
    // order need not be time order. Of two equal starts the one earlier in the file stays.
    if (j == k || s.start < *first.end || (next && s.start >= sessions[*next].start) ||
        !ReadsAs(history.Project(s.in), name)) {
      continue;
    }
    next = j;
  }
  if (!next) return Refused("no later session of " + name + " to join");
  const Session second = history.SessionAt(*next);
  Session joined = first;
  // The time between goes to the joined session: 09:00–10:00 and 11:00–12:00 give 09:00–12:00. If
  // the second is open, so is the result.
  joined.end = second.end;
  // The second comment is used only if the first is empty; otherwise it is dropped.
  if (joined.comment.empty()) joined.comment = second.comment;
  Outcome o;
  o.edit.sentence = "join " + SessionText(first) + " with " + SessionText(second);
  // The gap may hold only the two themselves: join has no --adjust.
  Rules strict = rules;
  strict.adjust = false;
  if (!Settle(history, {k, *next}, {joined}, strict, o)) {
    // Listed sessions are taken as the ones in the gap and get a wording for join; a refusal
    // without any keeps the text Settle gave.
    if (!o.listed.empty()) {
      o.refusal = "other sessions lie between it and " + SessionText(second) +
                  "; join takes only the time between two sessions";
    }
    return o;
  }
  // Replaces the change list instead of adding to it: the first grows, the second goes.
  o.edit.changes = {{first, joined, false}, {second, std::nullopt, false}};
  return o;
}

Outcome MoveSession(const History& history, std::size_t k, std::int32_t to, const Rules& rules) {
  const Session old = history.SessionAt(k);
  if (old.Open()) return Refused("the open session has no length to keep; use change --start");
  Session moved = old;
  moved.start = to;
  // Keeps the length: 1000–1600 moved to 5000 ends at 5600. The length is computed in 64 bits.
  moved.end = static_cast<std::int32_t>(to + (static_cast<std::int64_t>(*old.end) - old.start));
  if (to == old.start) return Refused("nothing to change: the session starts there already");
  return Replace(history, k, {moved}, {{old, moved, false}},
                 "move " + SessionText(old) + " to " + LocalText(to), rules);
}

Outcome RemoveSession(const History& history, std::size_t k,
                      std::optional<std::pair<std::int32_t, std::int32_t>> part,
                      const Rules& rules) {
  const Session old = history.SessionAt(k);
  if (!part) {
    // No sessions take its place, so the whole session goes.
    return Replace(history, k, {}, {{old, std::nullopt, false}}, "remove " + SessionText(old),
                   rules);
  }
  const auto [from, to] = *part;
  const std::int64_t end = old.end ? *old.end : rules.now;
  if (to <= from) return Refused("--to " + LocalText(to) + " does not lie after --from");
  // Removing all of a closed session this way is refused, but an open one may be cut from its
  // start to now: it then goes on from now.
  if (from < old.start || to > end || (from == old.start && old.end && to == end)) {
    return Refused(from == old.start && to == end
                       ? "that is the whole session; remove it without --from and --to"
                       : LocalText(from) + "–" + ClockText(to) + " does not lie inside " +
                             SessionText(old));
  }
  std::vector<Session> parts;
  std::vector<Change> changes;
  if (from > old.start) {
    Session before = old;
    before.end = from;
    parts.push_back(before);
  }
  // Up to two parts remain, and by the check above at least one. Taking 10:00–11:00 out of
  // 09:00–12:00 leaves 09:00–10:00 and 11:00–12:00; taking 09:00–10:00 leaves only the second
  // part. An open session keeps its open end here.
  if (to < end || old.Open()) {
    Session after = old;
    after.start = to;
    parts.push_back(after);
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    changes.push_back({i == 0 ? std::optional(old) : std::nullopt, parts[i], false});
  }
  return Replace(history, k, parts, changes,
                 "remove " + LocalText(from) + "–" + ClockText(to) + " from " + SessionText(old),
                 rules);
}

// Goes over records, not sessions, so a punch without its partner is renamed too. Each matching
// record is replaced at its own index with time, kind and comment unchanged, so the pairing stays
// as it was.
Outcome RenameProject(const History& history, const std::string& from, const std::string& to) {
  const std::string fromText = TextAsUtf8(from);
  Outcome o;
  Edit& e = o.edit;
  const auto& records = history.Records();
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!ReadsAs(history.Project(i), fromText)) continue;
    e.removedRecords.push_back(i);
    e.insertions.push_back(
        {i, {{to, records[i].time, records[i].kind, std::string(history.Comment(i))}}});
  }
  for (const StoredSession& s : history.Sessions()) {
    // Adds 1 for a match, judged by the punch in. The count may be 0 while unpaired records are
    // still renamed.
    e.sessionsChanged += ReadsAs(history.Project(s.in), fromText);
  }
  if (e.removedRecords.empty()) return Refused("no record names the project " + fromText);
  // Compared as UTF-8 text, so a name differing only in its stored bytes counts as the same.
  if (TextAsUtf8(to) == fromText) return Refused("the new name is the old one");
  e.sentence = "rename " + fromText + " to " + TextAsUtf8(to) + " (" +
               std::to_string(e.sessionsChanged) +
               (e.sessionsChanged == 1 ? " session)" : " sessions)");
  // Set here because this operation does not go through Settle.
  o.ok = true;
  return o;
}

}  // namespace hr::editing
