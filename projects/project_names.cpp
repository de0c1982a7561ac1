#include "projects/project_names.h"

#include <wchar.h>
#include <wctype.h>

#include <cstdint>

#include "platform/stored_text.h"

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

// The stored name as the user reads it, in wide characters (UTF-32 here),
// every letter made small by `fold`.
std::wstring FoldedName(std::string_view name, locale_t fold) {
  const std::string text = TextAsUtf8(name);
  std::wstring wide;
  wide.reserve(text.size());
  for (std::string_view rest = text; !rest.empty();) {
    const Character c = NextCharacter(rest);
    wide += fold ? static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c.code), fold))
                 : static_cast<wchar_t>(FoldCase(c.code));
    rest.remove_prefix(c.length);
  }
  return wide;
}

// The user's collation, read once: the C library's locale of LC_COLLATE
// (LC_ALL, LC_COLLATE, LANG), the C locale when that one is not installed.
const ProjectNameOrder& UserOrder() {
  static const ProjectNameOrder order("");
  return order;
}

}  // namespace

ProjectNameOrder::ProjectNameOrder(const char* localeName) {
  collation_ = newlocale(LC_COLLATE_MASK, localeName, locale_t{});
  if (!collation_) collation_ = newlocale(LC_COLLATE_MASK, "C", locale_t{});
  // The case mapping of Unicode whatever the user's character set.
  fold_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
}

ProjectNameOrder::~ProjectNameOrder() {
  if (collation_) freelocale(collation_);
  if (fold_) freelocale(fold_);
}

int ProjectNameOrder::Compare(std::string_view a, std::string_view b) const {
  const std::wstring fa = FoldedName(a, fold_);
  const std::wstring fb = FoldedName(b, fold_);
  if (fa == fb) return 0;
  const int order = collation_ ? wcscoll_l(fa.c_str(), fb.c_str(), collation_) : 0;
  if (order != 0) return order < 0 ? -1 : 1;
  // Names the collation ties (or cuts at a NUL) still get one fixed order.
  return fa < fb ? -1 : 1;
}

bool ProjectNameOrder::Same(std::string_view a, std::string_view b) const {
  return FoldedName(a, fold_) == FoldedName(b, fold_);
}

int CompareProjectNames(std::string_view a, std::string_view b) {
  return UserOrder().Compare(a, b);
}

bool SameProjectName(std::string_view a, std::string_view b) { return UserOrder().Same(a, b); }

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
