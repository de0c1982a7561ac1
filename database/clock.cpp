/*
 * Reads seconds from a replacement function while one is set, otherwise from the system clock.
 */
#include "database/clock.h"

#include <ctime>

namespace hr {

namespace {
// Built on first use, so even calls during static initialization find it ready.
std::function<std::int32_t()>& TestClock() {
  static std::function<std::int32_t()> clock;
  return clock;
}
}  // namespace

std::int32_t Now() {
  if (auto& clock = TestClock()) return clock();
  return static_cast<std::int32_t>(std::time(nullptr));
}

void SetClockForTesting(std::function<std::int32_t()> clock) { TestClock() = std::move(clock); }

}  // namespace hr
