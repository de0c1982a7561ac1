/*
 * Runs the check and repair commands of hrdb. Check prints what CheckDatabase found, as text or
 * JSON, and returns a verdict code. Repair starts from the same findings, but check's lock is gone
 * by then, so it takes its own, reads the records again and stops unless they agree with what
 * check counted. Only then does it see to a copy, store the records and report from the first
 * findings.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "database/clock.h"
#include "database/stored_text.h"
#include "dbtool/check.h"
#include "dbtool/hrdb.h"
#include "dbtool/hrdb_command.h"
#include "platform/file_util.h"
#include "reports/detailed_json.h"

namespace hr::dbtool::cmd {

// --- check -----------------------------------------------------------------

int Check(const Options& o, std::ostream& out, std::ostream& err) {
  if (o.operands.size() > 2) return Fail(err, "extra operand '" + o.operands[2] + "'");
  std::string name;
  if (!DatabaseName(o.operands.size() > 1 ? std::optional(o.operands[1]) : std::nullopt, name,
                    err)) {
    return kError;
  }
  const CheckResult r = CheckDatabase(name, Now());
  // With JSON chosen a failure is told twice, as an object on `out` and as a message on `err`, so
  // a program parsing the output still gets valid JSON.
  if (!r.readable) {
    if (o.json) {
      nlohmann::ordered_json j;
      j["file"] = TextAsUtf8(name);
      j["readable"] = false;
      j["error"] = TextAsUtf8(r.error);
      out << j.dump(2) << '\n';
    }
    return Fail(err, name + ": " + r.error);
  }
  // A file without records has no first or last punch; both then become JSON null.
  const auto time = [](const std::optional<std::int32_t>& t) {
    return t ? nlohmann::json(IsoTimeText(*t)) : nlohmann::json();
  };
  if (o.json) {
    nlohmann::ordered_json j;
    // File names need not be UTF-8; JSON must be.
    j["file"] = TextAsUtf8(name);
    j["readable"] = true;
    j["clean"] = r.Clean();
    j["version"] = r.version;
    j["records"] = r.records;
    j["sessions"] = r.sessions;
    j["batches"] = r.batches;
    j["first"] = time(r.first);
    j["last"] = time(r.last);
    j["skippedBytes"] = r.skippedBytes;
    j["problems"] = nlohmann::json::array();
    for (const Problem& p : r.problems) {
      nlohmann::ordered_json e;
      e["kind"] = ProblemName(p.kind);
      e["offset"] = static_cast<long long>(p.offset);
      if (p.bytes) e["bytes"] = p.bytes;
      // The text may hold a conflict copy's raw file name, and dump() throws on a string that is
      // not UTF-8.
      e["text"] = TextAsUtf8(p.text);
      j["problems"].push_back(std::move(e));
    }
    out << j.dump(2) << '\n';
  } else {
    out << name << ": "
        << (r.Clean() ? std::string("clean")
                      : std::to_string(r.problems.size()) +
                            (r.problems.size() == 1 ? " problem" : " problems"))
        << '\n';
    out << "records " << r.records << ", sessions " << r.sessions << ", batches " << r.batches
        << '\n';
    if (r.first) {
      out << "first punch " << IsoTimeText(*r.first) << ", last punch " << IsoTimeText(*r.last)
          << '\n';
    }
    for (const Problem& p : r.problems) {
      out << name << ':' << p.offset << ": " << ProblemName(p.kind) << ": " << p.text << '\n';
    }
  }
  // Buffered output can fail as late as the flush, for example on a full disk, so the stream is
  // tested after it and a failure takes the place of the verdict.
  out.flush();
  if (!out) return Fail(err, "error writing the verdict");
  // Each kind of problem counts here, even a lone conflict copy, for which Repair would find
  // nothing to do.
  return r.Clean() ? kClean : kProblems;
}

// --- repair ----------------------------------------------------------------

int Repair(const Options& o, std::ostream& out, std::ostream& err) {
  if (o.operands.size() < 2) return Fail(err, "repair needs the FILE to repair");
  if (o.operands.size() > 2) return Fail(err, "extra operand '" + o.operands[2] + "'");
  const std::string& name = o.operands[1];
  if (MainProgramRuns(name, err)) return kError;
  const CheckResult r = CheckDatabase(name, Now());
  if (!r.readable) return Fail(err, name + ": " + r.error);
  if (!r.Repairable()) {
    out << name << ": nothing to repair; every reader reads it to the end\n";
    return kClean;
  }
  TimeDatabase db;
  db.SetFileName(name);
  if (!db.HoldLock(false)) return Fail(err, name + ": cannot be opened for writing");
  // True when check went over to the other layout, for example with version byte 0x10 and records
  // read with comments. A file shorter than the header has version 0 and the layout with comments,
  // so it takes the ordinary branch.
  const bool otherLayout = r.withComments != (r.version != kVersionWithoutComments);
  if (otherLayout) {
    // Readers go by the version byte; this file reads whole only in the
    // layout check found, so it is read in that one, under the lock held.
    bool read = false;
    std::uint64_t skipped = 0;
    // The callback returns nothing, so its outcome travels through `read` and is tested beside the
    // call's own result.
    if (!db.ReadOpenFile([&](int fd, off_t, bool) {
          read = ReadRecordsIn(fd, r.withComments, db.Records(), skipped);
        }) ||
        !read) {
      return Fail(err, name + ": cannot be read");
    }
    // Check takes the other layout only when nothing is skipped in it, so a skipped byte now means
    // a change.
    if (db.Records().size() != r.records || skipped != 0) {
      return Fail(err, name + ": changed while it was checked; run the repair again");
    }
  } else {
    if (!db.LoadRecords() || db.LastLoad().end == LoadEnd::kReadError) {
      return Fail(err, name + ": cannot be read");
    }
    if (db.Records().size() != r.records || db.LastLoad().skippedBytes != r.skippedBytes) {
      return Fail(err, name + ": changed while it was checked; run the repair again");
    }
  }
  // Never in place without a copy: a rewrite after skipped bytes keeps one
  // itself, any other repair keeps one here.
  std::string backup;
  if (db.LastLoad().end != LoadEnd::kSkipped) {
    backup = file::KeepBeside(file::ResolvedPath(name), ".backup-");
    if (backup.empty()) return Fail(err, name + ": no copy of the original could be kept");
  }
  std::vector<TimeDBObject> records = std::move(db.Records());
  if (!Store(db, std::move(records), err)) {
    // Removes just the copy made here; one kept by the rewrite is not in `backup`, and
    // ReplaceRecords removes its own when the replacement fails.
    if (!backup.empty()) ::unlink(backup.c_str());
    return kError;
  }
  if (backup.empty()) backup = db.LastBackupPath();
  out << name << ": repaired; the original is kept as " << backup << '\n';
  if (otherLayout) {
    char versions[48];
    std::snprintf(versions, sizeof versions, "version byte 0x%02X names; it is now 0x%02X",
                  r.version, kCurrentVersion);
    out << "read the records in the layout " << (r.withComments ? "with" : "without")
        << " comments, not in the one the " << versions << '\n';
  }
  // A layout problem was told just above; the other kinds left to the default are ones the rewrite
  // does not mend.
  for (const Problem& p : r.problems) {
    switch (p.kind) {
      case Problem::Kind::kDamaged:
      case Problem::Kind::kCutTail:
        out << "dropped " << p.bytes << " bytes at offset " << p.offset << " (" << p.text
            << ")\n";
        break;
      case Problem::Kind::kHeaderState:
      case Problem::Kind::kVersion:
      case Problem::Kind::kNoHeader:
        out << "header rewritten: " << p.text << '\n';
        break;
      default:
        break;
    }
  }
  // The count comes from check, as `records` has been moved from; it was compared with the loaded
  // records before the store.
  out << "kept " << r.records << " records in their order\n";
  out.flush();
  return kClean;
}

}  // namespace hr::dbtool::cmd
