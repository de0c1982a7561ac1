/*
 * Prepares the texts of the database editing dialog and turns its typed input into a
 * DeletionRequest, without deleting anything itself. Typed days become punch times through
 * TypedDay, and the first one that fails decides the check returned, which MessageFor words for
 * the user. The last two functions word messages about storing deleted data and about a kept
 * backup.
 */
#include "dialogs/edit_database_check.h"

#include "database/time_text.h"

namespace hr {

namespace {

// One typed day at the given time of day; none when it does not parse or
// does not fit a punch time.
std::optional<std::int32_t> TypedDay(std::string_view text, int hour, int minute, int second) {
  // Set by ParseDate, so they may be read only after it succeeds.
  int month, day, year;
  if (!ParseDate(text, month, day, year)) return std::nullopt;
  return MakePunchTime(year, month, day, hour, minute, second);
}

}  // namespace

EditDatabaseTexts MakeEditDatabaseTexts(std::int32_t earliest, std::int32_t latest,
                                        const TimeDBObject& last, bool use24Hour) {
  EditDatabaseTexts texts;
  texts.dateRange = platform::Filled(
      "%1 to %2", {DateText(earliest, kDatePattern), DateText(latest, kDatePattern)});
  texts.firstDay = DateText(earliest, kDatePattern);
  texts.lastRecord =
      platform::Filled("%1 In -> Out at %2",
                       {last.project, DateText(last.time, "%m/%d/%y ") +
                                          FormatTime(last.time, /*withSeconds=*/true, use24Hour)});
  return texts;
}

EditDatabaseCheck MakeDeletionRequest(const EditDatabaseInput& input, DeletionRequest& request) {
  // Clears what an earlier call left. The two date modes never set request.mode and so rely on its
  // default, and a refused date leaves the request in this cleared state.
  request = {};
  switch (input.mode) {
    case EditDatabaseMode::kRange: {
      const std::optional<std::int32_t> from = TypedDay(input.startDate, 0, 0, 0);
      if (!from) return EditDatabaseCheck::kInvalidStartDate;
      // The end day counts up to its last second: the same day in both fields gives 0:00:00 to
      // 23:59:59, not an empty span.
      const std::optional<std::int32_t> to = TypedDay(input.endDate, 23, 59, 59);
      if (!to) return EditDatabaseCheck::kInvalidEndDate;
      request.from = *from;
      request.to = *to;
      break;
    }
    case EditDatabaseMode::kUpTo: {
      const std::optional<std::int32_t> to = TypedDay(input.upToDate, 23, 59, 59);
      if (!to) return EditDatabaseCheck::kInvalidDate;
      // No start is typed in this mode, so the span begins at the `earliest` the caller put into
      // the input.
      request.from = input.earliest;
      request.to = *to;
      break;
    }
    case EditDatabaseMode::kLastSession:
      request.mode = DeletionRequest::Mode::kLastSession;
      // Returns before the file name is copied, so this request carries only its mode, with no
      // bounds and no deletedDataFile.
      return EditDatabaseCheck::kAccepted;
  }
  request.deletedDataFile = input.deletedDataFile;
  return EditDatabaseCheck::kAccepted;
}

CheckMessage MessageFor(EditDatabaseCheck check) {
  switch (check) {
    case EditDatabaseCheck::kInvalidStartDate:
      return {"Invalid Start Date", "Error"};
    case EditDatabaseCheck::kInvalidEndDate:
      return {"Invalid End Date", "Error"};
    case EditDatabaseCheck::kInvalidDate:
      return {"Invalid Date", "Error"};
    case EditDatabaseCheck::kAccepted:
      break;
  }
  // Empty texts for kAccepted, which has no message.
  return {"", ""};
}

platform::MessageText DeletedDataFileErrorText(const std::string& fileName) {
  return platform::Filled(
      "Cannot store the deleted data in %1.\nNothing was deleted. Untick \"Store deleted data "
      "in\" to delete without keeping the data.",
      {fileName});
}

platform::MessageText BackupKeptText(const std::string& backupPath) {
  return platform::Filled(
      "Part of the database could not be read and is not in the rewritten file.\nThe file as "
      "it was is kept as %1.",
      {backupPath});
}

}  // namespace hr
