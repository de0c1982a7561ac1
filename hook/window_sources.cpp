#include "hook/window_sources.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "hook/dbus/gnome_source.h"
#include "hook/dbus/kwin_source.h"
#include "hook/sway/sway_source.h"
#include "hook/wayland/toplevel_source.h"

namespace hr::hook {

namespace {

bool Set(const char* value) { return value && *value; }

bool Lists(std::string_view list, std::string_view name) {
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    std::string_view entry = list.substr(0, colon);
    if (entry.size() == name.size()) {
      bool same = true;
      for (std::size_t i = 0; i < entry.size() && same; ++i) {
        same = (entry[i] | 0x20) == (name[i] | 0x20);
      }
      if (same) return true;
    }
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return false;
}

}  // namespace

SessionKind SessionFrom(const char* waylandDisplay, const char* currentDesktop) {
  if (!Set(waylandDisplay)) return SessionKind::kX11;
  const std::string_view desktop = currentDesktop ? currentDesktop : "";
  if (Lists(desktop, "GNOME")) return SessionKind::kGnome;
  if (Lists(desktop, "KDE")) return SessionKind::kKde;
  return SessionKind::kWlroots;
}

std::string DesktopName(std::string_view currentDesktop, std::string_view compositor) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kKnown{{
      {"sway", "Sway"},
      {"hyprland", "Hyprland"},
      {"river", "river"},
      {"labwc", "labwc"},
      {"niri", "niri"},
      {"wayfire", "Wayfire"},
      {"mir", "Mir"},
      {"gnome", "GNOME"},
      {"kde", "KDE Plasma"},
      {"kwin_wayland", "KDE Plasma"},
  }};
  const std::string_view first = currentDesktop.substr(0, currentDesktop.find(':'));
  const std::string_view name = first.empty() ? compositor : first;
  for (const auto& [key, shown] : kKnown) {
    if (Lists(key, name)) return std::string(shown);
  }
  return name.empty() ? "Wayland" : std::string(name.substr(0, 64));
}

SourceChoice ChooseWindowSource(const Toplevels::Deliver& deliver) {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  SourceChoice choice;
  std::string why;
  switch (SessionFrom(wayland, desktop)) {
    case SessionKind::kX11:
      choice.x11 = true;
      choice.seen = "all applications (X11)";
      choice.withoutX11 = "none: no X display answers";
      return choice;
    case SessionKind::kGnome:
      // GNOME lists windows to no client: its shell extension does.
      choice.source = StartGnomeShellWindows(deliver, why);
      break;
    case SessionKind::kKde:
      // KWin grants its window list to no ordinary client: a script does.
      choice.source = StartKWinWindows(deliver, why);
      break;
    case SessionKind::kWlroots: {
      const WaylandPeer compositor = WaylandCompositor();
      const std::string name = DesktopName(desktop ? desktop : "", compositor.name);
      // Sway's toplevel list names no window's parent, so dialogs would
      // count; its IPC tells them apart. The list where the IPC fails.
      if (compositor.name == "sway") {
        choice.source = StartSwayWindows(deliver, SwaySocket(compositor.pid, compositor.uid), why);
      }
      if (!choice.source) choice.source = StartWaylandToplevels(deliver, name, why);
      break;
    }
  }
  if (choice.source) {
    choice.seen = choice.source->Seen();
    return choice;
  }
  // XWayland's windows at least; the X11 watch says so if it cannot run.
  choice.x11 = true;
  choice.seen = "X11 applications only (" + why + ")";
  choice.withoutX11 = "none: " + why + ", and no X display answers";
  return choice;
}

}  // namespace hr::hook
