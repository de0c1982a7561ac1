// The detailed report's sessions over the records in its range, in stored
// order: a punch in opens one, the punch out right after it closes it, a
// punch in that another punch in follows ends without an end, a punch out
// that closes nothing is none, and the last may stay open.
#pragma once

#include <cstdint>
#include <string>

#include "database/record_reader.h"

namespace hr {

class DetailedPairing {
 public:
  // Takes `record`; `write(end, open)` for each session it ends: `end` its
  // punch out's time, or null when another punch in ended it.
  template <typename Write>
  void Take(const RecordView& record, Write&& write) {
    if (record.IsPunchIn()) {
      if (running_) write(nullptr, false);
      running_ = true;
      start = record.time;
      project.assign(record.project);
      comment.assign(record.comment);
    } else if (running_) {
      write(&record.time, false);
      running_ = false;
    }
  }
  // The session still open, written with `open`.
  template <typename Write>
  void Finish(Write&& write) {
    if (running_) write(nullptr, true);
    running_ = false;
  }

  // Of the session's punch in.
  std::int32_t start = 0;
  std::string project, comment;

 private:
  bool running_ = false;
};

}  // namespace hr
