// The D-Bus sources of lock and sleep:
// - the screensavers on the session bus (org.freedesktop.ScreenSaver and
//   org.gnome.ScreenSaver, signal ActiveChanged);
// - logind on the system bus: the manager's PrepareForSleep (true before,
//   false after; sent twice by some), and the session's Lock and Unlock.
//   Before a sleep logind waits for the holders of a delay inhibitor lock;
//   the source holds one only so the moment is noted, and lets it go at
//   once, never keeping the machine awake.
#pragma once

#include <memory>

#include "away/away_source.h"

namespace hr {

// None when the bus cannot be reached.
std::unique_ptr<AwaySource> OpenScreenSaverSource(AwayDeliver deliver);
std::unique_ptr<AwaySource> OpenLogindSource(AwayDeliver deliver);

}  // namespace hr
