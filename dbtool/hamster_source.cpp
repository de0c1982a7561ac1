// Hamster's SQLite database: facts with their activity, its category, a
// description and tags. Read-only and in one read transaction, so a
// Hamster that writes meanwhile is neither blocked nor seen half way.
#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>
#include <string_view>
#include <unordered_map>

#include "dbtool/sources.h"

namespace hr::dbtool {

namespace {

// How long a database that Hamster holds locked is waited for.
constexpr int kBusyMilliseconds = 2000;

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct Finalize {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// A text column whole, NUL bytes included; cleaning comes later.
std::string Column(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  if (!text) return "";
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
}

long long FileBytes(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

class HamsterReader {
 public:
  HamsterReader(const std::string& path, const IntervalSink* take) : path_(path), take_(take) {}

  SourceResult Read() {
    struct stat st;
    if (::stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      Fail(path_ + ": cannot be opened as a regular file");
      return std::move(result_);
    }
    // The write-ahead log is read too: both count against the limit.
    const long long bytes = FileBytes(path_) + FileBytes(path_ + "-wal");
    if (bytes > kMaxSourceBytes) {
      Fail(path_ + ": " + std::to_string(bytes) + " bytes, more than the " +
           std::to_string(kMaxSourceBytes) + " hrdb reads from one source");
      return std::move(result_);
    }
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    db_.reset(raw);
    if (opened != SQLITE_OK) {
      Fail(path_ + ": cannot be opened: " + Message());
    } else {
      sqlite3_busy_timeout(db_.get(), kBusyMilliseconds);
      if (Exec("BEGIN") && ReadTags() && ReadFacts()) Exec("COMMIT");
    }
    return std::move(result_);
  }

 private:
  bool Fail(const std::string& message) {
    result_.intervals.clear();
    result_.error = message;
    return false;
  }
  std::string Message() const { return db_ ? sqlite3_errmsg(db_.get()) : "out of memory"; }
  bool Refuse(int code) {
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
      return Fail(path_ + ": busy or locked by another program; try again when Hamster is idle");
    }
    if (code == SQLITE_NOTADB) return Fail(path_ + ": not an SQLite database");
    return Fail(path_ + ": not a Hamster database (" + Message() + ")");
  }
  bool Exec(const char* sql) {
    const int code = sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
    return code == SQLITE_OK || Refuse(code);
  }
  bool Prepare(const char* sql, Statement& s) {
    sqlite3_stmt* raw = nullptr;
    const int code = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr);
    s.reset(raw);
    return code == SQLITE_OK || Refuse(code);
  }

  // Each fact's tags as "#one #two", in the order they were given.
  bool ReadTags() {
    Statement s;
    if (!Prepare("SELECT ft.fact_id, t.name FROM fact_tags ft JOIN tags t ON t.id = ft.tag_id "
                 "ORDER BY ft.fact_id, ft.rowid",
                 s)) {
      return false;
    }
    int code;
    while ((code = sqlite3_step(s.get())) == SQLITE_ROW) {
      std::string& tags = tags_[sqlite3_column_int64(s.get(), 0)];
      tags += (tags.empty() ? "#" : " #") + Column(s.get(), 1);
    }
    return code == SQLITE_DONE || Refuse(code);
  }

  bool Time(sqlite3_stmt* s, int column, const std::string& where, std::int64_t& time) {
    if (sqlite3_column_type(s, column) != SQLITE_TEXT) {
      return Fail(path_ + ":" + where + ": a time that is no text");
    }
    // Hamster keeps local time as Python writes it, seconds' fractions too.
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    std::string_view text(chars ? chars : "",
                          static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
    if (const std::size_t dot = text.find('.'); dot != std::string_view::npos) {
      text = text.substr(0, dot);
    }
    std::string error, note;
    if (!ParseIsoTime(text, time, error, note)) {
      return Fail(path_ + ":" + where + ": " + error);
    }
    if (!note.empty()) result_.notes.push_back(path_ + ":" + where + ": " + note);
    return true;
  }

  // Whether the facts in the order of their ids are in the order of their
  // start times already, as Hamster mostly adds them: then the read needs
  // no sort of every row (a fifth of the import's time), and the facts come
  // in the same order either way. A start that is no text says no.
  bool InStartOrder(bool& ordered) {
    Statement s;
    if (!Prepare("SELECT start_time, id FROM facts ORDER BY id", s)) return false;
    std::string last;
    ordered = true;
    int code;
    while ((code = sqlite3_step(s.get())) == SQLITE_ROW) {
      if (sqlite3_column_type(s.get(), 0) != SQLITE_TEXT) {
        ordered = false;
        return true;
      }
      const auto* text = static_cast<const char*>(sqlite3_column_blob(s.get(), 0));
      const std::string_view start(text ? text : "",
                                   static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 0)));
      // BINARY collation: the bytes, then the length.
      if (start < last) {
        ordered = false;
        return true;
      }
      last.assign(start);
    }
    return code == SQLITE_DONE || Refuse(code);
  }

  bool ReadFacts() {
    bool ordered = false;
    if (!InStartOrder(ordered)) return false;
    Statement s;
    if (!Prepare(ordered ? "SELECT f.id, f.start_time, f.end_time, f.description, a.id, a.name, "
                           "c.name FROM facts f LEFT JOIN activities a ON a.id = f.activity_id "
                           "LEFT JOIN categories c ON c.id = a.category_id ORDER BY f.id"
                         : "SELECT f.id, f.start_time, f.end_time, f.description, a.id, a.name, "
                           "c.name FROM facts f LEFT JOIN activities a ON a.id = f.activity_id "
                           "LEFT JOIN categories c ON c.id = a.category_id "
                           "ORDER BY f.start_time, f.id",
                 s)) {
      return false;
    }
    int code;
    while ((code = sqlite3_step(s.get())) == SQLITE_ROW) {
      const std::int64_t id = sqlite3_column_int64(s.get(), 0);
      Interval interval;
      interval.where = "fact " + std::to_string(id);
      if (sqlite3_column_type(s.get(), 4) == SQLITE_NULL) {
        return Fail(path_ + ":" + interval.where + ": its activity is missing");
      }
      if (!Time(s.get(), 1, interval.where, interval.start)) return false;
      if (sqlite3_column_type(s.get(), 2) != SQLITE_NULL) {
        std::int64_t end;
        if (!Time(s.get(), 2, interval.where, end)) return false;
        interval.end = end;
      }
      // An activity's project once: facts share a few dozen of them.
      auto [known, added] = projects_.try_emplace(sqlite3_column_int64(s.get(), 4));
      if (added) {
        const std::string category = Column(s.get(), 6);
        known->second = (category.empty() ? "" : category + "/") + Column(s.get(), 5);
      }
      interval.project = known->second;
      interval.comment = Column(s.get(), 3);
      if (const auto tags = tags_.find(id); tags != tags_.end()) {
        interval.comment += (interval.comment.empty() ? "" : " ") + tags->second;
      }
      if (const std::string fault = IntervalFault(interval); !fault.empty()) {
        return Fail(path_ + ":" + interval.where + ": " + fault);
      }
      if (take_) {
        (*take_)(std::move(interval));
      } else {
        result_.intervals.push_back(std::move(interval));
      }
    }
    return code == SQLITE_DONE || Refuse(code);
  }

  const std::string& path_;
  const IntervalSink* take_;
  std::unique_ptr<sqlite3, CloseDb> db_;
  std::unordered_map<std::int64_t, std::string> tags_;
  std::unordered_map<std::int64_t, std::string> projects_;  // by activity
  SourceResult result_;
};

}  // namespace

SourceResult ReadHamsterDatabase(const std::string& path, const IntervalSink* take) {
  return HamsterReader(path, take).Read();
}

}  // namespace hr::dbtool
