// The names one walk over part of a database file meets, with the time
// of the unit each is first met in: what the order of several files'
// names is told by.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "database/record_reader.h"
#include "reports/project_summary.h"

namespace hr {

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
  std::size_t SpellingOf(std::string_view name, std::int32_t head) {
    const std::uint32_t key = NameKey(name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = key & mask;; slot = (slot + 1) & mask) {
      const std::uint32_t at = slots_[slot];
      if (at != 0 && keys_[at - 1] == key && SameNameBytes(spellings_[at - 1], name)) return at - 1;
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

}  // namespace hr
