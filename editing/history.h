// A database file as an edit sees it: its bytes, every record where it
// lies, and the sessions its records pair into.
//
// A session is a punch in with the punch out right after it, that out no
// earlier than the in, or the punch in that ends the file (the open
// session). Every other record is history: a punch out without its in, a
// punch in that another punch in follows, a pair whose times go backwards.
// An edit never moves or changes those.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/time_db_object.h"

namespace hr::editing {

// A session by its contents. Texts are the stored bytes.
struct Session {
  std::int32_t start = 0;
  std::optional<std::int32_t> end;  // none while open
  std::string project;
  std::string comment;

  bool Open() const { return !end; }
  bool operator==(const Session&) const = default;
};

// One record where the file holds it; its texts through History.
struct StoredRecord {
  off_t start = 0;  // its bytes in the file: [start, End())
  std::uint32_t length = 0;
  std::int32_t time = 0;
  std::int16_t kind = kPunchOut;
  bool batchStart = false;  // it opens a batch with the class description

  off_t End() const { return start + static_cast<off_t>(length); }
  bool IsPunchIn() const { return kind != 0; }
};

// A session of the file: its times and its records from `in` (one, or two
// with its out). History::SessionAt gives it whole.
struct StoredSession {
  std::int32_t start = 0;
  std::optional<std::int32_t> end;
  std::size_t in = 0;
  bool Open() const { return !end; }
  std::size_t Records() const { return end ? 2 : 1; }
};

// Which records pair: whether record `i` of `count`, reached through
// `at`, begins a session, by the rule above.
template <typename At>
bool BeginsSession(std::size_t i, std::size_t count, At&& at) {
  if (!at(i).IsPunchIn()) return false;
  if (i + 1 == count) return true;
  return !at(i + 1).IsPunchIn() && at(i + 1).time >= at(i).time;
}

// Whether the stored bytes `stored` read as the UTF-8 text `text`.
bool ReadsAs(std::string_view stored, std::string_view text);

class History {
 public:
  History() = default;
  ~History();
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  // Reads the open file `fd` whole. False with `error` when it cannot be
  // read, has damaged places or a cut tail, or is of the older layout
  // without comments: an edit of such a file could lose records.
  bool Read(int fd, std::string& error);

  // The file's bytes, mapped; valid while the History lives and reads no
  // other file.
  std::string_view Bytes() const { return bytes_; }
  DatabaseHeader Header() const;
  const std::vector<StoredRecord>& Records() const { return records_; }
  std::string_view Project(std::size_t record) const;
  std::string_view Comment(std::size_t record) const;
  // In file order.
  const std::vector<StoredSession>& Sessions() const { return sessions_; }
  Session SessionAt(std::size_t k) const;
  // The record area's end: the file's size.
  off_t End() const { return static_cast<off_t>(bytes_.size()); }
  // How the records spell the cleaned UTF-8 name `text`: their
  // Windows-1252 bytes where only those are stored, else `text`.
  std::string Spelling(const std::string& text) const;
  // Whether some record's project reads as `text`.
  bool HasProject(std::string_view text) const;

  // The sessions starting within [from, to), by index into Sessions().
  std::vector<std::size_t> StartingWithin(std::int32_t from, std::int32_t to) const;

 private:
  void Unmap();
  std::string_view bytes_;
  void* map_ = nullptr;
  std::size_t mapLength_ = 0;
  std::vector<StoredRecord> records_;
  std::vector<StoredSession> sessions_;
};

// The texts of a whole record as this system writes it (tag, project, time,
// kind, comment), from `bytes`; false when it is no such record.
bool DecodeRecord(std::string_view bytes, std::size_t& at, bool& batchStart, TimeDBObject& record);

}  // namespace hr::editing
