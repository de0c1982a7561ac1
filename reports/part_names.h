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

}  // namespace hr
