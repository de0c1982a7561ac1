#include "reports/merged_names.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <string_view>
#include <system_error>
#include <tuple>
#include <unordered_set>

#include "database/archive_format.h"
#include "database/record_reader.h"
#include "platform/stored_text.h"
#include "reports/part_names.h"

namespace hr {

namespace {

PartNames WalkPart(OpenDatabase file, off_t from, off_t until) {
  PartNames part;
  RecordReader reader(file.fd, file.withComments, from, until);
  const RecordReader::Step step =
      reader.ForEachView([&](const RecordView& view) { part.Take(view); });
  part.skipped_ = reader.SkippedBytes();
  part.readError_ = step == RecordReader::Step::kReadError;
  return part;
}

// One file's names as its whole walk meets them, added to `met`; false
// when its times step back or a read failed.
bool AddFileNames(std::vector<PartNames>& parts, std::size_t file, std::vector<FirstMet>& met,
                  std::uint64_t& skipped) {
  bool pendingIn = false, any = false;
  std::int32_t pendingTime = 0, lastTime = 0;
  std::unordered_set<std::string> seen;
  std::size_t order = 0;
  for (PartNames& part : parts) {
    skipped += part.skipped_;
    if (part.readError_) return false;
    if (part.records_ == 0) continue;
    if (!part.ascending_ || (any && part.firstTime_ < lastTime)) return false;
    // A part that begins with the punch out of a session the part before
    // left open: that record's unit is the session's.
    if (part.firstIsOut_ && pendingIn) part.firsts_.front().head = pendingTime;
    for (const PartNames::First& first : part.firsts_) {
      std::string name = TextAsUtf8(part.spellings_[first.spelling]);
      if (seen.insert(name).second) met.push_back({first.head, file, order++, std::move(name)});
    }
    any = true;
    lastTime = part.lastTime_;
    pendingIn = part.pendingIn_;
    pendingTime = part.pendingTime_;
  }
  return true;
}

}  // namespace

std::vector<std::string> MergedOrder(std::vector<FirstMet>& met) {
  std::sort(met.begin(), met.end(), [](const FirstMet& a, const FirstMet& b) {
    return std::tie(a.head, a.file, a.order) < std::tie(b.head, b.file, b.order);
  });
  std::vector<std::string> names;
  std::unordered_set<std::string_view> listed;
  for (const FirstMet& first : met) {
    if (listed.insert(first.name).second) names.push_back(first.name);
  }
  return names;
}

MergedNames WalkMergedNames(const std::vector<OpenDatabase>& files, int parts,
                            const std::function<void()>& meanwhile) {
  MergedNames merged;
  off_t total = 0;
  for (const OpenDatabase& file : files) total += std::max<off_t>(0, file.size - kHeaderSize);
  // Each file's parts: its share of all by size, one at least; all are
  // walked on threads of their own while `meanwhile` runs here.
  std::vector<std::vector<off_t>> starts(files.size());
  for (std::size_t f = 0; f < files.size(); ++f) {
    const OpenDatabase& file = files[f];
    const off_t area = std::max<off_t>(0, file.size - kHeaderSize);
    const int share =
        total > 0 ? std::max(1, static_cast<int>((parts * area + total / 2) / total)) : 1;
    if (share > 1) starts[f] = PartStarts(file.fd, file.size, file.withComments, share);
    if (starts[f].size() < 2) starts[f] = {static_cast<off_t>(kHeaderSize)};
  }
  const auto walk = [&](std::size_t f, std::size_t i) {
    return WalkPart(files[f], starts[f][i], i + 1 < starts[f].size() ? starts[f][i + 1] : -1);
  };
  std::vector<std::vector<std::future<PartNames>>> later(files.size());
  try {
    for (std::size_t f = 0; f < files.size(); ++f) {
      for (std::size_t i = 0; i < starts[f].size(); ++i) {
        later[f].push_back(std::async(std::launch::async, walk, f, i));
      }
    }
  } catch (const std::system_error&) {
    // No further thread to be had: the rest one after the other.
  }
  meanwhile();
  std::vector<std::vector<PartNames>> walked(files.size());
  for (std::size_t f = 0; f < files.size(); ++f) {
    for (std::size_t i = 0; i < starts[f].size(); ++i) {
      walked[f].push_back(i < later[f].size() ? later[f][i].get() : walk(f, i));
    }
  }
  std::vector<FirstMet> met;
  merged.skipped.assign(files.size(), 0);
  for (std::size_t f = 0; f < files.size(); ++f) {
    if (!AddFileNames(walked[f], f, met, merged.skipped[f])) merged.known = false;
  }
  if (!merged.known) return merged;
  merged.names = MergedOrder(met);
  return merged;
}

}  // namespace hr
