#include "projects/project_names.h"

#include <cstdint>

namespace hr {

namespace {

struct Character {
  char32_t code;
  std::size_t length;
};

// The character at the start of `text` (not empty).
Character NextCharacter(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  char32_t code = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    return {lead, 1};
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, smallest = 0x10000;
  } else {
    return {lead, 1};
  }
  if (text.size() < length) return {lead, 1};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {lead, 1};
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {lead, 1};
  return {code, length};
}

char32_t FoldCase(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;  // Latin-1 capitals but the multiplication sign
  if (c >= 0x100 && c <= 0x17F) {                  // Latin Extended-A: pairs of capital, small
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149) return c;
    if (c == 0x178) return 0xFF;
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddCapitals) return (c & 1) ? c + 1 : c;
    return (c & 1) ? c : c + 1;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

}  // namespace

int CompareProjectNames(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty()) {
    const Character ca = NextCharacter(a);
    const Character cb = NextCharacter(b);
    const char32_t fa = FoldCase(ca.code);
    const char32_t fb = FoldCase(cb.code);
    if (fa != fb) return fa < fb ? -1 : 1;
    a.remove_prefix(ca.length);
    b.remove_prefix(cb.length);
  }
  if (a.empty() == b.empty()) return 0;
  return a.empty() ? -1 : 1;
}

bool SameProjectName(std::string_view a, std::string_view b) {
  return CompareProjectNames(a, b) == 0;
}

bool BeginsWithProjectName(std::string_view name, std::string_view prefix) {
  while (!prefix.empty()) {
    if (name.empty()) return false;
    const Character cn = NextCharacter(name);
    const Character cp = NextCharacter(prefix);
    if (FoldCase(cn.code) != FoldCase(cp.code)) return false;
    name.remove_prefix(cn.length);
    prefix.remove_prefix(cp.length);
  }
  return true;
}

int FirstNameBeginningWith(std::span<const std::string> names, std::string_view prefix) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (BeginsWithProjectName(names[i], prefix)) return static_cast<int>(i);
  }
  return -1;
}

std::string_view FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t bytes = 0;
  for (; count > 0 && bytes < text.size(); --count) {
    bytes += NextCharacter(text.substr(bytes)).length;
  }
  return text.substr(0, bytes);
}

}  // namespace hr
