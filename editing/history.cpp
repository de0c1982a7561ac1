/*
 * Maps a database file into memory, walks its bytes into records and pairs those into sessions,
 * keeping offsets and times and cutting texts out of the mapping on request. Read does this in a
 * fixed order: map, parse, compare with RecordReader, pair. The lookups below it work on what Read
 * left, so they need a Read that returned true. The string views they hand out point into the
 * mapping and die with the next Read or the destructor.
 */
#include "editing/history.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "database/archive_format.h"
#include "database/record_reader.h"
#include "platform/byte_order.h"
#include "platform/file_util.h"
#include "platform/stored_text.h"

namespace hr::editing {

namespace {

// The text at `at` of `bytes`; false past the end.
bool TextAt(std::string_view bytes, std::size_t& at, std::string_view& text) {
  // A text is one length byte and its bytes, or kLongTextMark, a 16-bit length and its bytes. With
  // length byte 5 at offset 10 the text is bytes 11 to 15 and `at` becomes 16; after a mark at 10
  // the text begins at 13. `at` moves only on success.
  if (at >= bytes.size()) return false;
  std::size_t length = static_cast<std::uint8_t>(bytes[at]);
  std::size_t from = at + 1;
  if (length == archive::kLongTextMark) {
    if (at + 3 > bytes.size()) return false;
    length = GetLittleEndian16(reinterpret_cast<const std::uint8_t*>(bytes.data() + at + 1));
    from = at + 3;
  }
  if (from + length > bytes.size()) return false;
  text = bytes.substr(from, length);
  at = from + length;
  return true;
}

struct Parsed {
  std::int32_t time = 0;
  std::int16_t kind = 0;
  bool batchStart = false;
  std::string_view project, comment;
};

// Skips the tag, or the longer batch start, then takes project, four bytes of time, one of kind,
// and comment. A batch start may carry `at` past the end, which TextAt refuses. On false `at` may
// have moved already and `r` may be partly filled.
bool ViewAt(std::string_view bytes, std::size_t& at, Parsed& r) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (at + 2 > bytes.size()) return false;
  const std::uint16_t tag = GetLittleEndian16(b + at);
  r.batchStart = tag == archive::kNewClassTag;
  at += r.batchStart ? record_bytes::kBatchStartSize : 2;
  if (!TextAt(bytes, at, r.project) || at + 5 > bytes.size()) return false;
  r.time = static_cast<std::int32_t>(GetLittleEndian32(b + at));
  r.kind = b[at + 4];
  at += 5;
  return TextAt(bytes, at, r.comment);
}

// Version byte first, the rest zero. It has static storage, so bytes_ can view it with nothing
// mapped.
constexpr char kFreshHeader[kHeaderSize] = {static_cast<char>(kCurrentVersion)};

}  // namespace

bool ReadsAs(std::string_view stored, std::string_view text) {
  return stored == text || (!IsValidUtf8(stored) && TextAsUtf8(stored) == text);
}

bool DecodeRecord(std::string_view bytes, std::size_t& at, bool& batchStart, TimeDBObject& record) {
  Parsed r;
  if (!ViewAt(bytes, at, r)) return false;
  batchStart = r.batchStart;
  record = {std::string(r.project), r.time, r.kind, std::string(r.comment)};
  return true;
}

History::~History() { Unmap(); }

// Clears bytes_ too, since it would otherwise point into memory given back. A second call, or one
// after an empty file, finds map_ null and unmaps nothing.
void History::Unmap() {
  if (map_) ::munmap(map_, mapLength_);
  map_ = nullptr;
  mapLength_ = 0;
  bytes_ = {};
}

bool History::Read(int fd, std::string& error) {
  Unmap();
  records_.clear();
  sessions_.clear();
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    error = "cannot be read";
    return false;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size > 0 && size < kHeaderSize) {
    error = "has no whole header; run 'hrdb repair' on it first";
    return false;
  }
  // mmap refuses a length of 0, so the built-in header stands in. End() then gives kHeaderSize
  // although the file has no bytes.
  if (size == 0) {
    // An empty file takes a header with the first edit.
    bytes_ = std::string_view(kFreshHeader, kHeaderSize);
    return true;
  }
  // Mapped, not copied: the file is locked, and only renames replace it.
  map_ = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  // MAP_FAILED is not null; left in map_, it would be passed to munmap later.
  if (map_ == MAP_FAILED) {
    map_ = nullptr;
    error = "cannot be read";
    return false;
  }
  mapLength_ = size;
  bytes_ = std::string_view(static_cast<const char*>(map_), size);
  if (Header().version != kCurrentVersion) {
    error = "is in an older format; open it once in Chronotallyware, or run 'hrdb repair', first";
    return false;
  }
  // The records as the bytes give them; the reader, which decides what a
  // record is, must then find the same ones.
  records_.reserve(size / 20);
  std::size_t at = kHeaderSize;
  bool inBatch = false;
  while (at < size) {
    Parsed r;
    const std::size_t from = at;
    // The first record must open a batch; a plain tag before any batch start ends the walk.
    if (!ViewAt(bytes_, at, r) || (!r.batchStart && !inBatch)) break;
    inBatch = true;
    records_.push_back({static_cast<off_t>(from), static_cast<std::uint32_t>(at - from), r.time,
                        r.kind, r.batchStart});
  }
  std::size_t seen = 0;
  bool agrees = true;
  RecordReader reader(fd, true);
  // Testing `seen` first keeps the index in range when the reader finds more records than the
  // walk. Kinds are compared as bytes because ViewAt widens without a sign: a stored 0xFF is 255
  // here.
  const RecordReader::Step end = reader.ForEachView([&](const RecordView& view) {
    agrees = agrees && seen < records_.size() && records_[seen].time == view.time &&
             static_cast<std::uint8_t>(records_[seen].kind) == static_cast<std::uint8_t>(view.kind);
    ++seen;
  });
  if (end == RecordReader::Step::kReadError) {
    error = "cannot be read";
    return false;
  }
  if (!agrees || seen != records_.size() || reader.SkippedBytes() > 0 || at != size) {
    error = "has damaged places; run 'hrdb check' and 'hrdb repair' on it first";
    return false;
  }
  const auto recordAt = [&](std::size_t i) -> const StoredRecord& { return records_[i]; };
  sessions_.reserve(records_.size() / 2 + 1);
  // For in 100, in 200, out 300 the first record begins no session, and the second gives 200 to
  // 300 with `in` = 1. The inner ++i consumes the out.
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (!BeginsSession(i, records_.size(), recordAt)) continue;
    StoredSession s{records_[i].time, std::nullopt, i};
    if (i + 1 < records_.size()) s.end = records_[++i].time;
    sessions_.push_back(s);
  }
  return true;
}

DatabaseHeader History::Header() const {
  return DatabaseHeader::FromBytes(reinterpret_cast<const std::uint8_t*>(bytes_.data()));
}

// Parses the record again from its offset. The result of ViewAt can be ignored because Read parsed
// the same bytes; `record` must be below Records().size().
std::string_view History::Project(std::size_t record) const {
  Parsed r;
  std::size_t at = static_cast<std::size_t>(records_[record].start);
  ViewAt(bytes_, at, r);
  return r.project;
}

std::string_view History::Comment(std::size_t record) const {
  Parsed r;
  std::size_t at = static_cast<std::size_t>(records_[record].start);
  ViewAt(bytes_, at, r);
  return r.comment;
}

Session History::SessionAt(std::size_t k) const {
  const StoredSession& s = sessions_[k];
  return {s.start, s.end, std::string(Project(s.in)), std::string(Comment(s.in))};
}

// One record with the UTF-8 spelling decides at once; the old spelling wins only after the whole
// scan found no such record.
std::string History::Spelling(const std::string& text) const {
  const std::optional<std::string> old = Windows1252Spelling(text);
  if (!old) return text;
  bool oldSeen = false;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const std::string_view p = Project(i);
    if (p == text) return text;
    oldSeen = oldSeen || p == *old;
  }
  return oldSeen ? *old : text;
}

bool History::HasProject(std::string_view text) const {
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (ReadsAs(Project(i), text)) return true;
  }
  return false;
}

// Scans every session, as file order need not be time order.
std::vector<std::size_t> History::StartingWithin(std::int32_t from, std::int32_t to) const {
  std::vector<std::size_t> found;
  for (std::size_t k = 0; k < sessions_.size(); ++k) {
    if (sessions_[k].start >= from && sessions_[k].start < to) found.push_back(k);
  }
  return found;
}

}  // namespace hr::editing
