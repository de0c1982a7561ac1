// A lost display: the X server or the compositor gone (a crash, not a
// logout). Qt's platform plugins then end the program at once, without
// returning to its event loop: the X11 one through exit(), the Wayland one
// through _exit(), each right after a warning that says so. The warning
// goes through Qt's message handler, the one place the program runs in
// both, so that is where the loss is heard; exit() also runs the handlers
// registered with atexit, which catches an X11 loss whatever the warning
// says.
#pragma once

#include <functional>

namespace hr::platform {

// Calls `onLost` once, on the main thread, when the display is lost and
// before the program ends; a loss heard on another thread holds that one
// (which ends the program) until the main thread is done, 1.5 s at most.
// `onLost` may use nothing of the display: the window system is gone, and
// a call into it ends the program at once. One at a time; the previous
// message handler still gets every message.
void WatchForDisplayLoss(std::function<void()> onLost);
// Forgets `onLost`, before what it uses goes.
void StopWatchingForDisplayLoss();

// Whether a message of Qt's says that the display connection is lost.
bool SaysDisplayLost(const char* message);

}  // namespace hr::platform
