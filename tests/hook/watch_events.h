// What the hook library delivers in the Wayland watch tests: the events
// recorded by its target, and the main program's loop around them.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "hook/hrhook.h"

namespace hr::test {

struct Event {
  int code;
  std::string title;
  bool operator==(const Event&) const = default;
};

inline void PrintTo(const Event& e, std::ostream* os) {
  *os << "{" << e.code << ", \"" << e.title << "\"}";
}

// What Record, the target's deliver, has received.
inline std::vector<Event> events;

inline void Record(void*, int code, const char* title) { events.push_back({code, title}); }

// Dispatches as the main program would until `count` events in all
// arrived or `limit` passed; false when the watch stopped.
inline bool WaitFor(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + limit;
  while (events.size() < count && Clock::now() < end) {
    pollfd p{HOOKDESCRIPTOR(), POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (poll(&p, 1, static_cast<int>(std::max<long>(left.count(), 0))) > 0 && HOOKDISPATCH() == 0) {
      return false;
    }
  }
  return true;
}

// After the compositor's connection ended: no further event within `wait`,
// the "Windows seen" line `seen`, and a descriptor that stays quiet, so
// the main program's loop does not spin.
inline void ExpectWatchEnded(const char* seen, std::chrono::milliseconds wait) {
  EXPECT_FALSE(WaitFor(events.size() + 1, wait)) << "the watch still runs";
  EXPECT_STREQ(HOOKSEEN(), seen);
  pollfd p{HOOKDESCRIPTOR(), POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 200), 0) << "the descriptor stays readable";
  EXPECT_EQ(HOOKDISPATCH(), 0);
}

// A test whose hook library delivers to Record from its start on and
// whose watch stops at its end.
class RecordingWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    const HrHookTarget target{&Record, nullptr};
    INITHOOKSDLL(&target);
  }
  void TearDown() override {
    INSTALLFILTER(0);
    WEP(0);
  }
};

}  // namespace hr::test
