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

namespace hr {

namespace {

// One part of a file: its names' spellings in the order of their first
// record, each with the time of the unit that record belongs to (the merge
// places a session by its punch in), and what the part's edges need for
// the pairing and the order across parts.
class PartNames {
 public:
  struct First {
    std::size_t spelling;
    std::int32_t head;
  };

  void Take(const RecordView& record) {
    const std::int32_t t = record.time;
    const bool in = record.IsPunchIn();
    if (records_++ == 0) {
      firstIsOut_ = !in;
      firstTime_ = lastTime_ = t;
    }
    ascending_ &= t >= lastTime_;
    lastTime_ = t;
    // A punch in and the punch out right after it are one unit.
    const std::int32_t head = !in && pendingIn_ ? pendingTime_ : t;
    pendingIn_ = in;
    pendingTime_ = t;
    SpellingOf(record.project, head);
  }

  std::vector<std::string> spellings_;
  std::vector<First> firsts_;
  std::size_t records_ = 0;
  bool firstIsOut_ = false;
  std::int32_t firstTime_ = 0, lastTime_ = 0;
  bool pendingIn_ = false;  // the last record is a punch in
  std::int32_t pendingTime_ = 0;
  bool ascending_ = true;
  std::uint64_t skipped_ = 0;
  bool readError_ = false;

 private:
  // Word by word, the last word overlapping: no call for a short name.
  static bool SameBytes(const std::string& known, std::string_view name) {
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

  static std::uint32_t KeyOf(std::string_view name) {
    // The first and the last eight bytes and the length: where names differ.
    const std::size_t n = name.size();
    std::uint64_t h = n;
    if (n >= 8) {
      std::uint64_t first, last;
      std::memcpy(&first, name.data(), 8);
      std::memcpy(&last, name.data() + n - 8, 8);
      h ^= first ^ (last << 29 | last >> 35);
    } else {
      for (char c : name) h = h << 8 ^ static_cast<unsigned char>(c);
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCD;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h);
  }

  std::size_t SpellingOf(std::string_view name, std::int32_t head) {
    const std::uint32_t key = KeyOf(name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = key & mask;; slot = (slot + 1) & mask) {
      const std::uint32_t at = slots_[slot];
      if (at != 0 && keys_[at - 1] == key && SameBytes(spellings_[at - 1], name)) return at - 1;
      if (at != 0) continue;
      const std::size_t added = spellings_.size();
      spellings_.emplace_back(name);
      keys_.push_back(key);
      firsts_.push_back({added, head});
      slots_[slot] = static_cast<std::uint32_t>(added + 1);
      if (spellings_.size() * 2 > slots_.size()) Grow();
      return added;
    }
  }

  void Grow() {
    std::vector<std::uint32_t> larger(slots_.size() * 2);
    const std::size_t mask = larger.size() - 1;
    for (std::size_t i = 0; i < spellings_.size(); ++i) {
      std::size_t at = keys_[i] & mask;
      while (larger[at] != 0) at = (at + 1) & mask;
      larger[at] = static_cast<std::uint32_t>(i + 1);
    }
    slots_.swap(larger);
  }

  std::vector<std::uint32_t> keys_;  // of each spelling
  // Open addressing: 1 + the spelling's place, 0 for a free slot.
  std::vector<std::uint32_t> slots_ = std::vector<std::uint32_t>(64);
};

PartNames WalkPart(OpenDatabase file, off_t from, off_t until) {
  PartNames part;
  RecordReader reader(file.fd, file.withComments, from, until);
  const RecordReader::Step step =
      reader.ForEachView([&](const RecordView& view) { part.Take(view); });
  part.skipped_ = reader.SkippedBytes();
  part.readError_ = step == RecordReader::Step::kReadError;
  return part;
}

// A name's first record in one file: the merge takes the files' units by
// their times, on equal times the earlier file's, each file in its order.
struct FirstMet {
  std::int32_t head;
  std::size_t file, order;
  std::string name;
};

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
  std::sort(met.begin(), met.end(), [](const FirstMet& a, const FirstMet& b) {
    return std::tie(a.head, a.file, a.order) < std::tie(b.head, b.file, b.order);
  });
  std::unordered_set<std::string_view> listed;
  for (const FirstMet& first : met) {
    if (listed.insert(first.name).second) merged.names.push_back(first.name);
  }
  return merged;
}

}  // namespace hr
