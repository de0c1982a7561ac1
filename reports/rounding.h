// Rounding of booked time: once per project and day, every total the sum
// of the rounded amounts above it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "reports/report_request.h"

namespace hr {

// The seconds on the grid of `rounding.minutes`: nearest (a half up), up
// or down. An amount on the grid, and any amount of 0 or less, stays.
std::int32_t RoundSeconds(std::int32_t seconds, const Rounding& rounding);

// "nearest", "up", "down".
const char* RoundModeName(RoundMode mode);
bool ParseRoundMode(std::string_view text, RoundMode& mode);

// " (rounded to 15 minutes, nearest)" for a title; empty without rounding.
std::string RoundingTitle(const Rounding& rounding);

}  // namespace hr
