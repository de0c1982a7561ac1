// Where a project's bars are on the screen, for a test that works the
// Sessions window with the mouse as a user does: the root window's
// picture is searched for the project's colour (its light form, as on the
// strip's white) and the smallest rectangle holding every such pixel is
// printed as "x y width height" in screen pixels.
//   bar_finder PROJECT
// Exits 1 when no pixel has the colour, 2 when the display cannot be read.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "projects/project_colours.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bar_finder PROJECT\n");
    return 2;
  }
  const hr::Rgb colour = hr::ProjectColour(hr::ProjectColourIndex(argv[1]), /*dark=*/false);
  const std::uint32_t wanted = (std::uint32_t{colour.red} << 16) |
                               (std::uint32_t{colour.green} << 8) | colour.blue;

  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "bar_finder: no X display\n");
    return 2;
  }
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  // Xvfb's 24-bit screen: four bytes a pixel, blue first.
  bool fourBytes = false;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
    if (it.data->depth == screen->root_depth) fourBytes = it.data->bits_per_pixel == 32;
  }
  if (screen->root_depth != 24 || !fourBytes) {
    std::fprintf(stderr, "bar_finder: the screen is not 24 bits deep in 32-bit pixels\n");
    return 2;
  }
  const int width = screen->width_in_pixels, height = screen->height_in_pixels;
  const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
      xcb_get_image_reply(connection,
                          xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                        width, height, ~0u),
                          nullptr),
      &std::free);
  if (!image ||
      xcb_get_image_data_length(image.get()) < static_cast<int>(4 * width * height)) {
    std::fprintf(stderr, "bar_finder: the screen could not be read\n");
    return 2;
  }
  const std::uint8_t* data = xcb_get_image_data(image.get());
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = data + 4 * (y * width + x);
      const std::uint32_t pixel = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
      if (pixel != wanted) continue;
      if (x < left) left = x;
      if (x > right) right = x;
      if (y < top) top = y;
      if (y > bottom) bottom = y;
    }
  }
  xcb_disconnect(connection);
  if (right < 0) return 1;
  std::printf("%d %d %d %d\n", left, top, right - left + 1, bottom - top + 1);
  return 0;
}
