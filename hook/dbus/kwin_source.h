// Windows on KDE Plasma: a KWin script, loaded over the session bus when
// the watch starts and unloaded when it stops, calls back for each window
// opened, retitled and closed. sd-bus only.
#pragma once

#include <memory>
#include <string>

#include "hook/toplevels.h"
#include "hook/window_source.h"

namespace hr::hook {

// The script's text, calling back to the bus name `service`.
std::string KWinScript(const std::string& service);
// The script run for an Activate rule (above) and for its release.
std::string KWinKeepAboveScript(bool above);

// Null when there is no session bus; `why` then says so. Otherwise runs
// while KWin is not there yet and loads the script whenever a KWin takes
// its name (at the start, and when KWin replaces itself).
std::unique_ptr<WindowSource> StartKWinWindows(Toplevels::Deliver deliver, std::string& why);

}  // namespace hr::hook
