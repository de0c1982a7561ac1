// Reader and writer of the object-archive framing (see archive_format.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/byte_order.h"

namespace hr::archive {

// A stored class: its exact, case-sensitive name and its schema number.
struct ClassInfo {
  std::string_view name;
  std::uint16_t schema;
};

// Appends archive bytes to a string. Never fails; the caller writes the
// result out.
class ArchiveWriter {
 public:
  void Byte(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void Word(std::uint16_t v);
  void Dword(std::uint32_t v);
  void Int32(std::int32_t v) { Dword(static_cast<std::uint32_t>(v)); }
  // Texts longer than kMaxTextLength cannot be stored; the rest is cut.
  void Text(std::string_view text);

  // Writes the tag (with the class description the first time the class is
  // seen in the current table) and gives the object the next index.
  void ObjectTag(const ClassInfo& cls);
  // Forgets every class and object: the next object starts a fresh table.
  void ResetTable();
  // Forgets the bytes written so far, keeping the table and the memory.
  void ClearBytes() { out_.clear(); }
  // The index the next table entry would get.
  std::uint32_t NextIndex() const { return nextIndex_; }

  const std::string& Bytes() const { return out_; }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
  std::vector<std::pair<std::string_view, std::uint32_t>> classes_;
  std::uint32_t nextIndex_ = 1;
};

// Supplies bytes to a reader. Read returns the bytes read, 0 at the end and
// -1 on a read error: a reader must not take a failing disk for the end.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::ptrdiff_t Read(std::uint8_t* dst, std::size_t max) = 0;
};

// Reads from an open file descriptor (not owned) from its current offset.
class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd);
  std::ptrdiff_t Read(std::uint8_t* dst, std::size_t max) override;

 private:
  int fd_;
  long long offset_;
};

// Reads archive bytes. Every read returns false once the bytes run out, a
// value cannot be read whole or the source fails; the caller then stops,
// keeping what it read, and ReadFailed tells a failed read from the end.
class ArchiveReader {
 public:
  explicit ArchiveReader(ByteSource& source);
  explicit ArchiveReader(std::string_view bytes);

  // The small reads are inline: loading a long history spends most of its
  // time in them.
  bool Byte(std::uint8_t& v) {
    if (!Have(1)) return false;
    v = *pos_++;
    return true;
  }
  bool Word(std::uint16_t& v) {
    if (!Have(2)) return false;
    v = GetLittleEndian16(pos_);
    pos_ += 2;
    return true;
  }
  bool Dword(std::uint32_t& v) {
    if (!Have(4)) return false;
    v = GetLittleEndian32(pos_);
    pos_ += 4;
    return true;
  }
  bool Int32(std::int32_t& v) {
    std::uint32_t u;
    if (!Dword(u)) return false;
    v = static_cast<std::int32_t>(u);
    return true;
  }
  bool Text(std::string& text);
  // Reads n raw bytes.
  bool Raw(void* dst, std::size_t n);

  // Reads the tag in front of an object and returns its class from `known`,
  // or nullptr when reading must stop: the end of the bytes, a class that is
  // not known by exact name and schema, a reference to no class of the table,
  // or a back-reference. With `newClassStartsTable`, a class description
  // starts a fresh table (the database's write batches).
  const ClassInfo* ObjectTag(std::span<const ClassInfo> known, bool newClassStartsTable = false);
  // Whether the last ObjectTag returned nullptr for the tag 0, a null
  // reference: an object list may hold one for a missing element. It takes
  // no table index, so reading may go on.
  bool LastTagWasNull() const { return lastTagNull_; }

  // Whether reading stopped at a read error of the source, not at the end.
  bool ReadFailed() const { return failed_; }

  // Index the next table entry would get.
  std::uint32_t NextIndex() const {
    return nextIndex_ > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(nextIndex_);
  }

 private:
  bool Have(std::size_t need) {
    return static_cast<std::size_t>(end_ - pos_) >= need || Fill(need);
  }
  bool Fill(std::size_t need);

  ByteSource* source_ = nullptr;
  std::unique_ptr<std::uint8_t[]> buffer_;
  const std::uint8_t* pos_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  // The class entries of the table with their indices. Object entries are
  // only counted: nothing ever refers back to them, and a long run of
  // objects must not cost memory.
  std::vector<std::pair<std::uint64_t, const ClassInfo*>> classes_;
  std::uint64_t nextIndex_ = 1;
  bool lastTagNull_ = false;
  bool failed_ = false;
};

}  // namespace hr::archive
