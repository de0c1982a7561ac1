#include "hook/toplevels.h"

#include <algorithm>

#include "hook/hrhook.h"
#include "hook/title_text.h"

namespace hr::hook {

bool IsOwnAppId(std::string_view appId) {
  static constexpr std::string_view kOwn[] = {"chronotallyware", "hrmain",
                                              "org.chronotallyware.Chronotallyware"};
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  const auto same = [&](std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
  };
  return std::ranges::any_of(kOwn, [&](std::string_view own) { return same(appId, own); });
}

std::string SourceTitle(std::string_view bytes) {
  std::string title = TitleFromUtf8(bytes);
  for (char& c : title) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes of multi-byte UTF-8 characters are all 0x80 or above, so replacing single bytes cannot
    // split one.
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  return title;
}

void Toplevels::Appeared(std::uint64_t id) {
  // A window refused here stays unknown: later calls for its id find no entry and do nothing.
  if (windows_.size() >= kMaxWindows) return;
  windows_.try_emplace(id);
}

void Toplevels::SetTitle(std::uint64_t id, std::string_view title) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  it->second.title = SourceTitle(title);
  // Shown untitled a moment ago: this is its first title.
  if (it->second.phase == Phase::kAwaitTitle && !it->second.title.empty()) ReportStart(id);
}

void Toplevels::SetAppId(std::uint64_t id, std::string_view appId) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  it->second.appId = std::string(appId.substr(0, 256));
  // Known only now, also for a window shown untitled a moment ago.
  if (IsOwnAppId(appId) && it->second.phase != Phase::kReported &&
      it->second.phase != Phase::kAdopted) {
    it->second.phase = Phase::kIgnored;
  }
}

void Toplevels::SetParent(std::uint64_t id, bool hasParent) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  it->second.hasParent = hasParent;
  if (hasParent && it->second.phase == Phase::kAwaitTitle) it->second.phase = Phase::kIgnored;
}

void Toplevels::Done(std::uint64_t id) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  if (it->second.phase == Phase::kNew || it->second.phase == Phase::kAwaitDone) {
    Decide(id, it->second, false);
  }
}

void Toplevels::AwaitDone(std::uint64_t id) {
  auto it = windows_.find(id);
  if (it == windows_.end() || it->second.phase != Phase::kNew) return;
  it->second.phase = Phase::kAwaitDone;
  it->second.deadline = SourceClock::now() + kDetailsGrace;
  awaitingDone_.emplace_back(it->second.deadline, id);
}

void Toplevels::Adopt(std::uint64_t id) {
  auto it = windows_.find(id);
  // One announced as new a moment ago is still new.
  if (it != windows_.end() && it->second.phase == Phase::kNew) Decide(id, it->second, true);
}

void Toplevels::Decide(std::uint64_t id, Window& w, bool adopted) {
  if (w.hasParent || IsOwnAppId(w.appId)) {
    w.phase = Phase::kIgnored;
  } else if (adopted) {
    w.phase = Phase::kAdopted;
  } else if (!w.title.empty()) {
    ReportStart(id);
  } else {
    // Many clients name their window only after showing it.
    w.phase = Phase::kAwaitTitle;
    w.deadline = SourceClock::now() + kUntitledGrace;
    untitled_.emplace_back(w.deadline, id);
  }
}

void Toplevels::ReportStart(std::uint64_t id) {
  Window& w = windows_.at(id);
  w.phase = Phase::kReported;
  queued_.push_back({HRHOOK_CODE_CREATED, id, w.title});
}

void Toplevels::Gone(std::uint64_t id) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  if (it->second.phase == Phase::kReported || it->second.phase == Phase::kAdopted) {
    // Carries the latest title, which may differ from the one in the Start.
    queued_.push_back({HRHOOK_CODE_DESTROYED, id, std::move(it->second.title)});
  }
  windows_.erase(it);
}

void Toplevels::CheckDeadlines() {
  const auto now = SourceClock::now();
  // Each queue is in deadline order; stale entries (decided, gone, or an id
  // taken again since) are dropped as they come up.
  const auto due = [&](auto& waiting, Phase phase, auto act) {
    while (!waiting.empty() && waiting.front().first <= now) {
      const auto [deadline, id] = waiting.front();
      waiting.pop_front();
      auto it = windows_.find(id);
      if (it == windows_.end() || it->second.phase != phase || it->second.deadline != deadline) {
        continue;
      }
      act(id, it->second);
    }
  };
  due(awaitingDone_, Phase::kAwaitDone, [&](std::uint64_t id, Window& w) { Decide(id, w, false); });
  due(untitled_, Phase::kAwaitTitle, [&](std::uint64_t id, Window& w) {
    w.phase = Phase::kReported;
    queued_.push_back({HRHOOK_CODE_CREATED, id, w.title});
  });
}

std::optional<SourceClock::time_point> Toplevels::NextDeadline() const {
  // A stale entry at a front only wakes the dispatch early.
  std::optional<SourceClock::time_point> next;
  for (const auto* waiting : {&untitled_, &awaitingDone_}) {
    if (!waiting->empty() && (!next || waiting->front().first < *next)) {
      next = waiting->front().first;
    }
  }
  return next;
}

void Toplevels::Flush() {
  while (!queued_.empty()) {
    // Taken off the queue before the delivery, which may enter Flush again and would otherwise
    // send the same report twice.
    Report report = std::move(queued_.front());
    queued_.pop_front();
    if (deliver_(report.code, report.title) || report.code != HRHOOK_CODE_CREATED) continue;
    // Dropped, and so never closed either: a window that a delivery's own
    // dialog opens must not feed the rules.
    windows_.erase(report.id);
    // A Close may already be queued behind its Start; erasing the window alone would not stop it.
    std::erase_if(queued_, [&](const Report& r) { return r.id == report.id; });
  }
}

}  // namespace hr::hook
