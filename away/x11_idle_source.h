// Idle time on an X display from the screensaver extension: the time since
// the last input, sampled once a second without waiting on the server (the
// query goes out, its reply is read when the connection is readable).
#pragma once

#include <memory>
#include <string>

#include "away/away_source.h"

namespace hr {

// None when there is no X display or it lacks the extension; `why` says
// which.
std::unique_ptr<AwaySource> OpenX11IdleSource(AwayDeliver deliver, std::string& why);

}  // namespace hr
