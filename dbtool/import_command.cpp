#include <algorithm>
#include <set>
#include <tuple>

#include "database/history_merge.h"
#include "dbtool/hrdb.h"
#include "dbtool/hrdb_command.h"

namespace hr::dbtool::cmd {

// --- import ----------------------------------------------------------------

int Import(const Options& o, std::ostream& out, std::ostream& err) {
  if (!o.given.count(kFrom)) {
    return Fail(err, "import needs --from=timewarrior|watson|csv|hamster|ktimetracker");
  }
  const std::string from = o.operands.size() > 1 ? o.operands[1] : DefaultSource(o.from);
  if (from.empty()) return Fail(err, "import needs the SOURCE to read");
  if (o.operands.size() > 2) return Fail(err, "extra operand '" + o.operands[2] + "'");
  if (o.state && o.from != SourceFormat::kWatson) return Fail(err, "--state is for watson");
  SourceResult source = ReadSource(o.from, from, o.project, o.state.value_or(""));
  if (!source.error.empty()) return Fail(err, source.error);
  for (const std::string& note : source.notes) err << "hrdb: " << note << '\n';
  if (const std::size_t named = NameUntagged(source.intervals, o.untagged)) {
    err << "hrdb: " << named << " intervals without a tag go to the project '" << o.untagged
        << "' (--untagged=NAME names another)\n";
  }
  std::string name;
  if (!DatabaseName(o.into, name, err)) return kError;
  if (!o.dryRun && MainProgramRuns(name, err)) return kError;
  TimeDatabase db;
  bool exists = false;
  if (!LoadForWriting(db, name, o.dryRun, exists, err)) return kError;

  std::vector<Interval> existing = SessionsOf(db.Records());
  for (Interval& s : existing) s.where = name;
  std::vector<Interval>& incoming = source.intervals;
  std::stable_sort(incoming.begin(), incoming.end(),
                   [](const Interval& a, const Interval& b) { return a.start < b.start; });
  // What is there already stays once: a second import of the same history
  // imports nothing.
  using Key = std::tuple<std::int64_t, std::optional<std::int64_t>, std::string>;
  std::set<Key> seen;
  for (const Interval& s : existing) seen.insert({s.start, s.end, s.project});
  std::vector<Interval> fresh;
  std::size_t already = 0;
  for (Interval& i : incoming) {
    if (!seen.insert({i.start, i.end, i.project}).second) {
      ++already;
      continue;
    }
    i.origin = 1;
    fresh.push_back(std::move(i));
  }
  // A running interval only as the newest of all.
  std::int64_t latest = INT64_MIN;
  for (const TimeDBObject& r : db.Records()) latest = std::max<std::int64_t>(latest, r.time);
  for (const Interval& i : fresh) {
    latest = std::max(latest, i.start);
    if (i.end) latest = std::max(latest, *i.end);
  }
  const bool databaseRuns = !db.Records().empty() && db.Records().back().IsPunchIn();
  for (std::size_t k = 0; k < fresh.size(); ++k) {
    const Interval& i = fresh[k];
    if (i.end) continue;
    if (k + 1 != fresh.size() || i.start < latest || databaseRuns) {
      return Fail(err, from + ":" + i.where +
                           ": a running interval that is not the newest of all");
    }
  }
  std::vector<const Interval*> all;
  for (const Interval& s : existing) all.push_back(&s);
  for (const Interval& i : fresh) all.push_back(&i);
  const std::vector<OverlapPair> overlaps = FindOverlaps(
      all, [](const Interval& a, const Interval& b) { return a.origin == 1 || b.origin == 1; });
  for (const OverlapPair& p : overlaps) {
    out << "overlap: " << Shown(*p.second) << " overlaps " << Shown(*p.first) << '\n';
  }
  if (!overlaps.empty() && !o.allowOverlap) {
    out.flush();
    err << "hrdb: nothing imported: " << overlaps.size()
        << (overlaps.size() == 1 ? " overlap" : " overlaps")
        << "; --allow-overlap imports them anyway\n";
    return kProblems;
  }
  if (incoming.empty()) {
    out << from << " holds no intervals; nothing imported\n";
    return kClean;
  }
  if (fresh.empty()) {
    out << "nothing to import: " << already << " intervals are in " << name << " already\n";
    return kClean;
  }
  std::vector<TimeDBObject> added;
  for (const Interval& i : fresh) AppendPunches(i, added);
  if (o.dryRun) {
    for (const Interval& i : fresh) out << "would import " << Shown(i) << '\n';
    out << "would import " << fresh.size() << " intervals into " << name << " (" << already
        << " there already); nothing written\n";
    return kClean;
  }
  std::vector<std::vector<TimeDBObject>> histories;
  histories.push_back(std::move(db.Records()));
  histories.push_back(std::move(added));
  if (!Store(db, MergeHistories(histories), err)) return kError;
  out << "imported " << fresh.size() << " intervals into " << name << " (" << already
      << " there already)\n";
  return kClean;
}

}  // namespace hr::dbtool::cmd
