// Edits of a history: what an operation would change, computed against the
// file as read, checked, shown, and turned into the bytes that replace
// the records it names.
//
// Use: read the file into a History (Editor does so under the file's lock),
// compute an Edit with one of the operations of operations.h, show
// PreviewLines(edit), then hand it to Editor::Apply. Nothing is written
// before Apply, and Apply writes all of it or nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/time_db_object.h"
#include "editing/history.h"

namespace hr::editing {

// One line of the preview: a session before and after. A session the user
// did not name and --adjust cut is `cut`; before alone: removed; after
// alone: added.
struct Change {
  std::optional<Session> before, after;
  bool cut = false;
};

// New records to put before record `before` (Records().size(): at the end).
struct Insertion {
  std::size_t before = 0;
  std::vector<TimeDBObject> records;
};

struct Edit {
  std::string sentence;         // "split Alpha 2026-11-03 09:00–12:00 at 10:30"
  std::vector<Change> changes;  // in time order
  std::size_t sessionsChanged = 0;
  // What the caller keeps with the step and gets back when it is undone
  // or redone (a change beside the database it carries out itself).
  std::string note;
  // What it does to the records: those removed (indices, ascending) and
  // those put in their place or elsewhere.
  std::vector<std::size_t> removedRecords;
  std::vector<Insertion> insertions;
};

// What an operation gives: an edit, or a refusal that says why, with the
// sessions it names (those that would be overlapped, or the nearest ones).
struct Outcome {
  bool ok = false;
  std::string refusal;
  std::vector<Session> listed;
  Edit edit;
};

// How an edit may treat sessions the user did not name.
struct Rules {
  std::int32_t now = 0;
  bool adjust = false;  // cut sessions in the way, naming each
};

// The byte-level form of an edit: each splice replaces [oldStart, oldEnd)
// of the file with `bytes`; the header follows the last record.
struct Splice {
  off_t oldStart = 0, oldEnd = 0;
  std::string bytes;
};
struct Plan {
  std::vector<Splice> splices;  // ascending, apart
  DatabaseHeader header;
  off_t newSize = 0;
};

// Turns removed sessions and new ones into the edit's records: checks that
// no new session lies in the future and that none overlaps a session not
// removed (with rules.adjust those are cut instead, each listed), places
// each where its start belongs, and fills `edit`. On false `outcome` holds
// the refusal.
bool Settle(const History& history, std::vector<std::size_t> removed,
            std::vector<Session> added, const Rules& rules, Outcome& outcome);

// The bytes of the edit. False, with `error`, when a record cannot be
// stored, or when the edit would make history records pair anew.
bool PlanEdit(const History& history, const Edit& edit, Plan& plan, std::string& error);

// "Alpha 2026-11-03 09:00–12:00 'comment'", texts as UTF-8.
std::string SessionText(const Session& session);
// One line per change: "  BEFORE → AFTER".
std::vector<std::string> PreviewLines(const Edit& edit);

}  // namespace hr::editing
