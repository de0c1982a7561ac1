// Idle time on a Wayland compositor: ext_idle_notifier_v1 where offered,
// else org_kde_kwin_idle; either tells once the threshold has passed
// without input (idled) and at the next input (resumed). The source has a
// connection of its own to the compositor named by WAYLAND_DISPLAY.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "away/away_source.h"

namespace hr {

// None without a compositor, or one that offers neither protocol; `why`
// says which.
std::unique_ptr<AwaySource> OpenWaylandIdleSource(AwayDeliver deliver, std::uint32_t thresholdMs,
                                                  std::string& why);

}  // namespace hr
