// A rename carried into the project-list file (.HRP) beside the sessions,
// so the project box offers the new name.
#pragma once

#include <string>

namespace hr::editing {

enum class ListRename {
  kRenamed,   // the entry now has the new name
  kMerged,    // the new name had an entry already; the old one is gone
  kNoEntry,   // the list has no entry of the old name
  kNoList,    // no list file there, or none of the present form
  kFailed,    // the list could not be written; it is as it was
};

// Renames the entry `from` (as UTF-8 reads it) to `to`, or drops it where
// an entry reads as `to` already. With `dryRun` only says which it would be.
ListRename RenameInProjectList(const std::string& listFile, const std::string& from,
                               const std::string& to, bool dryRun);

}  // namespace hr::editing
