// Where the restored main window goes at start-up: the stored corner of its
// frame, moved as little as needed to keep its title bar on a screen, so a
// window stored on a screen that is gone, or dragged up under the screen's
// edge, can still be reached and moved.
#pragma once

#include <span>

namespace hr {

// A rectangle in screen coordinates (pixels).
struct ScreenArea {
  int x = 0, y = 0, width = 0, height = 0;
};

// The top-left corner of the window's frame.
struct FrameCorner {
  int x = 0, y = 0;
  bool operator==(const FrameCorner&) const = default;
};

// How much of the title bar's width stays on the screen at least.
inline constexpr int kTitleBarKeptVisible = 48;

// `stored` kept where the title bar (the frame's top `titleHeight` pixels
// across `frameWidth`) lies on the available area of the screen it overlaps
// most, or of the nearest screen when it overlaps none: its whole height
// inside the area and at least kTitleBarKeptVisible pixels of its width.
// Otherwise moved the least distance that makes it so. With no screens,
// `stored` as it is.
FrameCorner PlaceFrame(FrameCorner stored, int frameWidth, int titleHeight,
                       std::span<const ScreenArea> screens);

}  // namespace hr
