// Windows on a Wayland compositor that lists every application's toplevels
// to its clients: ext_foreign_toplevel_list_v1 where offered, else
// zwlr_foreign_toplevel_manager_v1 (the wlroots family). wayland-client
// only.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "hook/toplevels.h"
#include "hook/window_source.h"

namespace hr::hook {

// On the compositor of $WAYLAND_DISPLAY, named `desktop` in what the watch
// says it sees. Null when there is none, it does not answer within a
// quarter second, or it offers neither list; `why` then says which.
std::unique_ptr<WindowSource> StartWaylandToplevels(Toplevels::Deliver deliver,
                                                    const std::string& desktop, std::string& why);

// The program at the other end of the Wayland socket: its name ("sway",
// "labwc"; empty when unknown), a name for the desktop where the session
// gives none, and its process and user.
struct WaylandPeer {
  std::string name;
  pid_t pid = 0;
  uid_t uid = 0;
};
WaylandPeer WaylandCompositor();

}  // namespace hr::hook
