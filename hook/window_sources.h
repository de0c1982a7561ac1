// Which watch runs: chosen at each start from the session, in a fixed
// order. On a Wayland session a source that sees every application (Sway's
// IPC, the compositor's toplevel list, the GNOME Shell extension, the KWin
// script) comes first, since it lists the XWayland windows too; the X11
// watch runs there only when none is available, and alone on an X11
// session.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "hook/toplevels.h"
#include "hook/window_source.h"

namespace hr::hook {

enum class SessionKind { kX11, kWlroots, kGnome, kKde };

// The kind of desktop from $WAYLAND_DISPLAY and $XDG_CURRENT_DESKTOP (a
// colon-separated list).
SessionKind SessionFrom(const char* waylandDisplay, const char* currentDesktop);

// How a desktop is named in what the watch says it sees: the session's
// name for it, else the compositor's program name, capitalised as its
// makers write it.
std::string DesktopName(std::string_view currentDesktop, std::string_view compositor);

struct SourceChoice {
  std::unique_ptr<WindowSource> source;
  // No source: whether the X11 watch is to run.
  bool x11 = false;
  // What the watch sees with this choice, after "Windows seen: ".
  std::string seen;
  // What is seen when the X11 watch was to run and cannot.
  std::string withoutX11;
};

SourceChoice ChooseWindowSource(const Toplevels::Deliver& deliver);

}  // namespace hr::hook
