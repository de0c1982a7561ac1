/*
 * Merges several punch histories into one database. It loads the target, reads each distinct file
 * once, drops the records of sessions seen before, looks for overlaps between different files, and
 * then stores the merged records or reports why it does not. The lists `names` and `histories` run
 * in step: one index serves both and becomes a session's origin. The merged records are handed
 * over for writing only in Store, so the returns before it, a dry run's included, leave them
 * unwritten.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <tuple>

#include "database/history_merge.h"
#include "database/stored_text.h"
#include "dbtool/hrdb.h"
#include "dbtool/hrdb_command.h"
#include "platform/file_util.h"
#include "reports/detailed_json.h"

namespace hr::dbtool::cmd {

// --- merge -----------------------------------------------------------------

int Merge(const Options& o, std::ostream& out, std::ostream& err) {
  if (!o.into) return Fail(err, "merge needs --into=FILE");
  // The loops below start at operand 1, so two operands mean one file at least.
  if (o.operands.size() < 2) return Fail(err, "merge needs the FILEs to merge");
  const std::string& name = *o.into;
  if (!o.dryRun && MainProgramRuns(name, err)) return kError;
  TimeDatabase target;
  bool exists = false;
  if (!LoadForWriting(target, name, o.dryRun, exists, err)) return kError;
  struct stat st;
  file::FileIdentity targetId;
  // Files are told apart by device and inode, so another path or a link to the target is still
  // recognised as the target.
  if (exists && ::stat(name.c_str(), &st) == 0) targetId = file::IdentityOf(st);

  // The target's own history goes first unless it is named among the files.
  std::vector<std::string> names;
  std::vector<std::vector<TimeDBObject>> histories;
  std::set<std::pair<dev_t, ino_t>> read;
  bool targetNamed = false;
  for (std::size_t k = 1; k < o.operands.size(); ++k) {
    // A file that cannot be looked at is passed over here; the reading loop below reports it.
    if (exists && ::stat(o.operands[k].c_str(), &st) == 0 &&
        file::IdentityOf(st) == targetId) {
      targetNamed = true;
    }
  }
  if (exists && !targetNamed) {
    names.push_back(name);
    histories.push_back(target.Records());
    // Marks the target as read, like the files below.
    read.insert({targetId.device, targetId.inode});
  }
  for (std::size_t k = 1; k < o.operands.size(); ++k) {
    const std::string& file = o.operands[k];
    if (::stat(file.c_str(), &st) != 0) return Fail(err, file + ": " + std::strerror(errno));
    const file::FileIdentity id = file::IdentityOf(st);
    if (!read.insert({id.device, id.inode}).second) continue;  // named twice
    names.push_back(file);
    if (exists && id == targetId) {
      // The records already loaded serve again, with their texts as stored; only those of other
      // files are cleaned.
      histories.push_back(target.Records());
      continue;
    }
    TimeDatabase db;
    db.SetFileName(file);
    if (!db.LoadRecords() || db.LastLoad().end == LoadEnd::kReadError) {
      return Fail(err, file + ": cannot be read");
    }
    if (db.LastLoad().end == LoadEnd::kSkipped) {
      return Fail(err, file + ": has damaged places; run 'hrdb repair' on it first");
    }
    // What comes in from another file is stored as every text from outside.
    for (TimeDBObject& r : db.Records()) {
      r.project = StoredText(r.project);
      r.comment = StoredText(r.comment);
    }
    histories.push_back(std::move(db.Records()));
  }

  // A session two files hold alike (a conflict copy's) is kept once.
  using Key = std::tuple<std::int64_t, std::optional<std::int64_t>, std::string, std::string>;
  // Filled across all histories in order, so the copy in the earliest one is kept. A repeat within
  // one file is dropped too.
  std::set<Key> seen;
  std::vector<Interval> sessions;
  std::size_t duplicates = 0;
  for (std::size_t h = 0; h < histories.size(); ++h) {
    std::vector<TimeDBObject>& records = histories[h];
    // Marked by record index first and removed afterwards, because the sessions refer to records
    // by their index.
    std::vector<bool> drop(records.size(), false);
    for (Interval& s : SessionsOf(records)) {
      // Alike once cleaned: the target's own uncleaned texts included.
      if (!seen.insert({s.start, s.end, StoredText(s.project), StoredText(s.comment)}).second) {
        ++duplicates;
        drop[s.record] = true;
        // The record after a closed session's punch in is its punch out. An unclosed session ends
        // at the next session's punch in, which must stay: for punches in at 100 and 200, dropping
        // the first session marks record 0 alone.
        if (!s.unclosed && s.end) drop[s.record + 1] = true;
        continue;
      }
      s.origin = h;
      s.where = names[h];
      sessions.push_back(std::move(s));
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (drop[i]) continue;
      // Closes the gaps in place and keeps the order. A record already in its place is not moved
      // onto itself.
      if (kept != i) records[kept] = std::move(records[i]);
      ++kept;
    }
    records.resize(kept);
  }
  std::vector<const Interval*> all;
  // The pointers hold because `sessions` grows no more from here on; the overlap pairs point into
  // it as well.
  for (const Interval& s : sessions) all.push_back(&s);
  // Overlaps within one file are not asked about, only those the merge would bring about.
  const std::vector<OverlapPair> overlaps = FindOverlaps(
      all, [](const Interval& a, const Interval& b) { return a.origin != b.origin; });
  for (const OverlapPair& p : overlaps) {
    out << "overlap: " << Shown(*p.second) << " overlaps " << Shown(*p.first) << '\n';
  }
  if (!overlaps.empty() && !o.allowOverlap) {
    // Puts the list of overlaps out before the message that counts them, even where both streams
    // go to one terminal.
    out.flush();
    err << "hrdb: nothing written: " << overlaps.size()
        << (overlaps.size() == 1 ? " overlap" : " overlaps")
        << "; --allow-overlap merges them anyway\n";
    return kProblems;
  }
  std::vector<TimeDBObject> merged = MergeHistories(histories);
  const auto same = [](const TimeDBObject& a, const TimeDBObject& b) {
    return a.time == b.time && a.kind == b.kind && a.project == b.project &&
           a.comment == b.comment;
  };
  // With both ends given, histories of different length count as different, and neither is read
  // past its end.
  if (exists && std::equal(merged.begin(), merged.end(), target.Records().begin(),
                           target.Records().end(), same)) {
    out << name << " holds every session of the files already; nothing written\n";
    return kClean;
  }
  if (o.dryRun) {
    out << "would write " << merged.size() << " records from " << names.size() << " files to "
        << name << " (" << duplicates << " duplicate sessions kept once); nothing written\n";
    return kClean;
  }
  if (!Store(target, std::move(merged), err)) return kError;
  // The count comes from the target, as `merged` has been moved from.
  out << "merged " << names.size() << " files into " << name << ": "
      << target.Records().size() << " records (" << duplicates
      << " duplicate sessions kept once)\n";
  return kClean;
}

}  // namespace hr::dbtool::cmd
