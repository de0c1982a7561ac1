#include "dialogs/active_project_check.h"

#include "database/time_text.h"

namespace hr {

ActiveProjectTexts MakeActiveProjectTexts(std::int32_t punchInTime, bool use24Hour) {
  ActiveProjectTexts texts;
  texts.punchedIn = "Punched In: " + DateText(punchInTime, "%m/%d/%y ") +
                    FormatTime(punchInTime, /*withSeconds=*/true, use24Hour);
  texts.date = DateText(punchInTime, kDatePattern);
  texts.time = FormatTime(punchInTime, /*withSeconds=*/false, use24Hour);
  return texts;
}

PunchOutCheck CheckEarlierPunchOut(std::string_view dateText, std::string_view timeText,
                                   std::int32_t punchInTime, std::int32_t now, std::int32_t& time) {
  int month, day, year;
  if (!ParseDate(dateText, month, day, year)) return PunchOutCheck::kInvalidDate;
  int hour, minute;
  if (!ParseTime(timeText, hour, minute)) return PunchOutCheck::kInvalidTime;
  // A date whose punch time does not fit the stored field is no valid date.
  const std::optional<std::int32_t> built = MakePunchTime(year, month, day, hour, minute, 0);
  if (!built) return PunchOutCheck::kInvalidDate;
  if (*built < punchInTime) return PunchOutCheck::kBeforePunchIn;
  if (*built > now) return PunchOutCheck::kAfterNow;
  time = *built;
  return PunchOutCheck::kAccepted;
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
  return {"", ""};
}

}  // namespace hr
