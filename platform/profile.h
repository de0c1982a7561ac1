// Private profile files (HRLOG.INI): sections in square brackets holding
// key=value lines. Sections and keys match without regard to letter case;
// a write creates the file, section and key as needed, replaces a value in
// place and keeps every other line in its order. Every call reads or writes
// the file itself; nothing is cached.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hr::platform {

class PrivateProfile {
 public:
  // Values come back cut to this many characters, as the platform's
  // 260-byte buffer gives them.
  static constexpr std::size_t kMaxValueLength = 259;

  explicit PrivateProfile(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }
  // False when the file is there but cannot be read: every read then gives
  // the default and every write is refused.
  bool Readable() const;

  // The stored value (cut), or none when the file, section or key is missing
  // or the file cannot be read.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  std::string ReadText(std::string_view section, std::string_view key,
                       std::string_view defaultValue) const;
  // Signed decimal; text without digits reads as 0. Saturates to 16 bits.
  int ReadInt(std::string_view section, std::string_view key, int defaultValue) const;

  // The file is replaced whole, so an interrupted write never loses it. A
  // file that is there but cannot be read (no read permission, an I/O
  // error, a FIFO or device in its place) is left as it is: false.
  bool WriteText(std::string_view section, std::string_view key, std::string_view value) const;
  bool WriteInt(std::string_view section, std::string_view key, int value) const;

 private:
  std::string path_;
};

}  // namespace hr::platform
