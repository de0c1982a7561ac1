/*
 * Exports the sessions of a database in another program's format, to standard output or into a
 * file. Export checks the options, then its `write` lambda tries StreamExport and loads the whole
 * database only when that asks for it through inStartOrder. Both ways hand their bytes to a `put`
 * callback and end in the same report, where damaged or unpaired records make the status kProblems
 * although the export is written.
 */
#include <sstream>

#include "database/clock.h"
#include "database/stored_text.h"
#include "dbtool/export_stream.h"
#include "dbtool/hrdb.h"
#include "dbtool/hrdb_command.h"
#include "platform/file_util.h"
#include "reports/detailed_json.h"
#include "reports/report_output.h"

namespace hr::dbtool::cmd {

// --- export ----------------------------------------------------------------

// Watson keeps a running frame apart, in its state file: written only where
// asked for, else the running session is left out and named.
bool WriteWatsonState(const Options& o, const std::vector<Interval>& sessions,
                      std::ostream& err) {
  // Counts as success: a running session left out is told, not refused.
  if (!o.state) {
    for (const Interval& s : sessions) {
      if (s.end) continue;
      err << "hrdb: left out the session of '" << TextAsUtf8(s.project) << "' running since "
          << IsoTimeText(static_cast<std::int32_t>(s.start))
          << "; --state=FILE writes it as Watson's state\n";
    }
    return true;
  }
  if (file::ReplaceFile(*o.state, WatsonStateText(sessions))) return true;
  err << "hrdb: " << *o.state << ": could not be written\n";
  return false;
}

int Export(const Options& o, std::ostream& out, std::ostream& err) {
  if (!o.given.count(kTo)) return Fail(err, "export needs --to=timewarrior|ical|csv|watson");
  if (o.state && o.to != ExportFormat::kWatson) return Fail(err, "--state is for watson");
  if (o.operands.size() > 2) return Fail(err, "extra operand '" + o.operands[2] + "'");
  std::string name;
  // operands[0] is the verb, so the FILE is the second operand.
  if (!DatabaseName(o.operands.size() > 1 ? std::optional(o.operands[1]) : std::nullopt, name,
                    err)) {
    return kError;
  }
  // The output replaces what its path names, so a path that reaches the database would overwrite
  // it.
  if (o.output && (o.output->empty() || ReachesFile(*o.output, name))) {
    return Fail(err, "'" + *o.output + "': the output may not be the database");
  }
  if (o.state && (o.state->empty() || ReachesFile(*o.state, name))) {
    return Fail(err, "'" + *o.state + "': the state file may not be the database");
  }
  // Streamed: the history is walked, never held; only sessions out of start
  // order, which Timewarrior's form must sort, take the way through memory.
  const std::int32_t now = Now();
  const auto report = [&](std::uint64_t skippedBytes, std::size_t strays, std::size_t unclosed) {
    int status = kClean;
    if (skippedBytes > 0) {
      err << "hrdb: " << name << ": " << skippedBytes
          << " damaged bytes skipped; see 'hrdb check'\n";
      status = kProblems;
    }
    if (strays + unclosed > 0) {
      err << "hrdb: " << name << ": left out " << unclosed
          << " punch ins without their punch out and " << strays
          << " punch outs without a punch in; see 'hrdb check'\n";
      status = kProblems;
    }
    return status;
  };
  // Returns the report's status, kError when a message has already been written, or -1 when `put`
  // failed, which the code below still has to report.
  const auto write = [&](const std::function<bool(std::string_view)>& put) -> int {
    const StreamedExport streamed = StreamExport(o.to, name, now, put);
    if (!streamed.read) return Fail(err, name + ": cannot be read");
    if (!streamed.written) return -1;
    // When this is false StreamExport has put nothing, so the way through memory starts with empty
    // output. Watson always takes that way.
    if (streamed.inStartOrder) {
      return report(streamed.skippedBytes, streamed.strays, streamed.unclosed);
    }
    TimeDatabase db;
    db.SetFileName(name);
    if (!db.LoadRecords() || db.LastLoad().end == LoadEnd::kReadError) {
      return Fail(err, name + ": cannot be read");
    }
    std::size_t strays = 0, unclosed = 0;
    std::vector<Interval> sessions = SessionsOf(db.Records(), &strays, &unclosed);
    db.FreeRecords();
    // These are already counted in `unclosed`; the streamed way leaves them out too, so both give
    // the same sessions.
    std::erase_if(sessions, [](const Interval& s) { return s.unclosed; });
    // Comes before the export text: if the state cannot be written, the export is not written
    // either.
    if (o.to == ExportFormat::kWatson && !WriteWatsonState(o, sessions, err)) return kError;
    std::ostringstream text;
    WriteExport(o.to, sessions, now, text);
    if (!put(text.str())) return -1;
    return report(db.LastLoad().skippedBytes, strays, unclosed);
  };
  if (!o.output) {
    const int status = write([&](std::string_view bytes) {
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      return static_cast<bool>(out);
    });
    out.flush();
    if (status == -1 || !out) return Fail(err, "error writing the export");
    return status;
  }
  // Whole or not at all: a full disk leaves no cut export behind.
  int status = kClean;
  const bool replaced = file::ReplaceFileWith(*o.output, [&](int fd) {
    off_t at = 0;
    status = write([&](std::string_view bytes) {
      if (!file::WriteAll(fd, bytes.data(), bytes.size(), at)) return false;
      at += static_cast<off_t>(bytes.size());
      return true;
    });
    // kProblems still lets the file be replaced; a failed read or write does not.
    return status != -1 && status != kError;
  });
  // This status has had its message; -1 has not, and gets it from the next line.
  if (status == kError) return kError;
  if (!replaced) return Fail(err, *o.output + ": could not be written");
  return status;
}

}  // namespace hr::dbtool::cmd
