/*
 * The steps hrdb's commands share around a database: find its name, refuse while the main program
 * runs, read it for a rewrite, and store the new records. One TimeDatabase goes from
 * ReadForWriting to Store, carrying the lock or the note that the file was missing. Each step that
 * fails writes its own message, so a caller only has to stop.
 */
#include "dbtool/hrdb_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "database/stored_text.h"
#include "dbtool/hrdb.h"
#include "platform/channel.h"
#include "platform/settings_lookup.h"
#include "reports/detailed_json.h"

namespace hr::dbtool::cmd {

// Returns the exit code so that a command can report and leave in one statement.
int Fail(std::ostream& err, const std::string& message) {
  err << "hrdb: " << message << '\n';
  return kError;
}

// A name that is given is taken as it is, without a look at the settings or the disk. On failure
// `name` is left alone.
bool DatabaseName(const std::optional<std::string>& named, std::string& name, std::ostream& err) {
  if (named) {
    name = *named;
    return true;
  }
  platform::DatabaseLookup found;
  std::string errorText;
  if (!platform::LookUpDatabase(found, errorText)) {
    using Failure = platform::DatabaseLookup::Failure;
    // Only the start of the sentence; each branch below finishes it and its line.
    err << "hrdb: no FILE named, and ";
    if (found.failure == Failure::kNoSettingsFile) {
      err << "no HRLOG.INI found (in the current folder, on PATH or in the settings folder) "
             "to name one\n";
    } else if (found.failure == Failure::kUnreadable) {
      err << found.iniPath << " cannot be read\n";
    } else {
      err << found.iniPath << " names no database ([Database] Filename=)\n";
    }
    return false;
  }
  name = found.databaseName;
  return true;
}

std::string Shown(const Interval& i) {
  std::string text = i.where + ": " + IsoTimeText(static_cast<std::int32_t>(i.start)) + " - " +
                     (i.end ? IsoTimeText(static_cast<std::int32_t>(*i.end)) : "(running)") +
                     " '" + TextAsUtf8(i.project) + "'";
  return text;
}

// Returned by reference so that the setter can assign to it; being local, it exists from its first
// use on.
std::function<void()>& MissingTargetHook() {
  static std::function<void()> hook;
  return hook;
}

bool MainProgramRuns(const std::string& file, std::ostream& err) {
  // Its punch state would disagree with a file rewritten behind its back.
  if (!platform::MainWindowListensAnywhere()) return false;
  err << "hrdb: Chronotallyware is running; close it before hrdb writes " << file << '\n';
  return true;
}

// `read` does the loading, so a caller can choose how the records are read while the checks around
// it stay the same. True with `exists` false means there is no file yet, and `read` was not
// called.
bool ReadForWriting(TimeDatabase& db, const std::string& name, bool dryRun, bool& exists,
                    std::ostream& err, const std::function<bool()>& read) {
  db.SetFileName(name);
  struct stat st;
  // lstat does not follow links, so a link whose target is gone counts as existing and is not
  // taken for a missing file.
  exists = ::lstat(name.c_str(), &st) == 0;
  if (!exists) {
    db.TakeAsMissing();
    // After the absence is noted, so a file the hook makes appears between that and the write.
    if (MissingTargetHook()) MissingTargetHook()();
    return true;
  }
  // Locked before the read, so that the records read are still the file's when it is rewritten. A
  // dry run writes nothing and takes no lock.
  if (!dryRun && !db.HoldLock(false)) {
    err << "hrdb: " << name << ": cannot be opened for writing: " << std::strerror(errno) << '\n';
    return false;
  }
  if (!read() || db.LastLoad().end == LoadEnd::kReadError) {
    err << "hrdb: " << name << ": cannot be read\n";
    return false;
  }
  // Refused even for a dry run: a rewrite from the loaded records would lose the bytes that were
  // skipped.
  if (db.LastLoad().end == LoadEnd::kSkipped) {
    err << "hrdb: " << name << ": has damaged places (" << db.LastLoad().skippedBytes
        << " bytes); run 'hrdb check' and 'hrdb repair' on it first\n";
    return false;
  }
  return true;
}

bool LoadForWriting(TimeDatabase& db, const std::string& name, bool dryRun, bool& exists,
                    std::ostream& err) {
  return ReadForWriting(db, name, dryRun, exists, err, [&] { return db.LoadRecords(); });
}

bool Store(TimeDatabase& db, std::vector<TimeDBObject> records, std::ostream& err) {
  db.Header().version = kCurrentVersion;
  // Derived from the last record, so `records` must end with the newest: 1 if that is a punch-in,
  // a session still running, and 0 otherwise or when empty. It has to be read before the move
  // below.
  db.Header().punchedInByte = !records.empty() && records.back().IsPunchIn() ? 1 : 0;
  db.Records() = std::move(records);
  if (db.RewriteFile()) return true;
  err << "hrdb: " << db.FileName()
      << ": could not be written (read-only, full disk, or changed meanwhile); it is as it was\n";
  return false;
}

}  // namespace hr::dbtool::cmd
