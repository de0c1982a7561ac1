/*
 * Works out how a change to the recorded sessions alters the database file, without writing it.
 * Settle checks the wanted sessions against the history, cuts those in the way if the rules allow
 * it, and expresses the result as record indices to remove and records to insert. PlanEdit turns
 * that Edit into byte splices, a new header and a new file size. It walks both index lists with
 * one forward cursor each, so they must be in ascending order, as Settle leaves them. The text
 * functions describe the same sessions and changes to the user.
 */
#include "editing/edit.h"

#include <algorithm>

#include "database/record_reader.h"
#include "database/time_database.h"
#include "editing/edit_time.h"
#include "platform/stored_text.h"

namespace hr::editing {

namespace {

// An open session counts as ending at the largest possible time, so comparisons need no special
// case for it.
template <typename S>
std::int64_t EndOf(const S& s) {
  return s.end ? *s.end : INT64_MAX;
}

// Ends are exclusive: 9:00–10:00 and 10:00–11:00 only touch, since 10:00 < 10:00 fails, and do not
// overlap.
template <typename A, typename B>
bool Overlap(const A& a, const B& b) {
  return a.start < EndOf(b) && b.start < EndOf(a);
}

// `whole` less every one of `cuts`.
std::vector<Session> Remainder(const Session& whole, const std::vector<Session>& cuts) {
  std::vector<Session> parts{whole};
  // Each cut is applied to the pieces the earlier cuts left. For example, 9:00–17:00 less
  // 12:00–13:00 gives 9:00–12:00 and 13:00–17:00, both with the project and comment of the whole.
  for (const Session& c : cuts) {
    std::vector<Session> next;
    for (const Session& p : parts) {
      if (!Overlap(p, c)) {
        next.push_back(p);
        continue;
      }
      if (p.start < c.start) {
        Session before = p;
        before.end = c.start;
        next.push_back(before);
      }
      // A cut without an end leaves nothing behind it. The later piece keeps the end of the whole,
      // so what is left of an open session stays open.
      if (c.end && EndOf(p) > *c.end) {
        Session after = p;
        after.start = *c.end;
        next.push_back(after);
      }
    }
    parts = std::move(next);
  }
  return parts;
}

// The comment goes with the punch in only, and an open session yields just that one record.
void AddRecords(const Session& s, std::vector<TimeDBObject>& records) {
  records.push_back({s.project, s.start, kPunchIn, s.comment});
  if (s.end) records.push_back({s.project, *s.end, kPunchOut, ""});
}

}  // namespace

// `removed` holds indices into the history's sessions. Changes are appended to those already in
// outcome.edit, and a refusal can come after some were added, so the edit may be used only when
// this returns true.
bool Settle(const History& history, std::vector<std::size_t> removed, std::vector<Session> added,
            const Rules& rules, Outcome& outcome) {
  Edit& edit = outcome.edit;
  const auto& sessions = history.Sessions();
  for (const Session& a : added) {
    if (a.start > rules.now || (a.end && *a.end > rules.now)) {
      outcome.refusal = "the session " + SessionText(a) + " would lie in the future";
      return false;
    }
    if (a.end && *a.end < a.start) {
      outcome.refusal = "the end " + LocalText(*a.end) + " lies before the start " +
                        LocalText(a.start);
      return false;
    }
  }
  // The binary searches need sorted indices, and a duplicate would list the same records for
  // removal twice.
  std::sort(removed.begin(), removed.end());
  removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
  std::vector<std::size_t> inTheWay;
  for (std::size_t k = 0; k < sessions.size(); ++k) {
    if (std::binary_search(removed.begin(), removed.end(), k)) continue;
    for (const Session& a : added) {
      if (Overlap(sessions[k], a)) {
        inTheWay.push_back(k);
        // One overlap is enough; going on would list the session again for each further new
        // session it meets.
        break;
      }
    }
  }
  if (!inTheWay.empty() && !rules.adjust) {
    outcome.refusal = "it would overlap " + std::to_string(inTheWay.size()) +
                      (inTheWay.size() == 1 ? " session" : " sessions") +
                      " not named; --adjust cuts them";
    for (std::size_t k : inTheWay) outcome.listed.push_back(history.SessionAt(k));
    return false;
  }
  std::vector<Session> cuts;
  // A session in the way is replaced as a whole: it joins `removed`, and its remaining pieces are
  // later added as new sessions. The pieces are gathered apart so that `added` still holds only
  // the wanted sessions while the others are being cut.
  for (std::size_t k : inTheWay) {
    const Session whole = history.SessionAt(k);
    const std::vector<Session> parts = Remainder(whole, added);
    if (parts.empty()) edit.changes.push_back({whole, std::nullopt, true});
    for (const Session& p : parts) edit.changes.push_back({whole, p, true});
    cuts.insert(cuts.end(), parts.begin(), parts.end());
    removed.push_back(k);
  }
  std::sort(removed.begin(), removed.end());
  added.insert(added.end(), cuts.begin(), cuts.end());
  // Counts the open sessions as they would stand after the edit: the new ones and pieces, then
  // those of the history that are not removed.
  std::size_t opens = 0;
  for (const Session& a : added) opens += a.Open();
  for (std::size_t k = 0; k < sessions.size(); ++k) {
    if (sessions[k].Open() && !std::binary_search(removed.begin(), removed.end(), k)) {
      ++opens;
    }
  }
  if (opens > 1) {
    outcome.refusal = "there would be two open sessions";
    return false;
  }
  std::stable_sort(edit.changes.begin(), edit.changes.end(), [](const Change& a, const Change& b) {
    const auto start = [](const Change& c) { return (c.before ? c.before : c.after)->start; };
    return start(a) < start(b);
  });
  // A new session that splits an old one counts as three: one removed, but three added, the new
  // one and two pieces.
  edit.sessionsChanged = std::max(removed.size(), added.size());
  // Records: the removed sessions' own, and the new ones each before the
  // first remaining session or lone record that starts later; an open one
  // at the end.
  const auto& records = history.Records();
  for (std::size_t k : removed) {
    for (std::size_t r = 0; r < sessions[k].Records(); ++r) {
      edit.removedRecords.push_back(sessions[k].in + r);
    }
  }
  std::sort(edit.removedRecords.begin(), edit.removedRecords.end());
  // Closed sessions come first by start, the open one last. `next` below therefore moves only
  // forward, and the insertions come out in ascending order.
  std::stable_sort(added.begin(), added.end(), [](const Session& a, const Session& b) {
    return a.Open() != b.Open() ? b.Open() : a.start < b.start;
  });
  std::size_t next = 0;  // the unit looked at
  std::size_t removedAt = 0;
  for (const Session& a : added) {
    if (a.Open()) {
      next = records.size();
    } else {
      while (next < records.size()) {
        while (removedAt < edit.removedRecords.size() && edit.removedRecords[removedAt] < next) {
          ++removedAt;
        }
        const bool gone =
            removedAt < edit.removedRecords.size() && edit.removedRecords[removedAt] == next;
        // A punch in and its punch out are stepped over together, so that nothing is inserted
        // between them.
        const bool pairs = BeginsSession(next, records.size(),
                                         [&](std::size_t i) -> const StoredRecord& { return records[i]; });
        // A removed record does not stop the walk even if it is later. A session moved from 10:00
        // to 9:00 thus passes its own old records and lands right behind them, where PlanEdit
        // joins removal and insertion.
        if (!gone && records[next].time > a.start) break;
        next += pairs && next + 1 < records.size() ? 2 : 1;
      }
    }
    if (edit.insertions.empty() || edit.insertions.back().before != next) {
      edit.insertions.push_back({next, {}});
    }
    AddRecords(a, edit.insertions.back().records);
  }
  outcome.ok = true;
  return true;
}

// On failure `plan` may be partly filled and must not be used.
bool PlanEdit(const History& history, const Edit& edit, Plan& plan, std::string& error) {
  const auto& records = history.Records();
  const std::size_t n = records.size();
  // Runs of removed records and insertions side by side form one splice.
  struct Run {
    std::size_t first = 0, count = 0;  // old records replaced
    std::vector<TimeDBObject> put;
    bool reframe = false;  // the record after it opens a batch of its own now
  };
  std::vector<Run> runs;
  std::size_t ins = 0, rem = 0;
  // Runs up to n inclusive, because an insertion before index n means the end of the file.
  for (std::size_t j = 0; j <= n;) {
    const bool insertHere = ins < edit.insertions.size() && edit.insertions[ins].before == j;
    const bool removeHere = rem < edit.removedRecords.size() && edit.removedRecords[rem] == j;
    if (!insertHere && !removeHere) {
      ++j;
      continue;
    }
    Run run{j, 0, {}, false};
    for (;;) {
      if (ins < edit.insertions.size() && edit.insertions[ins].before == j) {
        const auto& put = edit.insertions[ins++].records;
        run.put.insert(run.put.end(), put.begin(), put.end());
      }
      if (rem < edit.removedRecords.size() && edit.removedRecords[rem] == j) {
        ++rem;
        ++run.count;
        ++j;
        continue;
      }
      break;
    }
    // Record j is kept, so the next run starts at least one record later. Removing 3 and 4 and
    // inserting before 5 gives one run with first 3 and count 2.
    ++j;
    runs.push_back(std::move(run));
  }
  const auto at = [&](std::size_t i) -> const StoredRecord& { return records[i]; };
  // What would pair anew: a lone punch in before a removal, meeting a
  // punch out or the end of the file.
  for (Run& run : runs) {
    const std::size_t after = run.first + run.count;
    // Only a pure removal with a record before it can cause this. With punches in at 9:00 and
    // 10:00 and out at 11:00 and 12:00, removing the middle two would make a session from 9:00 to
    // 12:00.
    if (!run.put.empty() || run.count == 0 || run.first == 0) continue;
    const StoredRecord& before = records[run.first - 1];
    const bool wasLone = before.IsPunchIn() && !BeginsSession(run.first - 1, n, at);
    if (!wasLone) continue;
    if (after == n || (!records[after].IsPunchIn() && records[after].time >= before.time)) {
      error = "it would pair the lone punch in of " + TextAsUtf8(history.Project(run.first - 1)) +
              " at " +
              LocalText(before.time) + " with " +
              (after == n ? std::string("the end of the file (an open session)")
                          : "the punch out at " + LocalText(records[after].time)) +
              "; remove that punch first";
      return false;
    }
  }
  // A record that followed a removed batch start in its batch opens one now.
  for (Run& run : runs) {
    const std::size_t after = run.first + run.count;
    run.reframe = run.put.empty() && run.count > 0 && records[run.first].batchStart &&
                  after < n && !records[after].batchStart;
  }
  plan.splices.clear();
  const std::string_view bytes = history.Bytes();
  off_t size = history.End();
  for (std::size_t k = 0; k < runs.size(); ++k) {
    Run& run = runs[k];
    const std::size_t after = run.first + run.count;
    Splice splice;
    // Both offsets refer to the old file, whatever earlier splices add or drop. A pure insertion
    // has an empty range, and one behind the last record starts at the end.
    splice.oldStart = run.first < n ? records[run.first].start : history.End();
    splice.oldEnd = after > run.first ? records[after - 1].End() : splice.oldStart;
    if (run.reframe) {
      const StoredRecord& r = records[after];
      splice.bytes.assign(reinterpret_cast<const char*>(record_bytes::kBatchStart.data()),
                          record_bytes::kBatchStartSize);
      // The kept record's first two bytes give way to the batch start and the rest is copied
      // unchanged, so the replaced range has to grow to cover this record too.
      splice.bytes.append(bytes.substr(r.start + 2, r.length - 2));
      splice.oldEnd = r.End();
    } else if (!run.put.empty()) {
      // The records after it in their batch join the run's last batch.
      std::size_t follow = 0;
      // Counts these kept records up to the next batch start, stepping over those a plain removal
      // takes out and stopping at a run that writes bytes of its own. Three of them lower the
      // limit passed to EncodeRecordRun by 3.
      for (std::size_t j = after, next = k + 1; j < n && !records[j].batchStart;) {
        if (next < runs.size() && runs[next].first == j) {
          if (!runs[next].put.empty() || runs[next].reframe || runs[next].count == 0) break;
          if (records[j].batchStart) break;
          j += runs[next++].count;
          continue;
        }
        ++follow;
        ++j;
      }
      if (!EncodeRecordRun(run.put, kRewriteBatch - follow, splice.bytes)) {
        error = "a name or comment holds bytes that no record can store";
        return false;
      }
    }
    // The cast keeps the sum signed, so a splice may shrink the file: 25 bytes in place of 40
    // change the size by -15.
    size += static_cast<off_t>(splice.bytes.size()) - (splice.oldEnd - splice.oldStart);
    plan.splices.push_back(std::move(splice));
  }
  // The header follows the last record. Runs are apart by a kept record,
  // so the last is either the last run's own or the one kept before it.
  plan.header = history.Header();
  std::optional<bool> lastIn;
  if (n > 0) lastIn = records[n - 1].IsPunchIn();
  if (!runs.empty() && runs.back().first + runs.back().count == n) {
    const Run& last = runs.back();
    if (!last.put.empty()) {
      lastIn = last.put.back().IsPunchIn();
    } else if (last.reframe) {
      lastIn = records[n - 1].IsPunchIn();
    } else {
      // After a removal at the end the record before it is the last one; with none before it the
      // file is left empty, which counts as punched out.
      lastIn = last.first > 0 ? std::optional(records[last.first - 1].IsPunchIn()) : std::nullopt;
    }
  }
  plan.header.version = kCurrentVersion;
  plan.header.punchedInByte = lastIn.value_or(false) ? 1 : 0;
  plan.newSize = size;
  return true;
}

std::string SessionText(const Session& s) {
  std::string text = TextAsUtf8(s.project) + " " + LocalText(s.start) + "–";
  if (!s.end) {
    text += "(open)";
  } else {
    const std::string end = LocalText(*s.end);
    const std::string start = LocalText(s.start);
    // When the first ten characters of both texts agree, the end is shown from its twelfth
    // character on, so the shared part appears once.
    text += end.compare(0, 10, start, 0, 10) == 0 ? end.substr(11) : end;
  }
  if (!s.comment.empty()) text += " '" + TextAsUtf8(s.comment) + "'";
  return text;
}

std::vector<std::string> PreviewLines(const Edit& edit) {
  std::vector<std::string> lines;
  // A session cut in two has two changes and so gives two lines with the same left side.
  for (const Change& c : edit.changes) {
    std::string line = "  " + (c.before ? SessionText(*c.before) : std::string("(new)")) + " → ";
    line += c.after ? SessionText(*c.after) : std::string("(removed)");
    if (c.cut) line += "  (cut by --adjust)";
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace hr::editing
