// The colour of a project wherever one is drawn (the HTML report's charts,
// and any window that draws sessions): picked from a fixed palette by the
// name's bytes, so
// a name keeps its colour from run to run and machine to machine. Each
// colour has a form for a light and one for a dark background, each at
// least 3:1 against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hr {

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
};

inline constexpr std::size_t kProjectColourCount = 12;

// The palette place of a name.
std::size_t ProjectColourIndex(std::string_view name);
Rgb ProjectColour(std::size_t index, bool dark);
// "#1f6fb4".
std::string HexColour(Rgb colour);

// The backgrounds the palette is made for.
inline constexpr Rgb kLightBackground{255, 255, 255};
inline constexpr Rgb kDarkBackground{0x12, 0x12, 0x12};

}  // namespace hr
