// The table of windows that a non-X11 source reports, with the rules every
// source keeps: a window is decided once its details are complete, as the
// source says (or, where it may never say, half a second after it was
// announced); then a Start at the first non-empty title, or half a second
// after it was shown without one; a Close only for a window whose Start
// was delivered or that existed when the watch started; dialogs and the
// program's own windows never reported, also when what makes them so comes
// after they were shown. A window's latest title is kept, since a window
// that is gone can no longer be asked for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "hook/window_source.h"

namespace hr::hook {

// The program's own app ids, in any letter case (an X11 class is
// capitalised): its windows never feed its rules.
bool IsOwnAppId(std::string_view appId);

// A title as a source hands it on: valid UTF-8, cut to 126 characters,
// control characters as blanks.
std::string SourceTitle(std::string_view bytes);

class Toplevels {
 public:
  // Delivers the code and title; false when the delivery was dropped (one
  // was already running), and then the window is forgotten.
  using Deliver = std::function<bool(int code, const std::string& title)>;

  // More windows than this at once are not tracked, so a flood of them
  // keeps the memory bounded.
  static constexpr std::size_t kMaxWindows = 4096;
  static constexpr auto kUntitledGrace = std::chrono::milliseconds(500);
  static constexpr auto kDetailsGrace = std::chrono::milliseconds(500);

  explicit Toplevels(Deliver deliver) : deliver_(std::move(deliver)) {}

  // A new window the source announced; its details follow.
  void Appeared(std::uint64_t id);
  // Details; they count from the next Done.
  void SetTitle(std::uint64_t id, std::string_view title);
  void SetAppId(std::uint64_t id, std::string_view appId);
  void SetParent(std::uint64_t id, bool hasParent);
  // The details so far are complete: the first Done decides the window.
  void Done(std::uint64_t id);
  // A window announced before its details are known, by a source that says
  // with a Done when they are: decided then, or with what is known once
  // kDetailsGrace has passed without one (a source that never says so).
  void AwaitDone(std::uint64_t id);
  // A window that existed when the watch started: decided at once, with
  // no Start, so that its Close still fires; not one announced as new.
  void Adopt(std::uint64_t id);
  void Gone(std::uint64_t id);
  // Forgets every window without a report: their ids mean nothing now.
  void Forget() {
    windows_.clear();
    untitled_.clear();
    awaitingDone_.clear();
  }
  void CheckDeadlines();
  std::optional<SourceClock::time_point> NextDeadline() const;
  std::size_t Size() const { return windows_.size(); }

  // Hands on the reports queued above. The calls above only queue, so that
  // they can run inside a protocol library's callbacks; a delivery may run
  // a nested event loop that dispatches the source again.
  void Flush();

 private:
  enum class Phase : std::uint8_t {
    kNew,
    kAwaitDone,   // announced early; the deadline is set
    kAwaitTitle,  // shown untitled; the deadline is set
    kReported,
    kAdopted,
    kIgnored,
  };
  struct Window {
    Phase phase = Phase::kNew;
    bool hasParent = false;
    std::string title;
    std::string appId;
    SourceClock::time_point deadline{};
  };
  void Decide(std::uint64_t id, Window& w, bool adopted);
  void ReportStart(std::uint64_t id);

  struct Report {
    int code;
    std::uint64_t id;
    std::string title;
  };

  Deliver deliver_;
  std::unordered_map<std::uint64_t, Window> windows_;
  std::deque<Report> queued_;
  // Shown untitled, and announced but not yet shown, each by deadline:
  // every window of a queue waits as long, so a dispatch looks at the due
  // ones only, however many windows there are.
  std::deque<std::pair<SourceClock::time_point, std::uint64_t>> untitled_;
  std::deque<std::pair<SourceClock::time_point, std::uint64_t>> awaitingDone_;
};

}  // namespace hr::hook
