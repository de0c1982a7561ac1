// Window titles as the hook hands them on: valid UTF-8, at most
// HRHOOK_MAX_TITLE_CHARS characters, ending at the first NUL. A title is
// another program's data; it is only ever copied.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hr::hook {

// Bytes that claim to be UTF-8; an invalid byte becomes U+FFFD.
std::string TitleFromUtf8(std::string_view bytes);
// ISO 8859-1 bytes, the encoding of an X property of type STRING.
std::string TitleFromLatin1(std::string_view bytes);

}  // namespace hr::hook
