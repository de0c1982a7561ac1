// hrdb import: another tracker's history merged into the database.
//
// Built for histories of millions: the source's intervals and the
// database's sessions are rows of one IntervalTable (times and numbers of
// texts), ordered by sorting indices, and the new file is written in one
// walk that reads the database's records again and puts the new punches
// between them. Neither history is ever held as records or strings.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "database/record_reader.h"
#include "dbtool/hrdb.h"
#include "dbtool/hrdb_command.h"
#include "dbtool/interval_table.h"

namespace hr::dbtool::cmd {

namespace {

// What the running interval is checked against: the database's last record
// and the latest time of all.
struct TargetState {
  std::int64_t latest = INT64_MIN;
  bool runs = false;
};

// The database's sessions into `table` as SessionsOf pairs them, in file
// order, under the lock a write needs (none for a dry run). A missing file
// is taken as empty, to be made only while it is still missing. False
// after a message.
bool ReadTarget(TimeDatabase& db, const std::string& name, bool dryRun, bool& exists,
                IntervalTable& table, TargetState& state, std::ostream& err) {
  const std::uint32_t place = table.Texts().Intern(name);
  bool open = false;  // a punch in waits for what ends it
  std::int32_t openStart = 0;
  std::uint32_t openProject = 0;
  const auto onRecord = [&](const RecordView& r) {
    state.latest = std::max<std::int64_t>(state.latest, r.time);
    state.runs = r.IsPunchIn();
    if (open) {
      table.AddExisting(openStart, r.time, false, openProject, place);
      open = false;
      if (!r.IsPunchIn()) return;  // its punch out
    }
    if (!r.IsPunchIn()) return;  // a stray punch out
    open = true;
    openStart = r.time;
    openProject = table.Texts().Intern(r.project);
  };
  if (!ReadForWriting(db, name, dryRun, exists, err,
                      [&] { return db.SurveyRecords(onRecord); })) {
    return false;
  }
  if (open) table.AddExisting(openStart, 0, true, openProject, place);
  return true;
}

// Row numbers of a table whose (start, end, project) were met before: an
// open-addressing set, a few bytes per row.
class SeenSessions {
 public:
  SeenSessions(const std::vector<IntervalRow>& rows, std::size_t count) : rows_(rows) {
    std::size_t size = 1024;
    while (size < count * 2) size *= 2;
    slots_.assign(size, 0);
  }
  // False when a row alike was inserted before.
  bool Insert(std::uint32_t row) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = Hash(rows_[row]) & mask;
    for (; slots_[at] != 0; at = (at + 1) & mask) {
      if (Same(rows_[slots_[at] - 1], rows_[row])) return false;
    }
    slots_[at] = row + 1;
    return true;
  }

 private:
  static std::size_t Hash(const IntervalRow& r) {
    std::uint64_t h = static_cast<std::uint32_t>(r.start) * 0x9E3779B97F4A7C15ull;
    h ^= (r.running ? 0xFFFFFFFFull : static_cast<std::uint32_t>(r.end)) + (h << 6) + (h >> 2);
    h ^= r.project + 0x9E3779B9ull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
  static bool Same(const IntervalRow& a, const IntervalRow& b) {
    return a.start == b.start && a.running == b.running && (a.running || a.end == b.end) &&
           a.project == b.project;
  }
  const std::vector<IntervalRow>& rows_;
  std::vector<std::uint32_t> slots_;
};

// Row numbers in start order, equal starts in the order given.
void SortByStart(const std::vector<IntervalRow>& rows, std::vector<std::uint32_t>& order) {
  const auto earlier = [&](std::uint32_t a, std::uint32_t b) {
    return rows[a].start < rows[b].start;
  };
  // Sources and databases mostly come in order already.
  if (!std::is_sorted(order.begin(), order.end(), earlier)) {
    std::stable_sort(order.begin(), order.end(), earlier);
  }
}

// Pairs of overlapping rows, each later one with the one before it that
// reaches furthest, as FindOverlaps finds them over the database's
// sessions followed by the new ones; only pairs with a new row.
std::vector<std::pair<std::uint32_t, std::uint32_t>> NewOverlaps(
    const std::vector<IntervalRow>& rows, const std::vector<std::uint32_t>& existing,
    const std::vector<std::uint32_t>& fresh) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  const auto reach = [&](std::uint32_t r) {
    return rows[r].running ? INT64_MAX : static_cast<std::int64_t>(rows[r].end);
  };
  bool any = false;
  std::uint32_t furthest = 0;
  std::size_t e = 0, f = 0;
  while (e < existing.size() || f < fresh.size()) {
    // On equal starts the database's session goes first.
    const bool takeExisting =
        f == fresh.size() ||
        (e < existing.size() && rows[existing[e]].start <= rows[fresh[f]].start);
    const std::uint32_t r = takeExisting ? existing[e++] : fresh[f++];
    if (any && rows[furthest].start < reach(r) && rows[r].start < reach(furthest) &&
        (!rows[furthest].existing || !rows[r].existing)) {
      pairs.push_back({furthest, r});
    }
    if (!any || reach(r) > reach(furthest)) furthest = r;
    any = true;
  }
  return pairs;
}

}  // namespace

int Import(const Options& o, std::ostream& out, std::ostream& err) {
  if (!o.given.count(kFrom)) {
    return Fail(err, "import needs --from=timewarrior|watson|csv|hamster|ktimetracker");
  }
  const std::string from = o.operands.size() > 1 ? o.operands[1] : DefaultSource(o.from);
  if (from.empty()) return Fail(err, "import needs the SOURCE to read");
  if (o.operands.size() > 2) return Fail(err, "extra operand '" + o.operands[2] + "'");
  if (o.state && o.from != SourceFormat::kWatson) return Fail(err, "--state is for watson");
  IntervalTable table;
  std::vector<IntervalRow>& rows = table.Rows();
  const SourceResult source =
      StreamSource(o.from, from, o.project, o.state.value_or(""),
                   [&](Interval&& interval) { table.AddIncoming(std::move(interval)); });
  if (!source.error.empty()) return Fail(err, source.error);
  for (const std::string& note : source.notes) err << "hrdb: " << note << '\n';
  const auto incoming = static_cast<std::uint32_t>(rows.size());
  // A project without a name shows as nothing and cannot be typed.
  std::size_t named = 0;
  const std::uint32_t untagged = table.Texts().Intern(o.untagged);
  for (IntervalRow& row : rows) {
    if (row.project != IntervalTable::kEmpty) continue;
    row.project = untagged;
    ++named;
  }
  if (named) {
    err << "hrdb: " << named << " intervals without a tag go to the project '" << o.untagged
        << "' (--untagged=NAME names another)\n";
  }
  std::string name;
  if (!DatabaseName(o.into, name, err)) return kError;
  if (!o.dryRun && MainProgramRuns(name, err)) return kError;
  TimeDatabase db;
  bool exists = false;
  TargetState target;
  if (!ReadTarget(db, name, o.dryRun, exists, table, target, err)) return kError;

  std::vector<std::uint32_t> order(incoming), existing(rows.size() - incoming);
  for (std::uint32_t r = 0; r < incoming; ++r) order[r] = r;
  for (std::uint32_t r = incoming; r < rows.size(); ++r) existing[r - incoming] = r;
  SortByStart(rows, order);
  // What is there already stays once: a second import of the same history
  // imports nothing.
  SeenSessions seen(rows, rows.size());
  for (std::uint32_t r : existing) seen.Insert(r);
  std::vector<std::uint32_t> fresh;
  fresh.reserve(order.size());
  std::size_t already = 0;
  for (std::uint32_t r : order) {
    if (seen.Insert(r)) {
      fresh.push_back(r);
    } else {
      ++already;
    }
  }
  std::vector<std::uint32_t>().swap(order);
  // A running interval only as the newest of all.
  std::int64_t latest = target.latest;
  for (std::uint32_t r : fresh) {
    latest = std::max<std::int64_t>(latest, rows[r].start);
    if (!rows[r].running) latest = std::max<std::int64_t>(latest, rows[r].end);
  }
  for (std::size_t k = 0; k < fresh.size(); ++k) {
    const IntervalRow& row = rows[fresh[k]];
    if (!row.running) continue;
    if (k + 1 != fresh.size() || row.start < latest || target.runs) {
      return Fail(err, from + ":" + table.Place(row) +
                           ": a running interval that is not the newest of all");
    }
  }
  SortByStart(rows, existing);
  const auto overlaps = NewOverlaps(rows, existing, fresh);
  std::vector<std::uint32_t>().swap(existing);
  for (const auto& [first, second] : overlaps) {
    out << "overlap: " << Shown(table.Expanded(rows[second])) << " overlaps "
        << Shown(table.Expanded(rows[first])) << '\n';
  }
  if (!overlaps.empty() && !o.allowOverlap) {
    out.flush();
    err << "hrdb: nothing imported: " << overlaps.size()
        << (overlaps.size() == 1 ? " overlap" : " overlaps")
        << "; --allow-overlap imports them anyway\n";
    return kProblems;
  }
  if (incoming == 0) {
    out << from << " holds no intervals; nothing imported\n";
    return kClean;
  }
  if (fresh.empty()) {
    out << "nothing to import: " << already << " intervals are in " << name << " already\n";
    return kClean;
  }
  if (o.dryRun) {
    for (std::uint32_t r : fresh) out << "would import " << Shown(table.Expanded(rows[r])) << '\n';
    out << "would import " << fresh.size() << " intervals into " << name << " (" << already
        << " there already); nothing written\n";
    return kClean;
  }
  // The database's units (a punch in with its punch out) keep their order;
  // before each, the new intervals that start earlier, as MergeHistories
  // merges two histories.
  const TextPool& texts = table.Texts();
  const auto write = [&](const TimeDatabase::ReadBack& next,
                         const TimeDatabase::PutBack& put) {
    std::size_t k = 0;
    const auto putFresh = [&]() {
      const IntervalRow& row = rows[fresh[k++]];
      const std::string_view project = texts.Text(row.project);
      return put({project, row.start, kPunchIn, texts.Text(row.comment)}) &&
             (row.running || put({project, row.end, kPunchOut, {}}));
    };
    RecordView record;
    bool afterPunchIn = false;  // the record before opened a unit with a punch in
    while (next(record)) {
      if (afterPunchIn && !record.IsPunchIn()) {
        afterPunchIn = false;  // the punch out of its unit
      } else {
        while (k < fresh.size() && rows[fresh[k]].start < record.time) {
          if (!putFresh()) return false;
        }
        afterPunchIn = record.IsPunchIn();
      }
      if (!put(record)) return false;
    }
    while (k < fresh.size()) {
      if (!putFresh()) return false;
    }
    return true;
  };
  db.Header().version = kCurrentVersion;
  if (!db.RewriteFileThrough(write)) {
    err << "hrdb: " << name
        << ": could not be written (read-only, full disk, or changed meanwhile); it is as it "
           "was\n";
    return kError;
  }
  out << "imported " << fresh.size() << " intervals into " << name << " (" << already
      << " there already)\n";
  return kClean;
}

}  // namespace hr::dbtool::cmd
