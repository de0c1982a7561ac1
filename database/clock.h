// The current time, through one function that tests can replace.
#pragma once

#include <cstdint>
#include <functional>

namespace hr {

// Seconds since 1970-01-01 00:00:00 UTC, as time() gives them.
std::int32_t Now();

// Replaces the clock; an empty function restores the real one.
void SetClockForTesting(std::function<std::int32_t()> clock);

}  // namespace hr
