// The texts and checks of the Edit Database dialog, without any window:
// what its labels and fields show when it opens, how its typed dates become
// a deletion request, and the messages it shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/deletion.h"
#include "database/time_db_object.h"
#include "dialogs/active_project_check.h"
#include "platform/message_text.h"

namespace hr {

struct EditDatabaseTexts {
  platform::MessageText dateRange;  // label 404: "03/01/93 to 03/02/93"
  std::string firstDay;    // fields 406, 407 and 410: "03/01/93"
  platform::MessageText lastRecord;  // label 1013: "Gamma In -> Out at 03/02/93 12:00:00p"
};

// Dates are always month/day/two-digit year, never the locale's form, so
// that the fields parse back to the day they show.
EditDatabaseTexts MakeEditDatabaseTexts(std::int32_t earliest, std::int32_t latest,
                                        const TimeDBObject& last, bool use24Hour);

// The three modes, by the id of their radio button.
enum class EditDatabaseMode { kRange = 408, kUpTo = 409, kLastSession = 413 };

struct EditDatabaseInput {
  EditDatabaseMode mode = EditDatabaseMode::kRange;
  std::string_view startDate;  // field 406
  std::string_view endDate;    // field 407
  std::string_view upToDate;   // field 410
  std::int32_t earliest = 0;   // the earliest record time found at opening
  // The deleted-data file when the box is ticked; the last session is never
  // stored.
  std::optional<std::string> deletedDataFile;
};

enum class EditDatabaseCheck { kAccepted, kInvalidStartDate, kInvalidEndDate, kInvalidDate };

// Checks the fields of the mode in the order the user is told about them.
// A range runs from 00:00:00 of its first day to 23:59:59 of its last; "up
// to and including" from the earliest record. Start and end are not
// compared: a start after the end removes nothing.
EditDatabaseCheck MakeDeletionRequest(const EditDatabaseInput& input, DeletionRequest& request);

CheckMessage MessageFor(EditDatabaseCheck check);

// The messages around a deletion.
inline constexpr CheckMessage kDatabaseEmpty{"Database is empty.", "Edit Database"};
inline constexpr CheckMessage kCannotLoad{"Cannot Load Database.", "Error"};
inline constexpr CheckMessage kRewriteFailed{"Error storing data.", "File error"};
// Caption "File error".
platform::MessageText DeletedDataFileErrorText(const std::string& fileName);
// Caption "Edit Database": the rewrite left out unreadable data, whose file
// is kept at `backupPath`.
platform::MessageText BackupKeptText(const std::string& backupPath);

}  // namespace hr
