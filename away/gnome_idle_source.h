// Idle time on GNOME (X11 and Wayland) from Mutter's idle monitor on the
// session bus: a watch that fires after the threshold without input, and
// a one-shot watch for the next input, set again each time it fires.
#pragma once

#include <cstdint>
#include <memory>

#include "away/away_source.h"

namespace hr {

std::unique_ptr<AwaySource> OpenGnomeIdleSource(AwayDeliver deliver, std::uint32_t thresholdMs);

}  // namespace hr
