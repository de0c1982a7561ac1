// The project summary: the time per project within the range and the sum.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/record_reader.h"
#include "database/time_db_object.h"
#include "reports/report_common.h"

namespace hr {

// A key for a stored name from its first and last eight bytes and its
// length, where names differ.
inline std::uint32_t NameKey(std::string_view name) {
  const char* const d = name.data();
  const std::size_t n = name.size();
  std::uint64_t h = 0;
  if (n >= 8) {
    std::uint64_t first, last;
    std::memcpy(&first, d, 8);
    std::memcpy(&last, d + n - 8, 8);
    h = first ^ (last << 29 | last >> 35);
  } else if (n >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, d, 4);
    std::memcpy(&last, d + n - 4, 4);
    h = first | std::uint64_t{last} << 32;
  } else {
    for (std::size_t i = 0; i < n; ++i) h = h << 8 | static_cast<unsigned char>(d[i]);
  }
  // Every input bit reaches the low bits that pick a slot.
  h ^= n;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCD;
  h ^= h >> 33;
  return static_cast<std::uint32_t>(h);
}

// Whether two stored names are the same bytes: word by word, the last
// word overlapping, with no call for a short name.
inline bool SameNameBytes(std::string_view known, std::string_view name) {
  const std::size_t size = name.size();
  if (known.size() != size) return false;
  const char* const a = known.data();
  const char* const b = name.data();
  const auto word = [](const char* at) {
    std::uint64_t w;
    std::memcpy(&w, at, sizeof w);
    return w;
  };
  if (size < 8) return std::memcmp(a, b, size) == 0;
  for (std::size_t i = 0; i + 8 < size; i += 8) {
    if (word(a + i) != word(b + i)) return false;
  }
  return word(a + size - 8) == word(b + size - 8);
}

// ProjectTotals over records met one at a time, names as they come. A
// name may come as stored or already in UTF-8: it is read as UTF-8 when
// first met, and spellings that read the same are one project.
class ProjectSummaryWalk {
 public:
  // `laterPart`: the records are a later part of the file, walked apart
  // from the earlier ones and appended to their walk.
  ProjectSummaryWalk(std::int32_t start, std::int32_t end, bool laterPart = false)
      : start_(start), end_(end), laterPart_(laterPart) {}

  void Take(const RecordView& record) {
    Walk& walk = walks_[spellings_[SpellingOf(record.project)].project];
    if (!walk.stopped) walk.Take(record.time, record.IsPunchIn(), start_, end_);
  }
  // The names in UTF-8, in the order of their first record.
  const std::vector<std::string>& Names() const { return names_; }
  // Each project's total, in the order of Names.
  std::vector<std::int32_t> Totals();
  // Goes on with the walk of the part of the file that follows this one's,
  // as if its records had come here; after the last Take.
  void Append(const ProjectSummaryWalk& later);
  // Takes the name `stored` as met before any record of the walk: its
  // project is listed, with nothing counted.
  void Know(std::string_view stored) { SpellingOf(stored); }
  std::size_t SpellingCount() const { return spellings_.size(); }
  // The names' bytes as met, each once, in the order first met.
  std::vector<std::string_view> Spellings() const {
    std::vector<std::string_view> spellings;
    spellings.reserve(spellings_.size());
    for (const Spelling& spelling : spellings_) spellings.push_back(spelling.bytes);
    return spellings;
  }

  struct Walk {
    std::int32_t total = 0;
    bool open = false;
    bool stopped = false;  // met its first record after end
    std::int32_t sessionStart = 0;
    // In a later part the state at its start is the earlier parts': it
    // holds until a punch in the range, and a punch out that comes first
    // ends the session they left open.
    bool inherits = false;
    bool endsInherited = false;
    std::int32_t inheritedEnd = 0;

    void Take(std::int32_t time, bool punchIn, std::int32_t start, std::int32_t end);
    // The total, with a session still open counted up to now or end.
    std::int32_t Finish(std::int32_t end);
    // This walk followed by the walk of a later part.
    void Then(const Walk& later);
  };

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };
  using Index = std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>>;
  // A name's bytes as met, the project they read as and their key.
  struct Spelling {
    std::string bytes;
    std::size_t project;
    std::uint32_t key;
  };

  // The spelling of `name`, added when new.
  std::size_t SpellingOf(std::string_view name) {
    const std::uint32_t key = NameKey(name);
    for (std::size_t slot = key & (slots_.size() - 1);; slot = (slot + 1) & (slots_.size() - 1)) {
      const std::uint32_t at = slots_[slot];
      if (at == 0) return AddSpelling(name, key, slot);
      const Spelling& spelling = spellings_[at - 1];
      if (spelling.key == key && SameNameBytes(spelling.bytes, name)) return at - 1;
    }
  }
  std::size_t AddSpelling(std::string_view name, std::uint32_t key, std::size_t slot);

  std::int32_t start_, end_;
  bool laterPart_;
  std::vector<std::string> names_;
  Index projects_;  // a name in UTF-8 → its place in names_ and walks_
  std::vector<Walk> walks_;
  std::vector<Spelling> spellings_;
  // Open addressing over the spellings by key: 1 + the spelling's place,
  // 0 for a free slot; never more than half full.
  std::vector<std::uint32_t> slots_ = std::vector<std::uint32_t>(64);
};

// The walk over every record of the database file `fd` of `size` bytes
// (under its read lock), in up to `parts` parts walked side by side; adds
// the bytes skipped to `skipped`. A read error ends the records, as it ends
// a load.
ProjectSummaryWalk WalkProjectSummary(int fd, off_t size, bool withComments, std::int32_t start,
                                      std::int32_t end, int parts, std::uint64_t& skipped);
// How many parts a file of `size` bytes is best walked in on this machine.
int ProjectSummaryParts(off_t size);

// The distinct project names of all records, whatever their times, in the
// order of their first record; names that differ in case are different.
std::vector<std::string> CollectProjectNames(const std::vector<TimeDBObject>& records);

// Every project's total within [start, end] in the order of
// CollectProjectNames, in one pass. A project's walk stops at its first
// record after end; a session counts when its punch in lies in the range,
// and one still open counts up to now, or up to end when the range ended
// earlier. Each project keeps the state its own walk would keep, so the
// results are those of a walk per project whatever the order of the records.
std::vector<std::int32_t> ProjectTotals(const std::vector<TimeDBObject>& records,
                                        const std::vector<std::string>& names, std::int32_t start,
                                        std::int32_t end);

void WriteProjectSummaryHeading(const ReportRequest& request, std::ostream& out);
void WriteProjectSummaryHeading(const ReportRequest& request, ReportOut& out);

// The lines after the heading: one per project with its total, then the
// grand total; in JSON the whole document.
void WriteProjectLines(const ReportRequest& request, const std::vector<std::string>& names,
                       const std::vector<std::int32_t>& totals, std::ostream& out);
void WriteProjectLines(const ReportRequest& request, const std::vector<std::string>& names,
                       const std::vector<std::int32_t>& totals, ReportOut& out);

// The lines after the heading over the records.
void WriteProjectSummaryBody(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                             std::ostream& out);

inline void WriteProjectSummary(const ReportRequest& request,
                                const std::vector<TimeDBObject>& records, std::ostream& out) {
  WriteProjectSummaryHeading(request, out);
  WriteProjectSummaryBody(request, records, out);
}

}  // namespace hr
