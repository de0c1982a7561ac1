/*
 * Measures the contrast of each palette colour against its light or dark background, and checks
 * that a name maps to a repeatable palette index.
 */
#include "projects/project_colours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace hr {
namespace {

double Luminance(Rgb c) {
  const auto channel = [](std::uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
}

// The lighter colour is always the numerator, so argument order does not matter: equal colours
// give 1, black and white 1.05 / 0.05 = 21.
double Contrast(Rgb a, Rgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ProjectColoursTest, LegibleOnBothBackgroundsAndDistinct) {
  // Shared by both variants, so a colour may repeat neither within one background's palette nor
  // across the two.
  std::set<std::string> seen;
  for (std::size_t i = 0; i < kProjectColourCount; ++i) {
    EXPECT_GE(Contrast(ProjectColour(i, false), kLightBackground), 3.0) << i;
    EXPECT_GE(Contrast(ProjectColour(i, true), kDarkBackground), 3.0) << i;
    EXPECT_TRUE(seen.insert(HexColour(ProjectColour(i, false))).second) << i;
    EXPECT_TRUE(seen.insert(HexColour(ProjectColour(i, true))).second) << i;
  }
}

TEST(ProjectColoursTest, StablePerName) {
  // Fixed values: a name keeps its colour across releases.
  EXPECT_EQ(ProjectColourIndex(""), 2166136261u % kProjectColourCount);
  EXPECT_EQ(ProjectColourIndex("Acme/Website"), ProjectColourIndex(std::string("Acme/Website")));
  EXPECT_EQ(HexColour({0x1f, 0x6f, 0xb4}), "#1f6fb4");
  std::set<std::size_t> used;
  for (const char* name : {"Acme", "Acme/Website", "Acme/Support", "Internal/Meetings", "Solo",
                           "Design", "Support", "Holiday"}) {
    used.insert(ProjectColourIndex(name));
  }
  // Names may collide on an index; these eight must only spread over at least five.
  EXPECT_GE(used.size(), 5u);
}

}  // namespace
}  // namespace hr
