#include "database/record_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "database/archive_format.h"
#include "platform/byte_order.h"
#include "platform/file_util.h"

namespace hr {

namespace {

constexpr std::size_t kInitialWindow = 64 * 1024;
constexpr std::size_t kStepWindow = 4 * 1024;

constexpr off_t kBatchStartSize = record_bytes::kBatchStartSize;
using record_bytes::kRecordClassTag;
const std::uint8_t* const kBatchStart = record_bytes::kBatchStart.data();

// The most bytes a record can take: the batch start, two long texts, the
// time and the kind.
constexpr off_t kMaxRecordSpan = kBatchStartSize + 2 * (3 + archive::kMaxTextLength) + 5;
// How far back from the end the tail is looked for: beyond any batch that
// a rewrite writes (at most 32764 records of an older version).
constexpr off_t kMaxTailSearch = 8 << 20;
// Batch starts near the end whose first record is not whole (bytes inside
// a text that look like one) passed over before the tail is left to a
// forward read.
constexpr int kMaxFalseStarts = 64;

}  // namespace

RecordReader::RecordReader(int fd, bool withComments, off_t from, off_t until)
    : fd_(fd),
      withComments_(withComments),
      window_(kInitialWindow),
      windowStart_(from),
      pos_(from),
      until_(until),
      boundary_(from) {}

bool RecordReader::Ensure(off_t from, off_t to) {
  if (from >= windowStart_ && to <= WindowEnd()) return true;
  if (error_) return false;
  const std::size_t need = static_cast<std::size_t>(to - from);
  if (need > window_.size()) {
    // Only a record with two long texts needs more: at most some 128 KiB.
    std::vector<std::uint8_t> larger(std::max(need, window_.size() * 2));
    if (from >= windowStart_ && from <= WindowEnd()) {
      const std::size_t keep = static_cast<std::size_t>(WindowEnd() - from);
      std::memcpy(larger.data(), At(from), keep);
      windowLength_ = keep;
    } else {
      windowLength_ = 0;
      atEof_ = false;
    }
    windowStart_ = from;
    window_.swap(larger);
  } else if (from < windowStart_ || from > WindowEnd()) {
    windowStart_ = from;
    windowLength_ = 0;
    atEof_ = false;
  } else if (static_cast<std::size_t>(to - windowStart_) > window_.size()) {
    const std::size_t keep = static_cast<std::size_t>(WindowEnd() - from);
    std::memmove(window_.data(), At(from), keep);
    windowStart_ = from;
    windowLength_ = keep;
  }
  while (WindowEnd() < to) {
    if (atEof_) {
      shortOfEnd_ = true;
      return false;
    }
    const ssize_t n = file::ReadSome(fd_, window_.data() + windowLength_,
                                     window_.size() - windowLength_, WindowEnd());
    if (n < 0) {
      error_ = true;
      return false;
    }
    if (n == 0) {
      atEof_ = true;
      shortOfEnd_ = true;
      return false;
    }
    windowLength_ += static_cast<std::size_t>(n);
  }
  return true;
}

RecordReader::Parse RecordReader::ParseObject(off_t pos, TimeDBObject* record, off_t& end) {
  const auto stop = [&] { return error_ ? Parse::kReadError : Parse::kDamaged; };
  if (!Ensure(pos, pos + 1)) return error_ ? Parse::kReadError : Parse::kEnd;
  if (!Ensure(pos, pos + 2)) return stop();
  const std::uint16_t tag = GetLittleEndian16(At(pos));
  off_t p;
  if (tag == archive::kNewClassTag) {
    if (!Ensure(pos, pos + kBatchStartSize)) return stop();
    if (std::memcmp(At(pos), kBatchStart, kBatchStartSize) != 0) return Parse::kDamaged;
    p = pos + kBatchStartSize;
  } else if (tag == kRecordClassTag && inBatch_) {
    p = pos + 2;
  } else {
    return Parse::kDamaged;
  }

  struct Span {
    off_t from, to;
  } texts[2];
  int textCount = 0;
  const auto text = [&](std::string* out) {
    if (!Ensure(pos, p + 1)) return false;
    std::size_t length = *At(p);
    off_t chars = p + 1;
    if (length == archive::kLongTextMark) {
      if (!Ensure(pos, p + 3)) return false;
      length = GetLittleEndian16(At(p + 1));
      chars = p + 3;
    }
    const off_t charsEnd = chars + static_cast<off_t>(length);
    if (!Ensure(pos, charsEnd)) return false;
    if (out) out->assign(reinterpret_cast<const char*>(At(chars)), length);
    texts[textCount++] = {chars, charsEnd};
    p = charsEnd;
    return true;
  };
  if (!text(record ? &record->project : nullptr) || !Ensure(pos, p + 5)) return stop();
  if (record) {
    record->time = static_cast<std::int32_t>(GetLittleEndian32(At(p)));
    record->kind = *At(p + 4);
  }
  p += 5;
  if (withComments_) {
    if (!text(record ? &record->comment : nullptr)) return stop();
  } else if (record) {
    record->comment.clear();
  }

  // A record cut short reads on into what follows; when that is a batch
  // start, the bytes would pass for a record and hide the batch. A batch
  // start may only lie wholly inside a text, where a user could have typed
  // it, and then what follows must be a whole-looking object or the end.
  // A read error in what follows is the next object's to report.
  Ensure(pos, p + kBatchStartSize - 1);
  const off_t available = WindowEnd();
  bool insideText = false;
  for (off_t s = pos + 1; s < p && s + kBatchStartSize <= available;) {
    const void* hit = std::memchr(At(s), 0xFF, static_cast<std::size_t>(p - s));
    if (!hit) break;
    s = windowStart_ + (static_cast<const std::uint8_t*>(hit) - window_.data());
    if (s + kBatchStartSize > available) break;
    if (std::memcmp(At(s), kBatchStart, kBatchStartSize) == 0) {
      const bool inText = std::any_of(texts, texts + textCount, [&](const Span& t) {
        return s >= t.from && s + kBatchStartSize <= t.to;
      });
      if (!inText) return Parse::kDamaged;
      insideText = true;
    }
    ++s;
  }
  if (insideText && p < available) {
    const std::size_t next =
        static_cast<std::size_t>(std::min<off_t>(available - p, kBatchStartSize));
    std::uint8_t classTag[2];
    PutLittleEndian16(classTag, kRecordClassTag);
    const bool follows = std::memcmp(At(p), kBatchStart, next) == 0 ||
                         std::memcmp(At(p), classTag, std::min<std::size_t>(next, 2)) == 0;
    if (!follows) return Parse::kDamaged;
  }
  end = p;
  return Parse::kWhole;
}

off_t RecordReader::FindBatchStart(off_t from) {
  for (off_t s = from;;) {
    if (s + kBatchStartSize > WindowEnd()) {
      // A hole of a sparse file holds no batch start: skip it unread.
      const off_t data = ::lseek(fd_, s, SEEK_DATA);
      if (data < 0 && errno == ENXIO) {
        windowStart_ = ::lseek(fd_, 0, SEEK_END);
        windowLength_ = 0;
        atEof_ = true;
        return -1;
      }
      if (data > s) s = data;
    }
    if (!Ensure(s, s + kBatchStartSize)) return -1;
    const off_t last = WindowEnd() - kBatchStartSize;  // the last start that fits
    for (off_t i = s; i <= last;) {
      const void* hit = std::memchr(At(i), 0xFF, static_cast<std::size_t>(last - i + 1));
      if (!hit) break;
      i = windowStart_ + (static_cast<const std::uint8_t*>(hit) - window_.data());
      if (std::memcmp(At(i), kBatchStart, kBatchStartSize) == 0) return i;
      ++i;
    }
    s = last + 1;
  }
}

bool RecordReader::FastView(RecordView& view) {
  if (pos_ < windowStart_ || pos_ >= WindowEnd() || Ended()) return false;
  const std::uint8_t* const b = At(pos_);
  const std::uint8_t* const end =
      WholeRecordAt(b, window_.data() + windowLength_, inBatch_, withComments_, atEof_, view);
  if (!end) return false;
  inBatch_ = true;
  pos_ = boundary_ = pos_ + (end - b);
  return true;
}

RecordReader::Step RecordReader::NextView(RecordView& view) {
  if (FastView(view)) return Step::kRecord;
  const Step step = Next(&scratch_);
  if (step == Step::kRecord) {
    view.project = scratch_.project;
    view.time = scratch_.time;
    view.kind = scratch_.kind;
    view.comment = scratch_.comment;
  }
  return step;
}

off_t RecordReader::EndByLengths(off_t at) const {
  const off_t windowEnd = WindowEnd();
  const auto textEnd = [&](off_t p) -> off_t {
    if (p + 3 > windowEnd) return -1;
    const std::uint8_t* t = At(p);
    return t[0] == archive::kLongTextMark ? p + 3 + GetLittleEndian16(t + 1) : p + 1 + t[0];
  };
  off_t end = textEnd(at + (*At(at) == 0xFF ? kBatchStartSize : 2));
  if (end < 0) return -1;
  end += 5;  // the time and the kind
  return withComments_ ? textEnd(end) : end;
}

bool RecordReader::CoveredByEarlierRecord(off_t start, bool cutCovers) {
  const bool wasInBatch = inBatch_;
  inBatch_ = true;  // a record tag counts wherever it stands
  bool covered = false;
  for (off_t s = std::max<off_t>(kHeaderSize, start - kMaxRecordSpan); s < start && !covered;) {
    const off_t blockEnd = std::min<off_t>(start + 1, s + 32 * 1024);
    if (!Ensure(s, blockEnd)) {
      covered = true;  // a read error, or the file changed under us
      break;
    }
    off_t next = blockEnd - 1;
    // Tags are 0xFF 0xFF and 0x01 0x80: the places of each, in order, the
    // second found by its 0x80, rarer than 0x01 in times and kinds. The
    // byte behind a place is in the block too.
    const std::uint8_t* const block = At(s);
    const std::size_t places = static_cast<std::size_t>(blockEnd - 1 - s);
    const auto findFF = [&](std::size_t from) {
      const void* hit = std::memchr(block + from, 0xFF, places - from);
      return hit ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - block) : places;
    };
    const auto findOne = [&](std::size_t from) {
      for (std::size_t at = from + 1; at <= places;) {
        const void* hit = std::memchr(block + at, 0x80, places + 1 - at);
        if (!hit) break;
        at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - block);
        if (block[at - 1] == 0x01) return at - 1;
        ++at;
      }
      return places;
    };
    std::size_t ff = findFF(0), one = findOne(0);
    while (std::min(ff, one) < places) {
      const std::size_t k = std::min(ff, one);
      if (k == ff) {
        // The second 0xFF of a tag is the next place: no search for it.
        ff = k + 1 < places && block[k + 1] == 0xFF ? k + 1 : findFF(k + 1);
      } else {
        one = findOne(k + 1);
      }
      const off_t i = s + static_cast<off_t>(k);
      const std::uint8_t* q = block + k;
      if (!((q[0] == 0xFF && q[1] == 0xFF) || (q[0] == 0x01 && q[1] == 0x80))) continue;
      // Most objects end before `start` by their lengths alone, however
      // they parse: no need to parse them.
      const off_t byLengths = EndByLengths(i);
      if (byLengths >= 0 && byLengths <= start) continue;
      off_t end = 0;
      shortOfEnd_ = false;
      const Parse parsed = ParseObject(i, nullptr, end);
      // A record cut by the end of the file reaches over `start` too, for an
      // append: the appended bytes could make it whole, and then it holds them.
      covered = parsed == Parse::kReadError || (parsed == Parse::kWhole && end > start) ||
                (cutCovers && parsed == Parse::kDamaged && shortOfEnd_);
      next = i + 1;  // the window may have moved
      break;
    }
    s = next;
  }
  inBatch_ = wasInBatch;
  return covered;
}

off_t RecordReader::SureBatchStartFrom(off_t from, off_t before, std::int32_t& firstTime) {
  for (off_t s = from;;) {
    const off_t start = WholeBatchStartFrom(s, before, firstTime);
    if (start < 0) return -1;
    if (!CoveredByEarlierRecord(start)) return start;
    if (error_) return -1;
    s = start + 1;
  }
}

off_t RecordReader::WholeBatchStartFrom(off_t from, off_t before, std::int32_t& firstTime) {
  for (off_t s = from;;) {
    const off_t start = FindBatchStart(s);
    if (start < 0 || start >= before || error_) return -1;
    inBatch_ = false;
    off_t end = 0;
    const Parse parsed = ParseObject(start, &scratch_, end);
    if (parsed == Parse::kReadError) return -1;
    if (parsed == Parse::kWhole) {
      firstTime = scratch_.time;
      return start;
    }
    if (error_) return -1;
    s = start + 1;
  }
}

bool FindTailFromEnd(int fd, off_t size, bool withComments, RecordTail& tail, bool forAppend) {
  if (size <= static_cast<off_t>(kHeaderSize)) {
    tail = {};
    return true;
  }
  RecordReader reader(fd, withComments);
  const off_t limit = std::max<off_t>(kHeaderSize, size - kMaxTailSearch);
  std::vector<std::uint8_t> chunk;
  TimeDBObject records[2];
  int falseStarts = 0;
  // Batch starts lie below `hi`; each chunk holds [lo, hi) and the bytes of
  // a batch start over its end.
  for (off_t hi = size - kBatchStartSize + 1; hi > limit;) {
    const off_t lo = std::max<off_t>(limit, hi - 64 * 1024);
    chunk.resize(static_cast<std::size_t>(hi - lo + kBatchStartSize - 1));
    if (!file::ReadAll(fd, chunk.data(), chunk.size(), lo)) return false;
    for (std::size_t n = static_cast<std::size_t>(hi - lo); n > 0;) {
      const void* hit = ::memrchr(chunk.data(), 0xFF, n);
      if (!hit) break;
      const std::size_t at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) -
                                                      chunk.data());
      n = at;
      if (std::memcmp(chunk.data() + at, kBatchStart, kBatchStartSize) != 0) continue;
      const off_t start = lo + static_cast<off_t>(at);
      // The walk from this start, as a forward read would take it.
      int count = 0, last = 0;
      off_t pos = start;
      reader.inBatch_ = false;
      for (;;) {
        off_t end = 0;
        const RecordReader::Parse parsed = reader.ParseObject(pos, &records[count > 0 ? 1 - last : 0], end);
        if (parsed == RecordReader::Parse::kReadError) return false;
        if (parsed != RecordReader::Parse::kWhole) break;
        last = count > 0 ? 1 - last : 0;
        ++count;
        reader.inBatch_ = true;
        pos = end;
      }
      if (count == 0) {
        if (++falseStarts > kMaxFalseStarts) return false;
        continue;
      }
      if (pos != size || reader.CoveredByEarlierRecord(start, forAppend)) return false;
      tail.any = true;
      tail.last = std::move(records[last]);
      tail.boundary = size;
      return true;
    }
    hi = lo;
  }
  return false;
}

off_t ReadStartFor(int fd, off_t size, bool withComments, std::int32_t start) {
  RecordReader reader(fd, withComments);
  // A step reads a few records where it lands, not a window's worth; the
  // window grows where more is needed.
  reader.window_.resize(kStepWindow);
  // The steps are steered by batch starts whose first record reads whole;
  // only the one taken must be sure, so the look back over the bytes
  // before a start is made for it alone, and for the earlier ones where it
  // proves not to be (a batch start typed into a text).
  std::vector<off_t> earlier;
  // Below this the walk from the start is cheaper than a further step.
  constexpr off_t kClose = 8 * 1024;
  for (off_t lo = kHeaderSize, hi = size; hi - lo > kClose;) {
    const off_t mid = lo + (hi - lo) / 2;
    std::int32_t firstTime = 0;
    const off_t found = reader.WholeBatchStartFrom(mid, hi, firstTime);
    if (found >= 0 && firstTime < start) {
      earlier.push_back(found);
      lo = found + 1;
    } else {
      hi = mid;
    }
  }
  for (; !earlier.empty(); earlier.pop_back()) {
    if (!reader.CoveredByEarlierRecord(earlier.back())) return earlier.back();
  }
  return kHeaderSize;
}

std::vector<off_t> PartStarts(int fd, off_t size, bool withComments, int parts, off_t first) {
  std::vector<off_t> starts{first};
  RecordReader reader(fd, withComments);
  const off_t area = size - first;
  for (int i = 1; i < parts && area > 0; ++i) {
    const off_t from = std::max(starts.back() + 1, first + area * i / parts);
    if (from >= size) break;
    std::int32_t firstTime = 0;
    const off_t found = reader.SureBatchStartFrom(from, size, firstTime);
    if (reader.error_) return {};
    if (found < 0) break;
    starts.push_back(found);
  }
  return starts;
}

RecordReader::Step RecordReader::Next(TimeDBObject* record) {
  bool damaged = false;
  off_t damageStart = 0;
  for (;;) {
    if (Ended()) {
      // A sure batch start: the read of the whole file goes on from here.
      if (damaged) skipped_ += static_cast<std::uint64_t>(pos_ - damageStart);
      end_ = pos_;
      return Step::kEnd;
    }
    off_t end = 0;
    const Parse parsed = ParseObject(pos_, record, end);
    if (parsed == Parse::kReadError) return Step::kReadError;
    if (parsed == Parse::kWhole) {
      if (damaged) skipped_ += static_cast<std::uint64_t>(pos_ - damageStart);
      inBatch_ = true;
      pos_ = boundary_ = end;
      return Step::kRecord;
    }
    if (parsed == Parse::kEnd) {
      end_ = pos_;
      return Step::kEnd;
    }
    if (!damaged) {
      damaged = true;
      damageStart = pos_;
    }
    inBatch_ = false;
    const off_t next = FindBatchStart(pos_ + 1);
    if (error_) return Step::kReadError;
    if (next < 0) {
      // Nothing readable follows: the rest of the file is a cut or damaged
      // tail.
      end_ = pos_ = std::max(WindowEnd(), pos_);
      skipped_ += static_cast<std::uint64_t>(end_ - damageStart);
      return Step::kEnd;
    }
    pos_ = next;
  }
}

}  // namespace hr
