#include "reports/summary_range.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <future>
#include <optional>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "database/record_reader.h"
#include "reports/summary_cache.h"

namespace hr {

namespace {

// The names to keep next end at a batch start about this near the end, so
// that the next run reads little more than what was appended.
constexpr off_t kKeepNearEnd = 4096;

struct Part {
  off_t from = 0, until = -1;
  ProjectSummaryWalk walk;
  std::uint64_t skipped = 0;
  bool readError = false;
  bool any = false, ascending = true;
  std::int32_t first = 0, last = 0, latest = INT32_MIN;
  // The unit time of each spelling's first record, in the order of the
  // walk's spellings; a part that begins with a punch out holds that of
  // its own record until the part before tells whose session it ends.
  std::vector<std::int32_t> heads = {};
  bool firstOut = false, lastIn = false;
};

void WalkPart(int fd, bool withComments, Part& part) {
  RecordReader reader(fd, withComments, part.from, part.until);
  const RecordReader::Step step = reader.ForEachView([&](const RecordView& view) {
    part.walk.Take(view);
    const bool in = view.IsPunchIn();
    if (part.walk.SpellingCount() > part.heads.size()) {
      part.heads.push_back(part.any && !in && part.lastIn ? part.last : view.time);
    }
    if (!part.any) {
      part.any = true;
      part.first = view.time;
      part.firstOut = !in;
    } else if (view.time < part.last) {
      part.ascending = false;
    }
    part.lastIn = in;
    part.last = view.time;
    part.latest = std::max(part.latest, view.time);
  });
  part.skipped = reader.SkippedBytes();
  part.readError = step == RecordReader::Step::kReadError;
}

// Walks the parts, the later ones side by side with the first.
void WalkParts(int fd, bool withComments, std::vector<Part>& parts) {
  std::vector<std::future<void>> later;
  std::size_t started = 1;
  try {
    for (; started < parts.size(); ++started) {
      later.push_back(
          std::async(std::launch::async, WalkPart, fd, withComments, std::ref(parts[started])));
    }
  } catch (const std::system_error&) {
    // No further thread to be had: the rest here, one after another.
  }
  WalkPart(fd, withComments, parts[0]);
  for (std::size_t i = started; i < parts.size(); ++i) WalkPart(fd, withComments, parts[i]);
  for (std::future<void>& part : later) part.get();
}

// A batch start near the end that a forward read surely meets, looked for
// from ever further back; -1 when none lies after `from`.
off_t KeepAt(int fd, off_t size, bool withComments, off_t from) {
  RecordReader reader(fd, withComments);
  std::int32_t firstTime = 0;
  for (off_t back = kKeepNearEnd;; back *= 4) {
    const off_t at = reader.SureBatchStartFrom(std::max(from, size - back), size, firstTime);
    if (at > from || size - back <= from) return at;
  }
}

// Where a read for the records from `start` on may begin, in a file whose
// records before the kept offset ascend: a batch start a forward read surely
// meets whose first record is earlier than `start`, or kHeaderSize, found
// by bisection as ReadStartFor does, from the probes of earlier searches
// where they tell. Adds the batch starts it meets to `found`. A probe is
// taken only once the file confirms it; one that is wrong can only make
// the start earlier.
off_t RangeStartFor(int fd, off_t size, bool withComments, std::int32_t start,
                    const std::vector<SummaryNames::Probe>& probes,
                    std::vector<SummaryNames::Probe>& found) {
  RecordReader reader(fd, withComments);
  off_t best = kHeaderSize, lo = kHeaderSize, hi = size;
  const auto after = std::partition_point(probes.begin(), probes.end(),
                                          [&](const auto& probe) { return probe.time < start; });
  std::int32_t firstTime = 0;
  if (after != probes.begin()) {
    const SummaryNames::Probe& below = *(after - 1);
    if (reader.SureBatchStartFrom(below.offset, below.offset + 1, firstTime) == below.offset &&
        firstTime == below.time && firstTime < start) {
      best = below.offset;
      lo = below.offset + 1;
    }
  }
  if (after != probes.end() && after->offset > lo) hi = after->offset;
  // Below this the walk is cheaper than a further step.
  constexpr off_t kClose = 64 * 1024;
  while (hi - lo > kClose) {
    const off_t mid = lo + (hi - lo) / 2;
    const off_t at = reader.SureBatchStartFrom(mid, hi, firstTime);
    if (at >= 0) found.push_back({at, firstTime});
    if (at >= 0 && firstTime < start) {
      best = at;
      lo = at + 1;
    } else {
      hi = mid;
    }
  }
  return best;
}

// The kept names extended by the parts from their offset up to `at`, with
// the probes found.
SummaryNames NamesUpTo(const std::optional<SummaryNames>& kept,
                       const std::vector<SummaryNames::Probe>& found,
                       const std::vector<Part>& parts, off_t at) {
  SummaryNames next = kept ? *kept : SummaryNames{};
  const off_t from = kept ? kept->offset : static_cast<off_t>(kHeaderSize);
  std::unordered_set<std::string> known(next.spellings.begin(), next.spellings.end());
  for (const Part& part : parts) {
    if (part.from < from || part.from >= at) continue;
    const std::vector<std::string_view> spellings = part.walk.Spellings();
    for (std::size_t i = 0; i < spellings.size(); ++i) {
      if (!known.emplace(spellings[i]).second) continue;
      next.spellings.emplace_back(spellings[i]);
      // The punch out a part begins with ends the session the part before
      // left open: its unit is that session's.
      const bool ends = i == 0 && part.firstOut && next.any && next.lastIn;
      next.heads.push_back(ends ? next.last : part.heads[i]);
    }
    next.skipped += part.skipped;
    if (!part.any) continue;
    next.lastIn = part.lastIn;
    if (next.any && part.first < next.last) next.ascending = false;
    next.ascending = next.ascending && part.ascending;
    next.latest = next.any ? std::max(next.latest, part.latest) : part.latest;
    next.last = part.last;
    next.any = true;
  }
  next.offset = at;
  // Probes serve only where the records ascend, and only inside the bytes
  // the kept names stand for.
  std::vector<SummaryNames::Probe>& probes = next.probes;
  probes.insert(probes.end(), found.begin(), found.end());
  std::sort(probes.begin(), probes.end(),
            [](const auto& a, const auto& b) { return a.offset < b.offset; });
  probes.erase(std::unique(probes.begin(), probes.end(),
                           [](const auto& a, const auto& b) { return a.offset == b.offset; }),
               probes.end());
  std::erase_if(probes, [&](const auto& probe) { return probe.offset >= at; });
  if (!next.ascending) probes.clear();
  if (probes.size() > kMaxSummaryProbes)
    probes.erase(probes.begin(), probes.end() - kMaxSummaryProbes);
  return next;
}

}  // namespace

ProjectSummaryWalk WalkSummaryWithKeptNames(int fd, off_t size, bool withComments,
                                            std::int32_t start, std::int32_t end,
                                            const std::string& cachePath, std::uint64_t& skipped,
                                            int parts) {
  const auto header = static_cast<off_t>(kHeaderSize);
  std::optional<SummaryNames> kept = LoadSummaryNames(cachePath, fd, size, withComments);
  // Near the end first: where the next kept names end, most often where
  // the kept ones do.
  const off_t keepAt = KeepAt(fd, size, withComments, header);
  std::int32_t firstTime = 0;
  // The kept offset must still be a batch start that a forward read of the
  // file as it is now surely meets, else the names before it are not those
  // of such a read.
  if (kept &&
      (kept->offset <= header ||
       (kept->offset != keepAt &&
        RecordReader(fd, withComments)
                .SureBatchStartFrom(kept->offset, kept->offset + 1, firstTime) != kept->offset))) {
    kept.reset();
  }
  // Where the walk begins: every record before it must be earlier than the
  // range, so that it counts nothing and leaves no session open.
  off_t from = header;
  bool current = false;
  // The probes met now, and those kept that still hold when nothing else
  // kept is used.
  std::vector<SummaryNames::Probe> found, carried;
  if (kept) {
    // What lies before the range's batch is no later than its first
    // record, which is earlier than the range, where the records ascend.
    const off_t rangeStart =
        kept->ascending ? RangeStartFor(fd, size, withComments, start, kept->probes, found) : size;
    if (rangeStart < kept->offset) {
      from = rangeStart;
    } else if (!kept->any || kept->latest < start) {
      from = kept->offset;
    }
    // From the start the walk needs nothing kept; kept names that end
    // where the next would end need no writing.
    if (from == header) {
      current = kept->offset == keepAt;
      carried = std::move(kept->probes);
      kept.reset();
    }
  }
  const off_t keptAt = kept ? kept->offset : header;

  if (parts <= 0) parts = ProjectSummaryParts(size - from);
  std::vector<off_t> starts{from};
  if (parts > 1) starts = PartStarts(fd, size, withComments, parts, from);
  const auto whole = [&] {
    return WalkProjectSummary(fd, size, withComments, start, end, ProjectSummaryParts(size),
                              skipped);
  };
  if (starts.empty()) return whole();
  // The kept offset and the next one cut parts of their own, so that what
  // lies before each is known apart.
  if (keptAt > from) starts.push_back(keptAt);
  if (keepAt > from) starts.push_back(keepAt);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  std::vector<Part> walked;
  walked.reserve(starts.size());
  for (std::size_t i = 0; i < starts.size(); ++i) {
    walked.push_back(Part{.from = starts[i],
                          .until = i + 1 < starts.size() ? starts[i + 1] : -1,
                          .walk = ProjectSummaryWalk(start, end, i > 0)});
  }
  WalkParts(fd, withComments, walked);
  // A read error ends the records of a whole walk, wherever it lies: that
  // walk says what the report holds then.
  for (const Part& part : walked) {
    if (part.readError) return whole();
  }

  ProjectSummaryWalk summary(start, end);
  if (kept) {
    for (const std::string& spelling : kept->spellings) summary.Know(spelling);
    skipped += kept->skipped;
  }
  for (const Part& part : walked) {
    summary.Append(part.walk);
    if (part.from >= keptAt) skipped += part.skipped;
  }
  // A cache that cannot be kept costs the next run time, nothing else.
  const off_t keepNext = std::max(keepAt, keptAt);
  if (keepNext > header && ((keepNext > keptAt && !current) || !found.empty())) {
    found.insert(found.end(), carried.begin(), carried.end());
    SaveSummaryNames(cachePath, fd, withComments, NamesUpTo(kept, found, walked, keepNext));
  }
  return summary;
}

}  // namespace hr
