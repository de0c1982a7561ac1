/*
 * Builds the texts the active-project warning opens with, judges a typed punch-out date and time,
 * and turns a refusal into message box text. Nothing is kept between calls. The parsing and the
 * comparisons happen in CheckTypedPunchTime, which gets the punch-in time as its lower limit.
 */
#include "dialogs/active_project_check.h"

#include "database/time_text.h"

namespace hr {

ActiveProjectTexts MakeActiveProjectTexts(std::int32_t punchInTime, bool use24Hour) {
  ActiveProjectTexts texts;
  texts.punchedIn = platform::Filled("Punched In: %1",
                                     {DateText(punchInTime, "%m/%d/%y ") +
                                      FormatTime(punchInTime, /*withSeconds=*/true, use24Hour)});
  texts.date = DateText(punchInTime, kDatePattern);
  // Without seconds, since a typed time counts to the minute: 9:05:12a shows as 9:05a here, while
  // `punchedIn` keeps the 12 seconds.
  texts.time = FormatTime(punchInTime, /*withSeconds=*/false, use24Hour);
  return texts;
}

PunchOutCheck CheckEarlierPunchOut(std::string_view dateText, std::string_view timeText,
                                   std::int32_t punchInTime, std::int32_t now, std::int32_t& time) {
  // Maps each shared result to this dialog's own, so that kBeforeLast reads as before the
  // punch-in.
  switch (CheckTypedPunchTime(dateText, timeText, punchInTime, now, time)) {
    case TypedTimeCheck::kAccepted:
      return PunchOutCheck::kAccepted;
    case TypedTimeCheck::kInvalidDate:
      return PunchOutCheck::kInvalidDate;
    case TypedTimeCheck::kInvalidTime:
      return PunchOutCheck::kInvalidTime;
    case TypedTimeCheck::kBeforeLast:
      return PunchOutCheck::kBeforePunchIn;
    case TypedTimeCheck::kAfterNow:
      break;
  }
  return PunchOutCheck::kAfterNow;
}

CheckMessage MessageFor(PunchOutCheck check) {
  switch (check) {
    case PunchOutCheck::kInvalidDate:
      return {"Invalid Date", "Error"};
    case PunchOutCheck::kInvalidTime:
      return {"Invalid Time", "Error"};
    case PunchOutCheck::kBeforePunchIn:
      return {"Punch out time cannot be before punch in time!", "Chronotallyware"};
    case PunchOutCheck::kAfterNow:
      return {"Cannot set punch out time after current time!", "Chronotallyware"};
    case PunchOutCheck::kAccepted:
      break;
  }
  // Reached for kAccepted, so empty texts mean there is nothing to show.
  return {"", ""};
}

}  // namespace hr
