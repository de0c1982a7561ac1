#include "hook/title_reads.h"

namespace hr::hook {

TitleReads::Heard TitleReads::Changed(Id id, Clock::time_point now) {
  if (now >= periodEnd_) {
    periodEnd_ = now + kQuietTime;
    heard_ = 0;
  }
  Window& w = windows_[id];
  if (w.quietUntil) return Heard::kStale;
  if (++heard_ > kBudget) {
    w.quietUntil = now + kQuietTime;
    quiet_.emplace_back(*w.quietUntil, id);
    return Heard::kQuiet;
  }
  return Want(id);
}

TitleReads::Heard TitleReads::Want(Id id) {
  Window& w = windows_[id];
  if (w.asking) {
    w.again = true;
    return Heard::kLater;
  }
  if (w.waiting) return Heard::kLater;
  // Those waiting already go first.
  if (inFlight_ < kMaxAsking && waiting_.empty()) {
    w.asking = true;
    ++inFlight_;
    return Heard::kAsk;
  }
  w.waiting = true;
  waiting_.push_back(id);
  return Heard::kLater;
}

void TitleReads::Answered(Id id) {
  auto it = windows_.find(id);
  if (it == windows_.end() || !it->second.asking) return;
  it->second.asking = false;
  --inFlight_;
  // The reply may be older than the change; a quiet window is read at the
  // end of its quiet anyway.
  if (std::exchange(it->second.again, false) && !it->second.quietUntil) {
    it->second.waiting = true;
    waiting_.push_back(id);
  }
}

std::optional<TitleReads::Id> TitleReads::NextToAsk() {
  while (inFlight_ < kMaxAsking && !waiting_.empty()) {
    const Id id = waiting_.front();
    waiting_.pop_front();
    auto it = windows_.find(id);
    if (it == windows_.end() || !it->second.waiting) continue;
    it->second.waiting = false;
    it->second.asking = true;
    ++inFlight_;
    return id;
  }
  return std::nullopt;
}

// Every quiet lasts as long, so the first to begin is the first to end.
std::optional<TitleReads::Id> TitleReads::QuietOver(Clock::time_point now) {
  while (!quiet_.empty() && quiet_.front().first <= now) {
    const auto [until, id] = quiet_.front();
    quiet_.pop_front();
    auto it = windows_.find(id);
    if (it == windows_.end() || it->second.quietUntil != until) continue;
    it->second.quietUntil.reset();
    return id;
  }
  return std::nullopt;
}

std::optional<TitleReads::Clock::time_point> TitleReads::NextQuietEnd() const {
  // A stale entry only makes the wake-up early.
  if (quiet_.empty()) return std::nullopt;
  return quiet_.front().first;
}

bool TitleReads::Quiet(Id id) const {
  auto it = windows_.find(id);
  return it != windows_.end() && it->second.quietUntil;
}

void TitleReads::Forget(Id id) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  if (it->second.asking) --inFlight_;
  windows_.erase(it);
}

}  // namespace hr::hook
