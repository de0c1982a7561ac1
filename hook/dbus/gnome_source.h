// Windows on GNOME, reported by the Chronotallyware GNOME Shell extension
// over the session bus. sd-bus only.
#pragma once

#include <memory>
#include <string>

#include "hook/toplevels.h"
#include "hook/window_source.h"

namespace hr::hook {

// The extension in its two forms: a script for GNOME Shell 43 and 44, an
// ES module for 45 and later. One directory holds one form, so each has a
// uuid of its own; the watch names the one the running shell loads.
inline constexpr const char* kGnomeExtensionUuid = "chronotallyware@chronotallyware.org";
inline constexpr const char* kGnomeModuleExtensionUuid = "chronotallyware-module@chronotallyware.org";

// Null when there is no session bus; `why` then says so. Otherwise the
// source runs even while the shell or its extension is not there yet, and
// says so in what it sees (having waited a moment for a running shell's
// answers, so that what it says right away is right); it takes up the
// windows once they come.
std::unique_ptr<WindowSource> StartGnomeShellWindows(Toplevels::Deliver deliver, std::string& why);

}  // namespace hr::hook
