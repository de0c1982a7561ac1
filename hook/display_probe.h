// Whether an X display answers at all, asked within a time bound:
// xcb_connect has no timeout of its own, so a display whose server is gone
// or stuck would freeze the main program's one thread.
#pragma once

#include <chrono>

namespace hr::hook {

// True when the server behind `display` (the form of $DISPLAY) sends the
// first byte of its answer to a connection setup within `budget`.
bool DisplayAnswers(const char* display, std::chrono::milliseconds budget);

}  // namespace hr::hook
