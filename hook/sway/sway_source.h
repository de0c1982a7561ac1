// Windows on Sway through its IPC socket, which tells what Sway 1.7 tells
// no Wayland client: which windows float, and for XWayland ones why (an
// owner, a window type). Unix sockets and JSON only.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "hook/toplevels.h"
#include "hook/window_source.h"

namespace hr::hook {

// The IPC socket of the Sway with this process and user: $SWAYSOCK where
// set, else where Sway makes it.
std::string SwaySocket(pid_t pid, uid_t uid);

// On the Sway at `socket`. Null when it does not answer within a quarter
// second; `why` then says so.
std::unique_ptr<WindowSource> StartSwayWindows(Toplevels::Deliver deliver,
                                               const std::string& socket, std::string& why);

// Whether window `id` of Sway's tree (the JSON of get_tree) is a dialog of
// another window, as far as the tree tells.
bool IsSwayDialog(std::string_view tree, std::int64_t id);

}  // namespace hr::hook
