// The window-title decoding over any bytes, as UTF-8 and as Latin-1: the
// title is valid UTF-8 without NUL and within the length limit, and every
// input byte up to the first NUL (or the limit) is accounted for: copied
// as part of a well-formed character, or, alone and ill-formed, shown as
// U+FFFD.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hook/hrhook.h"
#include "hook/title_text.h"

namespace {

// The length of the well-formed UTF-8 character at the start of `s`, or 0.
std::size_t WellFormed(std::string_view s) {
  if (s.empty()) return 0;
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  std::size_t len;
  std::uint32_t cp;
  if (b(0) < 0x80) return 1;
  if (b(0) >= 0xC2 && b(0) <= 0xDF) {
    len = 2;
    cp = b(0) & 0x1F;
  } else if (b(0) >= 0xE0 && b(0) <= 0xEF) {
    len = 3;
    cp = b(0) & 0x0F;
  } else if (b(0) >= 0xF0 && b(0) <= 0xF4) {
    len = 4;
    cp = b(0) & 0x07;
  } else {
    return 0;
  }
  if (s.size() < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (b(i) & 0x3F);
  }
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  return len;
}

// The title is valid UTF-8, holds no NUL and at most the limit of
// characters; gives the number of characters.
std::size_t CheckTitle(std::string_view title) {
  std::size_t chars = 0;
  while (!title.empty()) {
    const std::size_t len = WellFormed(title);
    if (len == 0 || title[0] == '\0') std::abort();
    title.remove_prefix(len);
    ++chars;
  }
  if (chars > HRHOOK_MAX_TITLE_CHARS) std::abort();
  return chars;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

void CheckUtf8(std::string_view in) {
  const std::string title = hr::hook::TitleFromUtf8(in);
  const std::size_t chars = CheckTitle(title);
  std::string_view out = title;
  while (!out.empty()) {
    const std::size_t len = WellFormed(out);
    const std::size_t inLen = WellFormed(in);
    if (inLen > 0 && in.substr(0, inLen) == out.substr(0, len)) {
      in.remove_prefix(inLen);  // a character copied
    } else if (inLen == 0 && !in.empty() && out.substr(0, len) == kReplacement) {
      in.remove_prefix(1);  // one ill-formed byte
    } else {
      std::abort();
    }
    out.remove_prefix(len);
  }
  // Reading stopped at the end, at a NUL or at the limit only.
  if (!in.empty() && in[0] != '\0' && chars != HRHOOK_MAX_TITLE_CHARS) std::abort();
}

void CheckLatin1(std::string_view in) {
  const std::string title = hr::hook::TitleFromLatin1(in);
  const std::size_t chars = CheckTitle(title);
  if (chars > in.size()) std::abort();
  std::string_view out = title;
  for (std::size_t i = 0; i < chars; ++i) {
    const auto byte = static_cast<unsigned char>(in[i]);
    const std::size_t len = byte < 0x80 ? 1 : 2;
    const std::uint32_t cp =
        len == 1 ? byte
                 : (static_cast<unsigned char>(out[0]) & 0x1F) << 6 |
                       (static_cast<unsigned char>(out[1]) & 0x3F);
    if (cp != byte) std::abort();
    out.remove_prefix(len);
  }
  if (chars < in.size() && in[chars] != '\0' && chars != HRHOOK_MAX_TITLE_CHARS) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckUtf8(bytes);
  CheckLatin1(bytes);
  return 0;
}
