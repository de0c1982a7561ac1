/*
 * Builds stored bytes by concatenation: Word puts the low byte first, and the wider numbers,
 * lengths, tags and records are made from it. A batch starts with Punch, which writes the class
 * description, and goes on with NextRecord, which only refers back to it, so the order matters.
 */
#include "support/archive_bytes.h"

namespace hr::test {

std::string Word(std::uint16_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

std::string Dword(std::uint32_t v) {
  return Word(static_cast<std::uint16_t>(v & 0xFFFF)) + Word(static_cast<std::uint16_t>(v >> 16));
}

std::string Text(std::string_view text) {
  // A text of 254 bytes gets the single byte FE; one of 255 gets FF FF 00. The long form holds 16
  // bits, so a text must stay below 65536 bytes.
  std::string length = text.size() < 255 ? std::string(1, static_cast<char>(text.size()))
                                         : "\xFF" + Word(static_cast<std::uint16_t>(text.size()));
  return length + std::string(text);
}

std::string NewClass(std::string_view name, std::uint16_t schema) {
  return Word(0xFFFF) + Word(schema) + Word(static_cast<std::uint16_t>(name.size())) +
         std::string(name);
}

std::string ClassRef(std::uint16_t index) {
  // The high bit marks a reference: index 1 becomes 0x8001, stored as 01 80.
  return Word(static_cast<std::uint16_t>(0x8000 | index));
}

std::string DbHeader(std::uint8_t punchedIn, std::uint8_t version) {
  return std::string{static_cast<char>(version), static_cast<char>(punchedIn)} +
         std::string(6, '\0');
}

std::string BatchStart() { return NewClass("TimeDBObject"); }

std::string RecordBody(std::string_view project, std::int32_t time, std::uint8_t kind,
                       std::string_view comment, bool withComment) {
  // A negative time keeps its two's complement bits, so -1 is stored as FF FF FF FF.
  std::string body =
      Text(project) + Dword(static_cast<std::uint32_t>(time)) + static_cast<char>(kind);
  if (withComment) body += Text(comment);
  return body;
}

std::string Punch(std::string_view project, std::int32_t time, std::uint8_t kind,
                  std::string_view comment) {
  return BatchStart() + RecordBody(project, time, kind, comment);
}

std::string NextRecord(std::string_view project, std::int32_t time, std::uint8_t kind,
                       std::string_view comment) {
  return ClassRef(1) + RecordBody(project, time, kind, comment);
}

}  // namespace hr::test
