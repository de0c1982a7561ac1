#include "dbtool/export_stream.h"

#include "database/record_reader.h"
#include "database/time_database.h"

namespace hr::dbtool {

namespace {

// Pairs records into sessions as SessionsOf does, one record at a time.
class SessionPairing {
 public:
  // Without `texts` the sessions come without their names and comments.
  SessionPairing(std::function<void(const Interval&)> onSession, bool texts)
      : onSession_(std::move(onSession)), texts_(texts) {}

  void Take(const RecordView& record) {
    if (open_) {
      pending_.end = record.time;
      if (record.IsPunchIn()) {
        ++unclosed_;  // ended by the next punch in: left out
      } else {
        onSession_(pending_);
        open_ = false;
        return;
      }
    } else if (!record.IsPunchIn()) {
      ++strays_;
      return;
    }
    open_ = true;
    pending_.start = record.time;
    pending_.end.reset();
    if (texts_) {
      pending_.project.assign(record.project);
      pending_.comment.assign(record.comment);
    }
  }
  // A punch in at the end still runs.
  void Finish() {
    if (open_) onSession_(pending_);
    open_ = false;
  }
  std::size_t Strays() const { return strays_; }
  std::size_t Unclosed() const { return unclosed_; }

 private:
  std::function<void(const Interval&)> onSession_;
  bool texts_;
  Interval pending_;
  bool open_ = false;
  std::size_t strays_ = 0, unclosed_ = 0;
};

}  // namespace

StreamedExport StreamExport(ExportFormat format, const std::string& name, std::int32_t now,
                            const std::function<bool(std::string_view)>& put) {
  StreamedExport result;
  TimeDatabase db;
  db.SetFileName(name);
  db.ReadOpenFile([&](int fd, off_t, bool withComments) {
    // First the count, and whether they come in start order.
    std::size_t count = 0;
    std::int64_t latest = INT64_MIN;
    SessionPairing counting([&](const Interval& s) {
      ++count;
      if (s.start < latest) result.inStartOrder = false;
      latest = std::max(latest, s.start);
    }, /*texts=*/false);
    RecordReader first(fd, withComments);
    if (first.ForEachView([&](const RecordView& r) { counting.Take(r); }) ==
        RecordReader::Step::kReadError) {
      return;
    }
    counting.Finish();
    result.skippedBytes = first.SkippedBytes();
    result.strays = counting.Strays();
    result.unclosed = counting.Unclosed();
    if (format != ExportFormat::kTimewarrior) result.inStartOrder = true;
    // Watson's frames and state go the way through memory.
    if (format == ExportFormat::kWatson) result.inStartOrder = false;
    if (!result.inStartOrder) {
      result.read = true;
      return;
    }
    ExportWriter writer(format, count, now);
    std::string text;
    const auto flush = [&](bool always) {
      if (result.written && (always || text.size() >= kExportChunk)) {
        result.written = put(text);
        text.clear();
      }
    };
    writer.Begin(text);
    SessionPairing writing([&](const Interval& s) {
      writer.Add(s, text);
      flush(false);
    }, /*texts=*/true);
    // The file is locked: the second walk meets what the first one met.
    RecordReader second(fd, withComments);
    if (second.ForEachView([&](const RecordView& r) { writing.Take(r); }) ==
        RecordReader::Step::kReadError) {
      return;
    }
    writing.Finish();
    writer.End(text);
    flush(true);
    result.read = true;
  });
  return result;
}

}  // namespace hr::dbtool
