// Writing the database's sessions for other programs: Timewarrior's export
// JSON, iCalendar, a flat CSV and Watson's frames and state.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "dbtool/intervals.h"
#include "reports/report_common.h"

namespace hr::dbtool {

enum class ExportFormat { kTimewarrior, kIcal, kCsv, kWatson };

// `sessions` closed or still running (unclosed ones are the caller's to
// leave out); `now` stamps the calendar.
void WriteExport(ExportFormat format, const std::vector<Interval>& sessions, std::int32_t now,
                 std::ostream& out);

// The same one session at a time, for a history too long to hold: Begin,
// then the `count` sessions (for Timewarrior in start order, as it numbers
// them from the newest), then End, each appending to `out`. Not for
// Watson's frames, which WriteExport writes whole.
class ExportWriter {
 public:
  ExportWriter(ExportFormat format, std::size_t count, std::int32_t now)
      : format_(format), count_(count), now_(now) {}
  void Begin(std::string& out);
  void Add(const Interval& session, std::string& out);
  void End(std::string& out);

 private:
  ExportFormat format_;
  std::size_t count_;
  std::size_t added_ = 0;
  std::int32_t now_;
  JsonTextCache names_;  // a project's JSON worked out once
};

// About how much of an export is written at a time.
inline constexpr std::size_t kExportChunk = std::size_t{1} << 20;
// Watson's frames of the closed sessions, and its state file: the running
// session, or {} when none runs.
void WriteWatsonFrames(const std::vector<Interval>& sessions, std::ostream& out);
std::string WatsonStateText(const std::vector<Interval>& sessions);

// Timewarrior's basic UTC form: 20261220T090000Z.
std::string BasicUtcText(std::int64_t time);

}  // namespace hr::dbtool
