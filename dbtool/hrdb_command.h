// hrdb's commands over the whole database, and what they share: the
// options as read from the command line, the target named, the lock and
// the rewrite.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "database/time_database.h"
#include "dbtool/exports.h"
#include "dbtool/intervals.h"
#include "dbtool/sources.h"

namespace hr::dbtool::cmd {

enum OptionId {
  kJson = 256,
  kFrom,
  kInto,
  kProject,
  kUntagged,
  kAllowOverlap,
  kDryRun,
  kTo,
  kOutput,
  kVersion,
  kState
};

struct Options {
  std::vector<std::string> operands;  // the command first
  std::set<int> given;
  bool json = false, allowOverlap = false, dryRun = false, help = false, version = false;
  SourceFormat from = SourceFormat::kTimewarrior;
  TagMode project = TagMode::kFirstTag;
  std::string untagged = kDefaultUntagged;
  ExportFormat to = ExportFormat::kTimewarrior;
  std::optional<std::string> into, output, state;
};

// The message of a refusal; kError.
int Fail(std::ostream& err, const std::string& message);
// The database a command names, else the one the settings name; false
// after a message.
bool DatabaseName(const std::optional<std::string>& named, std::string& name, std::ostream& err);
// An interval as overlaps and dry runs list it.
std::string Shown(const Interval& i);
// What the test seam sets: called when the target is found missing.
std::function<void()>& MissingTargetHook();
// True, after a message, when the main program runs and may write `file`.
bool MainProgramRuns(const std::string& file, std::ostream& err);
// Loads a database for a whole-file write: an existing one under its
// exclusive lock (held until the object goes), a missing one as empty, to
// be made by the write only while it is still missing. False after a
// message.
bool LoadForWriting(TimeDatabase& db, const std::string& name, bool dryRun, bool& exists,
                    std::ostream& err);
// The same with `read` reading the records (LoadRecords, SurveyRecords)
// once the file is held.
bool ReadForWriting(TimeDatabase& db, const std::string& name, bool dryRun, bool& exists,
                    std::ostream& err, const std::function<bool()>& read);
// Replaces the loaded records and rewrites the file through a temporary
// file renamed into place; the header follows the last record.
bool Store(TimeDatabase& db, std::vector<TimeDBObject> records, std::ostream& err);

int Check(const Options& o, std::ostream& out, std::ostream& err);
int Repair(const Options& o, std::ostream& out, std::ostream& err);
int Import(const Options& o, std::ostream& out, std::ostream& err);
int Export(const Options& o, std::ostream& out, std::ostream& err);
int Merge(const Options& o, std::ostream& out, std::ostream& err);

}  // namespace hr::dbtool::cmd
