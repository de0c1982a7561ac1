/*
 * Cuts at the first NUL, then blanks control bytes in the copy.
 */
#include "database/stored_text.h"

namespace hr {

std::string StoredText(std::string_view text) {
  std::string stored(text.substr(0, text.find('\0')));
  for (char& c : stored) {
    // Unsigned, as a signed 0xC3 would be negative and blanked.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  return stored;
}

}  // namespace hr
