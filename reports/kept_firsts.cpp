#include "reports/kept_firsts.h"

#include <algorithm>
#include <functional>
#include <future>
#include <system_error>
#include <string_view>
#include <tuple>
#include <unordered_set>

#include "database/archive_format.h"
#include "database/record_reader.h"
#include "platform/stored_text.h"
#include "reports/part_names.h"
#include "reports/summary_cache.h"
#include "reports/summary_range.h"

namespace hr {

namespace {

// Past this much appended since the names were kept, they are kept anew
// first: the walk that does so reads little more than what was appended.
constexpr off_t kMostAppended = 1 << 20;

enum class Kept { kServes, kMissing, kNever };

// The names kept for `file` when they serve a read from their offset on.
Kept LoadKept(const OpenDatabase& file, const std::string& cachePath,
              std::optional<SummaryNames>& kept) {
  kept = LoadSummaryNames(cachePath, file.fd, file.size, file.withComments);
  if (!kept) return Kept::kMissing;
  // Where the times step back, the merge follows the stored order.
  if (!kept->ascending) return Kept::kNever;
  std::int32_t firstTime = 0;
  if (kept->offset <= static_cast<off_t>(kHeaderSize) || file.size - kept->offset > kMostAppended ||
      RecordReader(file.fd, file.withComments)
              .SureBatchStartFrom(kept->offset, kept->offset + 1, firstTime) != kept->offset) {
    return Kept::kMissing;
  }
  return Kept::kServes;
}

// The names of one file as a whole walk meets them, added to `met`; false
// on doubt.
bool AddFileFirsts(const OpenDatabase& file, const std::string& cachePath, std::int32_t start,
                   std::int32_t end, std::size_t index, std::vector<FirstMet>& met,
                   std::uint64_t& skipped) {
  if (cachePath.empty()) return false;
  std::optional<SummaryNames> kept;
  Kept state = LoadKept(file, cachePath, kept);
  if (state == Kept::kMissing) {
    std::uint64_t ignored = 0;
    WalkSummaryWithKeptNames(file.fd, file.size, file.withComments, start, end, cachePath,
                             ignored);
    state = LoadKept(file, cachePath, kept);
  }
  if (state == Kept::kNever) return false;
  if (state == Kept::kMissing) {
    // Too short for names to be kept: short enough to walk whole.
    if (file.size - static_cast<off_t>(kHeaderSize) > kMostAppended) return false;
    kept.emplace();
    kept->offset = kHeaderSize;
  }
  PartNames tail;
  RecordReader reader(file.fd, file.withComments, kept->offset);
  const RecordReader::Step step =
      reader.ForEachView([&](const RecordView& view) { tail.Take(view); });
  if (step == RecordReader::Step::kReadError || !tail.ascending_) return false;
  if (tail.records_ > 0 && kept->any) {
    if (tail.firstTime_ < kept->last) return false;
    // The punch out the tail begins with ends the session left open.
    if (tail.firstIsOut_ && kept->lastIn) tail.firsts_.front().head = kept->last;
  }
  skipped = kept->skipped + reader.SkippedBytes();
  // `met` holds every name of the file without moving: `seen` points into it.
  met.reserve(met.size() + kept->spellings.size() + tail.firsts_.size());
  std::unordered_set<std::string_view> seen(2 * met.capacity());
  std::size_t order = 0;
  const auto add = [&](std::string_view spelling, std::int32_t head) {
    met.push_back({head, index, order, TextAsUtf8(spelling)});
    if (seen.insert(met.back().name).second) {
      ++order;
    } else {
      met.pop_back();
    }
  };
  for (std::size_t i = 0; i < kept->spellings.size(); ++i) add(kept->spellings[i], kept->heads[i]);
  for (const PartNames::First& first : tail.firsts_) {
    add(tail.spellings_[first.spelling], first.head);
  }
  return true;
}

}  // namespace

std::optional<MergedNames> KeptMergedNames(const std::vector<OpenDatabase>& files,
                                           const std::vector<std::string>& cachePaths,
                                           std::int32_t start, std::int32_t end,
                                           const std::function<void()>& meanwhile) {
  if (cachePaths.size() != files.size()) {
    meanwhile();
    return std::nullopt;
  }
  MergedNames merged;
  merged.skipped.assign(files.size(), 0);
  std::vector<std::vector<FirstMet>> mets(files.size());
  const auto take = [&](std::size_t f) {
    // A file without records has no names to keep.
    if (files[f].size <= static_cast<off_t>(kHeaderSize)) return true;
    return AddFileFirsts(files[f], cachePaths[f], start, end, f, mets[f], merged.skipped[f]);
  };
  // Each file on a thread of its own while `meanwhile` runs here.
  std::vector<std::future<bool>> later;
  try {
    for (std::size_t f = 0; f < files.size(); ++f) {
      later.push_back(std::async(std::launch::async, take, f));
    }
  } catch (const std::system_error&) {
    // No further thread to be had: the rest here, one after another.
  }
  meanwhile();
  bool serves = true;
  for (std::size_t f = later.size(); f < files.size(); ++f) serves = take(f) && serves;
  for (std::future<bool>& file : later) serves = file.get() && serves;
  if (!serves) return std::nullopt;
  std::vector<FirstMet> met;
  for (std::vector<FirstMet>& file : mets) {
    met.insert(met.end(), std::make_move_iterator(file.begin()),
               std::make_move_iterator(file.end()));
  }
  merged.names = MergedOrder(met);
  return merged;
}

}  // namespace hr
