/*
 * Turns the last database record and the present time into the dialogs' opening texts, and turns
 * what was typed back into a punch or a refusal. The Make functions also hand out notBefore, which
 * the caller is to pass to the matching Check function. Both Check functions leave the parsing and
 * the time limits to CheckTypedPunchTime and translate its result; punching in adds the project
 * name. A refusal then goes to the Message function of the same dialog for its wording.
 */
#include "dialogs/punch_earlier_check.h"

#include "database/time_text.h"
#include "projects/project_names.h"

namespace hr {

namespace {

constexpr const char* kCaption = "Chronotallyware";

std::string DateAndTime(std::int32_t time, bool use24Hour) {
  return DateText(time, "%m/%d/%y ") + FormatTime(time, /*withSeconds=*/true, use24Hour);
}

// No default label, so a compiler that warns about unhandled enumerators points here when
// TypedTimeCheck grows. An unmapped value would come out as the refusal kAfterNow, never as
// kAccepted.
EarlierCheck FromTypedCheck(TypedTimeCheck check) {
  switch (check) {
    case TypedTimeCheck::kAccepted:
      return EarlierCheck::kAccepted;
    case TypedTimeCheck::kInvalidDate:
      return EarlierCheck::kInvalidDate;
    case TypedTimeCheck::kInvalidTime:
      return EarlierCheck::kInvalidTime;
    case TypedTimeCheck::kBeforeLast:
      return EarlierCheck::kBeforeLast;
    case TypedTimeCheck::kAfterNow:
      break;
  }
  return EarlierCheck::kAfterNow;
}

}  // namespace

EarlierDefaults MakeEarlierDefaults(std::int32_t now, bool use24Hour) {
  // Without seconds the default reads back as second 0: at 9:05:42 the field holds 9:05a, which
  // stands for 9:05:00 and so is not after now.
  return {DateText(now, kDatePattern), FormatTime(now, /*withSeconds=*/false, use24Hour)};
}

PunchOutEarlierTexts MakePunchOutEarlierTexts(const TimeDBObject* last,
                                              std::string_view currentProject, bool use24Hour) {
  PunchOutEarlierTexts texts;
  // Set for a punch out too, although the labels below use the record only when it is a punch in.
  if (last) texts.notBefore = last->time;
  if (last && last->IsPunchIn()) {
    texts.currentProject = platform::Filled("Current Project: %1", {last->project});
    texts.punchedInAt = platform::Filled("Punched In At: %1", {DateAndTime(last->time, use24Hour)});
  } else {
    texts.currentProject = platform::Filled("Current Project: %1", {std::string(currentProject)});
    texts.punchedInAt = "Punched In At: (N/A)";
  }
  return texts;
}

PunchInEarlierTexts MakePunchInEarlierTexts(const TimeDBObject* last, bool use24Hour) {
  // With nullopt CheckTypedPunchTime skips its lower limit, so the first punch of an empty
  // database is never refused as kBeforeLast.
  if (!last) return {"Previous Project: (none)", "Punched Out At: (N/A)", std::nullopt};
  return {platform::Filled("Previous Project: %1", {last->project}),
          platform::Filled(last->IsPunchIn() ? "Punched In At: %1" : "Punched Out At: %1",
                           {DateAndTime(last->time, use24Hour)}),
          last->time};
}

EarlierCheck CheckPunchOutEarlier(std::string_view dateText, std::string_view timeText,
                                  std::optional<std::int32_t> notBefore, std::int32_t now,
                                  std::int32_t& time) {
  return FromTypedCheck(CheckTypedPunchTime(dateText, timeText, notBefore, now, time));
}

EarlierCheck CheckPunchInEarlier(std::string_view dateText, std::string_view timeText,
                                 std::optional<std::int32_t> notBefore, std::int32_t now,
                                 std::string_view projectText, std::int32_t& time,
                                 std::string& name) {
  // The time is held here until the name has passed too, so a refusal leaves both of the caller's
  // outputs untouched.
  std::int32_t checked = 0;
  const EarlierCheck check =
      FromTypedCheck(CheckTypedPunchTime(dateText, timeText, notBefore, now, checked));
  // A bad time is reported ahead of a missing name: with both wrong, the user hears about the time
  // first.
  if (check != EarlierCheck::kAccepted) return check;
  const std::string_view typed = FirstCharacters(projectText, kMaxProjectNameLength);
  if (typed.empty()) return EarlierCheck::kNoProjectName;
  time = checked;
  name = std::string(typed);
  return EarlierCheck::kAccepted;
}

CheckMessage PunchOutEarlierMessage(EarlierCheck check) {
  switch (check) {
    case EarlierCheck::kInvalidDate:
      return {"Invalid Date.", "Error"};
    case EarlierCheck::kInvalidTime:
      return {"Invalid Time.", "Error"};
    case EarlierCheck::kBeforeLast:
      return {"Punch out time cannot be before punch in time!", kCaption};
    case EarlierCheck::kAfterNow:
      return {"Cannot set punch out time after current time!", kCaption};
    case EarlierCheck::kAccepted:
    // CheckPunchOutEarlier cannot return this value, since FromTypedCheck never yields it; it
    // shares the empty message with kAccepted.
    case EarlierCheck::kNoProjectName:
      break;
  }
  return {"", ""};
}

CheckMessage PunchInEarlierMessage(EarlierCheck check) {
  switch (check) {
    case EarlierCheck::kInvalidDate:
    case EarlierCheck::kInvalidTime:
      return PunchOutEarlierMessage(check);
    case EarlierCheck::kBeforeLast:
      return {"Punch in time cannot be before previous punch in/out time!", kCaption};
    case EarlierCheck::kAfterNow:
      return {"Cannot set punch in time after current time!", kCaption};
    case EarlierCheck::kNoProjectName:
      return {"You must specify a project name.", kCaption};
    case EarlierCheck::kAccepted:
      break;
  }
  return {"", ""};
}

}  // namespace hr
