// When the X11 watch reads which window's title, so that a storm of title
// changes over any number of windows keeps the watch's work, the replies
// it waits for and the events the server makes for it within bounds:
//
// - Reads are coalesced per window (one at a time, again once it ends when
//   the title changed meanwhile), and at most kMaxAsking are in flight over
//   all windows; the others wait their turn, each window once.
// - Every window's changes draw on one budget of kBudget per kQuietTime.
//   Past it, a window that changes again is quieted: the watch stops
//   listening to its title for kQuietTime, then listens again and reads it
//   once. A window's title is thus at most about kQuietTime old, and the
//   latest title of each is read once the storm calms.
//
// No X here: windows are ids, times are given.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <utility>

namespace hr::hook {

class TitleReads {
 public:
  using Clock = std::chrono::steady_clock;
  using Id = std::uint32_t;

  static constexpr std::size_t kMaxAsking = 128;
  static constexpr int kBudget = 512;
  static constexpr auto kQuietTime = std::chrono::milliseconds(250);

  enum class Heard {
    kAsk,    // read its title now; the read counts as asked
    kLater,  // a read is in flight or waiting: NextToAsk brings it
    kQuiet,  // stop listening to its title; QuietOver brings it back
    kStale,  // quiet already: sent before the watch stopped listening
  };

  // A title change of `id` heard at `now`.
  Heard Changed(Id id, Clock::time_point now);
  // A read wanted outside the budget: at the end of a window's quiet, or
  // of another property read with the title.
  Heard Want(Id id);
  // The read of `id` ended (its reply taken). A title changed after the
  // read was asked waits for another.
  void Answered(Id id);
  // The next window to read, while a read may start; it counts as asked.
  std::optional<Id> NextToAsk();
  // A window whose quiet has ended by `now`: listen to it again, then Want.
  std::optional<Id> QuietOver(Clock::time_point now);
  std::optional<Clock::time_point> NextQuietEnd() const;
  bool Quiet(Id id) const;
  // The window is gone or no longer read; a read in flight is the caller's
  // to discard.
  void Forget(Id id);

  std::size_t InFlight() const { return inFlight_; }
  std::size_t Waiting() const { return waiting_.size(); }

 private:
  struct Window {
    bool asking = false;
    bool again = false;
    bool waiting = false;
    std::optional<Clock::time_point> quietUntil;
  };
  std::unordered_map<Id, Window> windows_;
  std::size_t inFlight_ = 0;
  // In the order they were put there; a stale entry (its window forgotten
  // or taken meanwhile) is skipped when it comes up.
  std::deque<Id> waiting_;
  std::deque<std::pair<Clock::time_point, Id>> quiet_;
  Clock::time_point periodEnd_{};
  int heard_ = 0;
};

}  // namespace hr::hook
