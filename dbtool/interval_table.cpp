/*
 * Turns intervals into rows of numbers and back into readable form. An incoming interval has its
 * project and comment cleaned and interned and its place split into text and number; Place and
 * Expanded look the texts up again in the same pool. Interning searches a hash table of text
 * numbers and copies the bytes into a block only when the text is new. A number in a row therefore
 * has meaning only with the pool that gave it.
 */
#include "dbtool/interval_table.h"

#include <cstring>
#include <functional>

#include "database/stored_text.h"

namespace hr::dbtool {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

std::uint32_t HashOf(std::string_view text) {
  const std::size_t h = std::hash<std::string_view>{}(text);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

}  // namespace

TextPool::TextPool() : slots_(1024, 0) {}

std::string_view TextPool::Keep(std::string_view text) {
  // An empty text needs no bytes, so it takes no block and its view points at nothing.
  if (text.empty()) return {};
  if (text.size() > blockLeft_) {
    // A long text gets a block of its own; the current one goes on.
    if (text.size() > kBlockBytes / 4) {
      blocks_.push_back(std::make_unique<char[]>(text.size()));
      std::memcpy(blocks_.back().get(), text.data(), text.size());
      return {blocks_.back().get(), text.size()};
    }
    // What is left of the old block is given up: less than the text needed, so under 256 KiB.
    blocks_.push_back(std::make_unique<char[]>(kBlockBytes));
    blockAt_ = blocks_.back().get();
    blockLeft_ = kBlockBytes;
  }
  char* at = blockAt_;
  std::memcpy(at, text.data(), text.size());
  blockAt_ += text.size();
  blockLeft_ -= text.size();
  return {at, text.size()};
}

void TextPool::Grow() {
  std::vector<std::uint32_t> slots(slots_.size() * 2, 0);
  // The size is a power of two, so the mask picks a slot without a division; doubling keeps it so.
  const std::size_t mask = slots.size() - 1;
  for (std::uint32_t id = 0; id < texts_.size(); ++id) {
    std::size_t at = hashes_[id] & mask;
    while (slots[at] != 0) at = (at + 1) & mask;
    // The texts are known to differ, so the kept hashes suffice and no bytes are compared.
    slots[at] = id + 1;
  }
  slots_ = std::move(slots);
}

std::uint32_t TextPool::Intern(std::string_view text) {
  const std::uint32_t hash = HashOf(text);
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  for (; slots_[at] != 0; at = (at + 1) & mask) {
    const std::uint32_t id = slots_[at] - 1;
    // The hash is compared first, so that bytes are read for few texts besides the right one.
    if (hashes_[id] == hash && texts_[id] == text) return id;
  }
  const auto id = static_cast<std::uint32_t>(texts_.size());
  texts_.push_back(Keep(text));
  hashes_.push_back(hash);
  // The loop ended on a free slot, and this fills it. It must come before Grow, after which `at`
  // would belong to the old table.
  slots_[at] = id + 1;
  // At most half full, so a look ends soon.
  if (texts_.size() * 2 > slots_.size()) Grow();
  return id;
}

std::uint32_t IntervalTable::Cleaned(std::string_view text) {
  const std::uint32_t raw = texts_.Intern(text);
  // A text just interned lies past the end; the new entries are 0, for not cleaned yet.
  if (cleaned_.size() <= raw) cleaned_.resize(texts_.Count(), 0);
  if (cleaned_[raw] == 0) {
    // Each distinct text is cleaned once, however many intervals hold it.
    const std::string clean = StoredText(text);
    const std::uint32_t id = clean == text ? raw : texts_.Intern(clean);
    if (cleaned_.size() < texts_.Count()) cleaned_.resize(texts_.Count(), 0);
    cleaned_[raw] = id + 1;
  }
  return cleaned_[raw] - 1;
}

std::uint32_t IntervalTable::PlaceOf(const std::string& where, std::uint32_t& number) {
  // The number at its end apart, so that the text before it is shared.
  std::size_t digits = where.size();
  while (digits > 0 && where[digits - 1] >= '0' && where[digits - 1] <= '9') --digits;
  const std::size_t count = where.size() - digits;
  number = IntervalRow::kNoNumber;
  std::string_view place = where;
  if (count > 0 && count <= 9 && (where[digits] != '0' || count == 1)) {
    number = static_cast<std::uint32_t>(std::stoul(where.substr(digits)));
    place = place.substr(0, digits);
  }
  // Neighbours often share their place, which saves the hashing. The initial empty text and 0
  // agree, as the constructor interned "" first.
  if (place != lastPlace_) {
    lastPlace_ = place;
    lastPlaceId_ = texts_.Intern(place);
  }
  return lastPlaceId_;
}

void IntervalTable::AddIncoming(Interval&& interval) {
  IntervalRow row;
  // Narrowing loses nothing once IntervalFault has accepted the times.
  row.start = static_cast<std::int32_t>(interval.start);
  row.running = !interval.end;
  row.end = interval.end ? static_cast<std::int32_t>(*interval.end) : 0;
  row.project = Cleaned(interval.project);
  row.comment = Cleaned(interval.comment);
  row.place = PlaceOf(interval.where, row.placeNumber);
  rows_.push_back(row);
}

void IntervalTable::AddExisting(std::int32_t start, std::int32_t end, bool running,
                                std::uint32_t project, std::uint32_t place) {
  IntervalRow row;
  row.start = start;
  row.end = end;
  row.running = running;
  row.project = project;
  row.comment = kEmpty;
  row.place = place;
  row.existing = true;
  rows_.push_back(row);
}

std::string IntervalTable::Place(const IntervalRow& row) const {
  std::string place(texts_.Text(row.place));
  // Gives back the exact digits, since PlaceOf splits off no number with a leading zero.
  if (row.placeNumber != IntervalRow::kNoNumber) place += std::to_string(row.placeNumber);
  return place;
}

Interval IntervalTable::Expanded(const IntervalRow& row) const {
  Interval interval;
  interval.start = row.start;
  if (!row.running) interval.end = row.end;
  interval.project = texts_.Text(row.project);
  interval.comment = texts_.Text(row.comment);
  interval.where = Place(row);
  return interval;
}

}  // namespace hr::dbtool
