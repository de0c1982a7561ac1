/*
 * Converts between UTF-8 and Windows-1252 and picks which bytes a text is stored as. IsValidUtf8
 * is the switch for both directions: TextAsUtf8 decodes only what fails it, and
 * Windows1252Spelling gives back only bytes that fail it, so that reading them again yields the
 * same text. StoredSpelling builds on this to match a UTF-8 text with a name kept in the older
 * bytes.
 */
#include "platform/stored_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace hr {

namespace {

// The code points of Windows-1252's bytes 0x80 to 0x9F.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes at most three bytes, so `c` must not exceed 0xFFFF; the largest value in kHighControls is
// 0x2122. For example, U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The Windows-1252 byte of a code point; none when the code has none.
std::optional<unsigned char> Windows1252Byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  // Other codes from U+0080 to U+009F get no byte unless the table lists them, since their numbers
  // stand for different characters there.
  const auto* found = std::find(std::begin(kHighControls), std::end(kHighControls), c);
  if (found == std::end(kHighControls)) return std::nullopt;
  return static_cast<unsigned char>(0x80 + (found - std::begin(kHighControls)));
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Mostly ASCII: eight bytes at a time while no high bit is set.
    std::uint64_t eight;
    // The copy avoids an unaligned read, and the mask is the same in every byte, so byte order
    // does not matter. Steps cover whole characters, so `i` is at the start of one each time
    // round.
    if (i + sizeof eight <= text.size()) {
      std::memcpy(&eight, text.data() + i, sizeof eight);
      if ((eight & 0x8080808080808080ULL) == 0) {
        i += sizeof eight;
        continue;
      }
    }
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    // These limits narrow the second byte only. They shut out overlong forms (E0 80 80),
    // surrogates (ED A0 80) and codes above U+10FFFF (F4 90 80 80), which the lead byte alone
    // cannot reveal.
    unsigned char low = 0x80, high = 0xBF;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

// The choice is made for the text as a whole: one invalid byte makes every byte decode singly, so
// C3 A9 FF becomes three characters, not two.
std::string TextAsUtf8(std::string_view stored) {
  if (IsValidUtf8(stored)) return std::string(stored);
  std::string out;
  out.reserve(stored.size() * 2);
  for (char ch : stored) {
    const auto b = static_cast<unsigned char>(ch);
    AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t{b});
  }
  return out;
}

std::optional<std::string> Windows1252Spelling(std::string_view text) {
  if (!IsValidUtf8(text)) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload: for C3 A9, C3 & 1F is 3, and 3 << 6 | 29 gives E9.
    // The validity check above is what lets the inner loop read on without a bounds test.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    const std::optional<unsigned char> byte = Windows1252Byte(c);
    if (!byte) return std::nullopt;
    bytes += static_cast<char>(*byte);
    i += length;
  }
  // Bytes that are valid UTF-8 would be read as such, not as this text.
  if (IsValidUtf8(bytes)) return std::nullopt;
  return bytes;
}

std::string StoredSpelling(std::string_view text, std::span<const std::string> known) {
  if (std::find(known.begin(), known.end(), text) != known.end()) return std::string(text);
  const std::optional<std::string> old = Windows1252Spelling(text);
  if (old && std::find(known.begin(), known.end(), *old) != known.end()) return *old;
  return std::string(text);
}

}  // namespace hr
