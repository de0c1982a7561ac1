/*
 * Feeds stored frame corners to PlaceFrame with a fixed two-screen layout and compares the corner
 * that comes back. The table covers corners kept as they are and corners moved at each edge, and a
 * last test passes no screens at all.
 */
#include "shell/window_place.h"

#include <gtest/gtest.h>

#include <vector>

namespace hr {
namespace {

// A 1024x768 screen with a 24-pixel panel at its top, and a second screen
// to its right, 1280x1024, placed lower.
const std::vector<ScreenArea> kScreens = {{0, 24, 1024, 744}, {1024, 100, 1280, 1024}};
constexpr int kWidth = 360;
constexpr int kTitle = 20;

TEST(WindowPlaceTest, TitleBarIsKeptOnAScreen) {
  // With width 360, the leftmost x kept is 48 - 360 = -312, which leaves 48 pixels in view. The
  // lowest y is 768 - 20 = 748, so the whole title bar fits. In the last row the second screen is
  // used: x becomes 712, whose right edge 1072 reaches 48 pixels into it.
  struct Case {
    const char* what;
    FrameCorner stored, placed;
  } cases[] = {
      {"inside the first screen", {300, 60}, {300, 60}},
      {"partly off the left edge", {-12, 40}, {-12, 40}},
      {"all but 48 pixels off the left edge", {48 - kWidth, 40}, {48 - kWidth, 40}},
      {"further off the left edge", {-1000, 40}, {48 - kWidth, 40}},
      {"the first start's corner, under the panel", {0, 0}, {0, 24}},
      {"title bar above the screen", {300, -60}, {300, 24}},
      {"title bar below the screen", {300, 760}, {300, 768 - kTitle}},
      {"beyond the right edge of both", {5000, 300}, {1024 + 1280 - 48, 300}},
      {"on the second screen", {1500, 900}, {1500, 900}},
      {"above the second screen, lower than the first", {1500, 50}, {1500, 100}},
      {"a screen that is gone, far below", {400, 3000}, {1024 - kWidth + 48, 1124 - kTitle}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FrameCorner placed = PlaceFrame(c.stored, kWidth, kTitle, kScreens);
    EXPECT_EQ(placed.x, c.placed.x);
    EXPECT_EQ(placed.y, c.placed.y);
  }
}

TEST(WindowPlaceTest, NoScreensKeepTheStoredCorner) {
  EXPECT_EQ(PlaceFrame({-5000, -5000}, kWidth, kTitle, {}), (FrameCorner{-5000, -5000}));
}

}  // namespace
}  // namespace hr
