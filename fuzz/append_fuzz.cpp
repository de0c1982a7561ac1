// The append path behind any tail: a database of a present-format header
// and random bytes gets one punch out. Whatever the tail, the punch is
// stored (at the time of a later punch in it closes) and read back as the
// last record, every record read before is still read,
// and every byte is accounted for: the file keeps the bytes before the last
// whole record, and an unreadable tail is moved whole to a file beside it.
// Where no place for the punch would leave the reading as it was, it is
// refused and the file stays as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/time_database.h"
#include "fuzz_input.h"

namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

bool Same(const hr::TimeDBObject& a, const hr::TimeDBObject& b) {
  return a.project == b.project && a.time == b.time && (a.kind != 0) == (b.kind != 0) &&
         a.comment == b.comment;
}

std::vector<hr::TimeDBObject> Records(const std::string& path) {
  std::vector<hr::TimeDBObject> records;
  hr::DatabaseHeader header;
  if (!hr::ScanDatabaseFile(path, header,
                            [&](hr::TimeDBObject&& r) { records.push_back(std::move(r)); })) {
    std::abort();
  }
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte chooses the layout (with or without comments) and the
  // punch's name and comment lengths, long texts among them.
  const bool withComments = (data[0] & 1) == 0;
  const std::size_t nameLength = (data[0] & 2) ? 300 : 4;
  const std::size_t commentLength = (data[0] >> 2) & 3;
  ++data;
  --size;
  hr::DatabaseHeader header = hr::DatabaseHeader::Fresh();
  if (!withComments) header.version = hr::kVersionWithoutComments;
  header.punchedInByte = 1;
  const auto head = header.Bytes();
  std::string original(head.begin(), head.end());
  original.append(reinterpret_cast<const char*>(data), size);
  const std::string path =
      hr::fuzz::InputFile(reinterpret_cast<const std::uint8_t*>(original.data()),
                          original.size(), "input.hrd");
  const std::vector<hr::TimeDBObject> before = Records(path);

  hr::TimeDatabase db;
  db.SetFileName(path);
  if (!db.ReadHeader()) std::abort();
  hr::TimeDBObject punch{std::string(nameLength, 'f'), 0x01020304, hr::kPunchOut,
                        std::string(commentLength, 'c')};
  if (!db.AppendRecord(punch, /*mayCreate=*/false)) {
    // Refused only where no place for it leaves the reading as it was:
    // then the file is as it was, and nothing lies beside it.
    if (Contents(path) != original || !db.LastTailPath().empty()) std::abort();
    return 0;
  }

  if (!withComments) punch.comment.clear();  // that layout stores none
  // A punch out is never stored before the punch in it closes.
  std::int32_t stored = punch.time;
  if (!before.empty() && before.back().IsPunchIn() && before.back().time > punch.time) {
    stored = before.back().time;
  }
  if (db.LastStoredTime() != stored) std::abort();
  punch.time = stored;
  const std::vector<hr::TimeDBObject> after = Records(path);
  if (after.size() != before.size() + 1 || !Same(after.back(), punch)) std::abort();
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (!Same(before[i], after[i])) std::abort();
  }

  // The punch is one batch of one record at the end, maybe behind one
  // byte that keeps a damaged record damaged; what stands before them and
  // the tail moved aside make up the original bytes again.
  const std::string now = Contents(path);
  const auto textSize = [](std::size_t length) { return (length < 255 ? 1 : 3) + length; };
  const std::size_t batch = 6 + 12 + textSize(nameLength) + 4 + 1 +
                            (withComments ? textSize(commentLength) : 0);
  if (now.size() < hr::kHeaderSize + batch) std::abort();
  std::string kept = now.substr(hr::kHeaderSize, now.size() - hr::kHeaderSize - batch);
  std::string tail;
  if (!db.LastTailPath().empty()) {
    tail = Contents(db.LastTailPath());
    ::unlink(db.LastTailPath().c_str());
  }
  if (tail.size() > original.size() - hr::kHeaderSize) std::abort();
  const std::size_t stays = original.size() - hr::kHeaderSize - tail.size();
  if (kept.size() == stays + 1 && kept.back() == '\0') kept.pop_back();
  if (kept + tail != original.substr(hr::kHeaderSize)) std::abort();
  return 0;
}
