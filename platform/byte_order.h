// Little-endian integers, written and read byte by byte, never by casting a
// buffer: the stored files and the channel's wire form both use them.
#pragma once

#include <cstdint>

namespace hr {

inline void PutLittleEndian16(unsigned char* out, std::uint16_t value) {
  out[0] = static_cast<unsigned char>(value);
  out[1] = static_cast<unsigned char>(value >> 8);
}

inline void PutLittleEndian32(unsigned char* out, std::uint32_t value) {
  out[0] = static_cast<unsigned char>(value);
  out[1] = static_cast<unsigned char>(value >> 8);
  out[2] = static_cast<unsigned char>(value >> 16);
  out[3] = static_cast<unsigned char>(value >> 24);
}

inline std::uint16_t GetLittleEndian16(const unsigned char* in) {
  return static_cast<std::uint16_t>(in[0] | in[1] << 8);
}

inline std::uint32_t GetLittleEndian32(const unsigned char* in) {
  return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
         static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

inline void PutLittleEndian64(unsigned char* out, std::uint64_t value) {
  PutLittleEndian32(out, static_cast<std::uint32_t>(value));
  PutLittleEndian32(out + 4, static_cast<std::uint32_t>(value >> 32));
}

inline std::uint64_t GetLittleEndian64(const unsigned char* in) {
  return static_cast<std::uint64_t>(GetLittleEndian32(in)) |
         static_cast<std::uint64_t>(GetLittleEndian32(in + 4)) << 32;
}

}  // namespace hr
