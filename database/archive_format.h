// The object-archive framing shared by every stored file: the database, the
// deleted-data file and the project list with its rules.
//
// All integers are little-endian. A text is its length and its bytes, no
// terminator: lengths below 255 take one byte; longer ones are the byte 0xFF
// and a 16-bit length. Each object is preceded by a 16-bit tag: 0xFFFF and a
// class description (16-bit schema, 16-bit name length, name) for a class not
// yet in the table, or 0x8000 plus the table index of a class already there.
// Every class description and every object takes the next table index,
// starting at 1 (0 means "no object"). Tags below 0x8000 would refer back to
// an object already read; this system never writes them and readers stop.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hr::archive {

inline constexpr std::uint16_t kNewClassTag = 0xFFFF;
inline constexpr std::uint16_t kClassTagFlag = 0x8000;
// The highest index a table may hand out; a database batch therefore holds at
// most 32764 records (class at 1, records at 2 to 0x7FFD).
inline constexpr std::uint32_t kMaxIndex = 0x7FFD;

inline constexpr std::uint8_t kLongTextMark = 0xFF;
inline constexpr std::size_t kMaxTextLength = 0xFFFF;

}  // namespace hr::archive
