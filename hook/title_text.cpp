/*
 * Turns the raw bytes of a window title into well-formed UTF-8 of bounded length. Both entry
 * points walk the input from the front, stop at a NUL or after 126 characters, and append each
 * code point through one shared encoder. Input that claims to be UTF-8 is decoded and checked
 * first, so malformed bytes do not reach the output.
 */
#include "hook/title_text.h"

#include <cstdint>

#include "hook/hrhook.h"

namespace hr::hook {

namespace {

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The length of the well-formed sequence at the start of `s` and its code
// point, or 0 when it is not one (overlong, surrogate, past U+10FFFF, cut).
std::size_t DecodeOne(std::string_view s, std::uint32_t& cp) {
  // Reads s[0] unchecked, so the caller must pass at least one byte.
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t len;
  std::uint32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    min = 0x80;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    min = 0x800;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    min = 0x10000;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (s.size() < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // `min` catches overlong forms: C0 AF decodes to 0x2F, below 0x80, and is refused.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::string TitleFromUtf8(std::string_view bytes) {
  std::string out;
  std::size_t chars = 0;
  while (!bytes.empty() && bytes[0] != '\0' && chars < HRHOOK_MAX_TITLE_CHARS) {
    std::uint32_t cp;
    std::size_t len = DecodeOne(bytes, cp);
    if (len == 0) {
      // Only one byte is skipped, so a cut E2 82 at the end becomes two U+FFFD, each counted as a
      // character.
      cp = 0xFFFD;
      len = 1;
    }
    AppendUtf8(out, cp);
    bytes.remove_prefix(len);
    ++chars;
  }
  return out;
}

std::string TitleFromLatin1(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < HRHOOK_MAX_TITLE_CHARS; ++i) {
    if (bytes[i] == '\0') break;
    // A Latin-1 byte is its own code point: E9 becomes C3 A9. Without the unsigned cast it could
    // turn negative and widen to a huge value.
    AppendUtf8(out, static_cast<unsigned char>(bytes[i]));
  }
  return out;
}

}  // namespace hr::hook
