// One punch record and the database header.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace hr {

enum PunchKind : std::int16_t { kPunchOut = 0, kPunchIn = 1 };

struct TimeDBObject {
  std::string project;
  std::int32_t time = 0;  // seconds since 1970-01-01 00:00:00 UTC
  std::int16_t kind = kPunchOut;
  std::string comment;

  // Every non-zero kind counts as a punch in.
  bool IsPunchIn() const { return kind != 0; }
};

inline constexpr std::uint8_t kCurrentVersion = 0x12;
inline constexpr std::uint8_t kVersionWithoutComments = 0x10;
inline constexpr std::size_t kHeaderSize = 8;

// The first 8 bytes of a database file.
struct DatabaseHeader {
  std::uint8_t version = kCurrentVersion;
  std::uint8_t punchedInByte = 0;  // only the value 1 means punched in
  std::array<std::uint8_t, 6> reserved{};

  static DatabaseHeader Fresh() { return {}; }
  std::array<std::uint8_t, kHeaderSize> Bytes() const;
  static DatabaseHeader FromBytes(const std::uint8_t* bytes);
};

}  // namespace hr
