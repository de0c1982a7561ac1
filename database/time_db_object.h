// One punch record and the database header.
//
// On disk a database is the 8-byte header (version 0x12, the punched-in
// byte, six zero bytes) and then the record area up to the end of the file,
// with no count and no end mark. The area is a run of write batches in the
// object-archive framing (archive_format.h): each batch opens with the tag
// 0xFFFF and the class description (schema 0, name length 12,
// "TimeDBObject"), its first record follows, and every further record of the
// batch has the tag 0x8001. A record is the project text, a signed 32-bit
// time, a kind byte (non-zero: punch in) and the comment text; version 0x10
// files have no comment.
//
// Why so: the framing is what the older program wrote and still reads, so
// both keep sharing files. A punch appends one batch of one record and
// rewrites nothing, so punching costs the same however long the history.
// The header byte makes "punched in?" cheap, but the record is written
// first and the last record decides: a writer killed between the two leaves
// a stale hint, not a lost punch. Every batch repeats the class
// description, so after a damaged place (a cut record, a bad sector) a
// reader finds the next batch start by its bytes and loses only the damaged
// batch; a record must not run through a batch start, except wholly inside
// a text. Writers take an exclusive flock, readers a shared one, and a
// writer first makes sure the area ends at a record boundary, so nothing is
// ever appended behind bytes no reader can get past.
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

// The stored class of a record.
inline constexpr char kRecordClassName[] = "TimeDBObject";
inline constexpr std::uint16_t kRecordSchema = 0;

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
