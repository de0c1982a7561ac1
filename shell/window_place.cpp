/*
 * Picks the screen for the stored title bar in two passes, by the largest overlap and, failing
 * any, by distance from the bar's centre, then clamps the corner to that screen. Both passes keep
 * the earliest of equal screens.
 */
#include "shell/window_place.h"

#include <algorithm>
#include <cstdint>

namespace hr {

namespace {

std::int64_t Overlap(const ScreenArea& a, const ScreenArea& b) {
  const std::int64_t w = std::int64_t{std::min(a.x + a.width, b.x + b.width)} - std::max(a.x, b.x);
  const std::int64_t h =
      std::int64_t{std::min(a.y + a.height, b.y + b.height)} - std::max(a.y, b.y);
  // Both lengths must be positive: areas apart on both axes give two negative lengths, whose
  // product would look like an overlap.
  return w > 0 && h > 0 ? w * h : 0;
}

// The squared distance from a point to the nearest point of an area.
std::int64_t Distance(std::int64_t x, std::int64_t y, const ScreenArea& area) {
  const std::int64_t dx = x - std::clamp<std::int64_t>(x, area.x, area.x + area.width);
  const std::int64_t dy = y - std::clamp<std::int64_t>(y, area.y, area.y + area.height);
  return dx * dx + dy * dy;
}

// `value` within [low, high]; `low` when the range is empty.
int Keep(int value, int low, int high) { return high < low ? low : std::clamp(value, low, high); }

}  // namespace

FrameCorner PlaceFrame(FrameCorner stored, int frameWidth, int titleHeight,
                       std::span<const ScreenArea> screens) {
  if (screens.empty()) return stored;
  frameWidth = std::max(frameWidth, 1);
  titleHeight = std::max(titleHeight, 1);
  const ScreenArea title{stored.x, stored.y, frameWidth, titleHeight};

  const ScreenArea* best = &screens[0];
  // Overlap never returns less than 0, so after the loop this is 0 exactly when no screen shares a
  // pixel with the bar.
  std::int64_t bestOverlap = -1;
  for (const ScreenArea& screen : screens) {
    const std::int64_t overlap = Overlap(title, screen);
    if (overlap > bestOverlap) {
      best = &screen;
      bestOverlap = overlap;
    }
  }
  if (bestOverlap == 0) {
    const std::int64_t cx = std::int64_t{title.x} + title.width / 2;
    const std::int64_t cy = std::int64_t{title.y} + title.height / 2;
    for (const ScreenArea& screen : screens) {
      if (Distance(cx, cy, screen) < Distance(cx, cy, *best)) best = &screen;
    }
  }

  const int visible = std::min(kTitleBarKeptVisible, frameWidth);
  // With a frame 800 wide on a screen spanning 0 to 1920, x may run from 0 - 800 + 48 = -752 to
  // 1920 - 48 = 1872.
  return FrameCorner{
      Keep(stored.x, best->x - frameWidth + visible, best->x + best->width - visible),
      Keep(stored.y, best->y, best->y + best->height - titleHeight),
  };
}

}  // namespace hr
