// Stored bytes built by hand, piece by piece, for the tests of every stored
// file: written from the format, not from the program's writer, so that a
// fault of the writer shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hr::test {

std::string Word(std::uint16_t v);
std::string Dword(std::uint32_t v);
// A text: one length byte, or 0xFF and a 16-bit length from 255 on.
std::string Text(std::string_view text);
// The tag 0xFFFF and the class description.
std::string NewClass(std::string_view name, std::uint16_t schema = 0);
// The tag of a class already in the table at `index`.
std::string ClassRef(std::uint16_t index);

// A database header.
std::string DbHeader(std::uint8_t punchedIn = 0, std::uint8_t version = 0x12);
// The class description that opens every batch of a database.
std::string BatchStart();
// A record body; without comment as in version 0x10 files.
std::string RecordBody(std::string_view project, std::int32_t time, std::uint8_t kind,
                       std::string_view comment = "", bool withComment = true);
// A batch of one record, as a punch appends it.
std::string Punch(std::string_view project, std::int32_t time, std::uint8_t kind,
                  std::string_view comment = "");
// A further record of the same batch (tag 0x8001).
std::string NextRecord(std::string_view project, std::int32_t time, std::uint8_t kind,
                       std::string_view comment = "");

}  // namespace hr::test
