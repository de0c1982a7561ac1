#include "editing/history.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "database/archive_format.h"
#include "database/record_reader.h"
#include "platform/byte_order.h"
#include "platform/file_util.h"

namespace hr::editing {

namespace {

// The text at `at` of `bytes`; false past the end.
bool TextAt(std::string_view bytes, std::size_t& at, std::string_view& text) {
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

bool ViewAt(std::string_view bytes, std::size_t& at, StoredRecord& r) {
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

}  // namespace

bool DecodeRecord(std::string_view bytes, std::size_t& at, bool& batchStart, TimeDBObject& record) {
  StoredRecord r;
  if (!ViewAt(bytes, at, r)) return false;
  batchStart = r.batchStart;
  record = {std::string(r.project), r.time, r.kind, std::string(r.comment)};
  return true;
}

bool History::Read(int fd, std::string& error) {
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    error = "cannot be read";
    return false;
  }
  bytes_.assign(static_cast<std::size_t>(st.st_size), '\0');
  if (!file::ReadAll(fd, bytes_.data(), bytes_.size(), 0)) {
    error = "cannot be read";
    return false;
  }
  records_.clear();
  sessions_.clear();
  if (!bytes_.empty() && bytes_.size() < kHeaderSize) {
    error = "has no whole header; run 'hrdb repair' on it first";
    return false;
  }
  if (bytes_.empty()) {
    // An empty file takes a header with the first edit.
    bytes_ = std::string(reinterpret_cast<const char*>(DatabaseHeader::Fresh().Bytes().data()),
                         kHeaderSize);
    return true;
  }
  if (Header().version != kCurrentVersion) {
    error = "is in an older format; open it once in Chronotallyware, or run 'hrdb repair', first";
    return false;
  }
  // The reader decides what a record is; the offsets come from its
  // boundaries, the texts from the bytes read here.
  RecordReader reader(fd, true);
  records_.reserve(bytes_.size() / 24);
  off_t from = kHeaderSize;
  for (;;) {
    RecordView view;
    const RecordReader::Step step = reader.NextView(view);
    if (step == RecordReader::Step::kReadError) {
      error = "cannot be read";
      return false;
    }
    if (step == RecordReader::Step::kEnd) break;
    StoredRecord r;
    std::size_t at = static_cast<std::size_t>(from);
    if (reader.SkippedBytes() > 0 || !ViewAt(bytes_, at, r) ||
        static_cast<off_t>(at) != reader.Boundary()) {
      break;
    }
    r.start = from;
    r.end = from = reader.Boundary();
    records_.push_back(r);
  }
  if (reader.SkippedBytes() > 0 || from != End()) {
    error = "has damaged places; run 'hrdb check' and 'hrdb repair' on it first";
    return false;
  }
  const auto at = [&](std::size_t i) -> const StoredRecord& { return records_[i]; };
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (!BeginsSession(i, records_.size(), at)) continue;
    const StoredRecord& in = records_[i];
    StoredSession s{{in.time, std::nullopt, std::string(in.project), std::string(in.comment)}, i};
    if (i + 1 < records_.size()) s.session.end = records_[++i].time;
    sessions_.push_back(std::move(s));
  }
  return true;
}

DatabaseHeader History::Header() const {
  return DatabaseHeader::FromBytes(reinterpret_cast<const std::uint8_t*>(bytes_.data()));
}

std::vector<std::string> History::ProjectNames() const {
  std::set<std::string_view> seen;
  for (const StoredRecord& r : records_) seen.insert(r.project);
  return {seen.begin(), seen.end()};
}

std::vector<std::size_t> History::StartingWithin(std::int32_t from, std::int32_t to) const {
  std::vector<std::size_t> found;
  for (std::size_t k = 0; k < sessions_.size(); ++k) {
    if (sessions_[k].session.start >= from && sessions_[k].session.start < to) found.push_back(k);
  }
  return found;
}

}  // namespace hr::editing
