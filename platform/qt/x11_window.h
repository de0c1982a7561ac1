// What Qt offers no call for on an X11 desktop: asking the window manager
// for the frame it will draw around a window before the window is shown,
// and keeping a window off the taskbar. Elsewhere (Wayland, offscreen) the
// calls do nothing.
#pragma once

#include <QMargins>
#include <chrono>
#include <optional>

class QWindow;

namespace hr::platform {

// The frame's left, top, right and bottom widths that the window manager
// will give `window` (created, not yet shown), by _NET_REQUEST_FRAME_EXTENTS;
// none when there is no X11 window manager that offers it or it does not
// answer within `budget`.
std::optional<QMargins> RequestFrameExtents(QWindow& window, std::chrono::milliseconds budget);

// Asks that `window` (created, not yet shown) get no taskbar or pager entry
// (_NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER), kept beside the states Qt
// itself sets when it shows the window.
void SkipTaskbar(QWindow& window);

}  // namespace hr::platform
