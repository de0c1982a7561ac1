/*
 * Puts an amount of seconds on a grid of whole minutes and translates the rounding modes to and
 * from their names. RoundModeName is the one list of spellings: parsing and the title both go
 * through it.
 */
#include "reports/rounding.h"

namespace hr {

std::int32_t RoundSeconds(std::int32_t seconds, const Rounding& rounding) {
  if (!rounding.Active() || seconds <= 0) return seconds;
  const std::int64_t step = std::int64_t{rounding.minutes} * 60;
  // Whole division drops the remainder: at 15 minutes the step is 900, and 1349 seconds give 900.
  const std::int64_t below = seconds / step * step;
  if (below == seconds) return seconds;
  std::int64_t rounded = below;
  switch (rounding.mode) {
    case RoundMode::kDown:
      break;
    case RoundMode::kUp:
      rounded = below + step;
      break;
    case RoundMode::kNearest:
      // Doubling the remainder avoids halving the step: 1350 leaves 450, doubled 900, and goes up
      // to 1800, while 1349 goes down to 900.
      if ((seconds - below) * 2 >= step) rounded = below + step;
      break;
  }
  // Past the largest amount a report holds the amount stays as it is.
  return rounded > INT32_MAX ? seconds : static_cast<std::int32_t>(rounded);
}

const char* RoundModeName(RoundMode mode) {
  switch (mode) {
    case RoundMode::kUp:
      return "up";
    case RoundMode::kDown:
      return "down";
    case RoundMode::kNearest:
      break;
  }
  return "nearest";
}

bool ParseRoundMode(std::string_view text, RoundMode& mode) {
  // The match is exact, letter case included, and `mode` keeps its value when nothing matches.
  for (RoundMode each : {RoundMode::kNearest, RoundMode::kUp, RoundMode::kDown}) {
    if (text == RoundModeName(each)) {
      mode = each;
      return true;
    }
  }
  return false;
}

std::string RoundingTitle(const Rounding& rounding) {
  if (!rounding.Active()) return "";
  return " (rounded to " + std::to_string(rounding.minutes) +
         (rounding.minutes == 1 ? " minute, " : " minutes, ") + RoundModeName(rounding.mode) + ")";
}

}  // namespace hr
