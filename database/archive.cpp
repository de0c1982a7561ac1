/*
 * Turns values, texts and object tags into little-endian archive bytes and back. The writer
 * appends to a string; the reader takes bytes straight from memory or through a buffer refilled
 * from a ByteSource. Both sides keep a table of classes in which each class description and each
 * object takes one index, and they must count alike, or a later tag would name the wrong class.
 * Reads must follow the order of the writes, since apart from object tags the bytes carry no
 * types.
 */
#include "database/archive.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "database/archive_format.h"
#include "platform/file_util.h"

namespace hr::archive {

namespace {
// Also the most that one Fill can provide, so Raw asks for no more than this at a time from a
// source.
constexpr std::size_t kBufferSize = 64 * 1024;
}

void ArchiveWriter::Word(std::uint16_t v) {
  unsigned char bytes[2];
  PutLittleEndian16(bytes, v);
  out_.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void ArchiveWriter::Dword(std::uint32_t v) {
  unsigned char bytes[4];
  PutLittleEndian32(bytes, v);
  out_.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void ArchiveWriter::Text(std::string_view text) {
  text = text.substr(0, std::min(text.size(), kMaxTextLength));
  // A length equal to the mark needs the long form too, because the reader takes that byte as the
  // sign that a 16-bit length follows.
  if (text.size() < kLongTextMark) {
    Byte(static_cast<std::uint8_t>(text.size()));
  } else {
    Byte(kLongTextMark);
    Word(static_cast<std::uint16_t>(text.size()));
  }
  out_.append(text);
}

// In a fresh table the first object of a class writes the description, giving the class index 1
// and the object 2. A second object of that class writes only the flag with 1 and takes index 3.
void ArchiveWriter::ObjectTag(const ClassInfo& cls) {
  auto it = std::find_if(classes_.begin(), classes_.end(),
                         [&](const auto& entry) { return entry.first == cls.name; });
  if (it != classes_.end()) {
    Word(static_cast<std::uint16_t>(kClassTagFlag | it->second));
  } else {
    Word(kNewClassTag);
    Word(cls.schema);
    Word(static_cast<std::uint16_t>(cls.name.size()));
    out_.append(cls.name);
    // The table holds a view of the name, not a copy, so its characters must outlive the table.
    classes_.emplace_back(cls.name, nextIndex_++);
  }
  ++nextIndex_;
}

void ArchiveWriter::ResetTable() {
  classes_.clear();
  // Indices start at 1 because the reader takes tag 0 as a null reference.
  nextIndex_ = 1;
}

FdSource::FdSource(int fd) : fd_(fd), offset_(::lseek(fd, 0, SEEK_CUR)) {
  // A descriptor that cannot seek reports -1; counting then starts at 0.
  if (offset_ < 0) offset_ = 0;
}

std::ptrdiff_t FdSource::Read(std::uint8_t* dst, std::size_t max) {
  const ssize_t n = file::ReadSome(fd_, dst, max, static_cast<off_t>(offset_));
  if (n > 0) offset_ += n;
  return n;
}

ArchiveReader::ArchiveReader(ByteSource& source)
    : source_(&source), buffer_(new std::uint8_t[kBufferSize]) {
  // An empty window makes the first read call Fill.
  pos_ = end_ = buffer_.get();
}

// The bytes are not copied and must outlive the reader.
ArchiveReader::ArchiveReader(std::string_view bytes)
    : pos_(reinterpret_cast<const std::uint8_t*>(bytes.data())), end_(pos_ + bytes.size()) {}

bool ArchiveReader::Fill(std::size_t need) {
  std::size_t have = static_cast<std::size_t>(end_ - pos_);
  if (have >= need) return true;
  if (!source_) return false;
  std::uint8_t* base = buffer_.get();
  // A value may straddle two reads: with 1 byte left and 4 needed, that byte moves to the front
  // and the source fills in behind it. The ranges can overlap, hence memmove.
  std::memmove(base, pos_, have);
  pos_ = base;
  end_ = base + have;
  while (static_cast<std::size_t>(end_ - pos_) < need) {
    const std::ptrdiff_t n = source_->Read(base + (end_ - base), kBufferSize - (end_ - base));
    if (n < 0) failed_ = true;
    if (n <= 0) return false;
    end_ += n;
  }
  return true;
}

// On failure dst may already hold the first pieces.
bool ArchiveReader::Raw(void* dst, std::size_t n) {
  auto* out = static_cast<std::uint8_t*>(dst);
  while (n > 0) {
    // Large texts may exceed the buffer, so copy in pieces.
    std::size_t chunk = std::min(n, source_ ? kBufferSize : n);
    if (!Fill(chunk)) return false;
    std::memcpy(out, pos_, chunk);
    pos_ += chunk;
    out += chunk;
    n -= chunk;
  }
  return true;
}

bool ArchiveReader::Text(std::string& text) {
  std::uint8_t shortLength;
  if (!Byte(shortLength)) return false;
  std::size_t length = shortLength;
  if (shortLength == kLongTextMark) {
    std::uint16_t longLength;
    if (!Word(longLength)) return false;
    length = longLength;
  }
  // A text already in the window is copied in one go; otherwise Raw gathers it across refills.
  if (static_cast<std::size_t>(end_ - pos_) >= length) {
    text.assign(reinterpret_cast<const char*>(pos_), length);
    pos_ += length;
    return true;
  }
  text.resize(length);
  return Raw(text.data(), length);
}

const ClassInfo* ArchiveReader::ObjectTag(std::span<const ClassInfo> known,
                                          bool newClassStartsTable) {
  lastTagNull_ = false;
  std::uint16_t tag;
  if (!Word(tag)) return nullptr;
  const ClassInfo* cls = nullptr;
  if (tag == kNewClassTag) {
    std::uint16_t schema, nameLength;
    if (!Word(schema) || !Word(nameLength)) return nullptr;
    std::string name(nameLength, '\0');
    if (!Raw(name.data(), nameLength)) return nullptr;
    for (const ClassInfo& k : known) {
      if (k.name == name && k.schema == schema) cls = &k;
    }
    if (!cls) return nullptr;
    if (newClassStartsTable) {
      classes_.clear();
      nextIndex_ = 1;
    }
    // Keeps a pointer into `known`, so that array must live as long as the table.
    classes_.emplace_back(nextIndex_++, cls);
  } else if (tag & kClassTagFlag) {
    const std::uint64_t index = tag & ~kClassTagFlag;
    auto it = std::find_if(classes_.begin(), classes_.end(),
                           [&](const auto& entry) { return entry.first == index; });
    if (it == classes_.end()) return nullptr;
    cls = it->second;
  } else {
    lastTagNull_ = tag == 0;
    return nullptr;
  }
  // Counts the object itself, as the writer does.
  ++nextIndex_;
  return cls;
}

}  // namespace hr::archive
