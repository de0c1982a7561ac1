// The texts and checks of the Punch In Earlier and Punch Out Earlier
// dialogs, without any window: what their labels and fields show when they
// open and whether what the user typed may be punched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/time_db_object.h"
#include "dialogs/punch_time_check.h"
#include "platform/message_text.h"

namespace hr {

inline constexpr const char* kCannotLoadDatabase = "Cannot Load Database.";
inline constexpr const char* kNotPunchedIn = "Not currently punched into any project!";

// The fields' defaults: the present date as month/day/two-digit year (never
// the locale's form, which a day-first locale would read back as another
// day) and the present time of day without seconds.
struct EarlierDefaults {
  std::string date;  // "03/07/93"
  std::string time;  // "9:05a"
};
EarlierDefaults MakeEarlierDefaults(std::int32_t now, bool use24Hour);

// Punch Out Earlier's labels and the punch-in time it checks against. The
// last record is the running session's punch in as long as this system
// wrote the file; when it is missing or a punch out (the file emptied or
// replaced meanwhile), the labels name the project in memory, the time is
// "(N/A)", and the time is checked against that record only if it exists.
struct PunchOutEarlierTexts {
  platform::MessageText currentProject;  // "Current Project: Alpha"
  platform::MessageText punchedInAt;     // "Punched In At: 03/07/93 9:05:12a"
  std::optional<std::int32_t> notBefore;
};
PunchOutEarlierTexts MakePunchOutEarlierTexts(const TimeDBObject* last,
                                              std::string_view currentProject, bool use24Hour);

// Punch In Earlier's labels and the previous punch time; none without
// records (noPreviousPunch).
struct PunchInEarlierTexts {
  platform::MessageText previousProject;  // "Previous Project: Alpha" / "... (none)"
  platform::MessageText punchedAt;        // "Punched Out At: 03/07/93 9:05:12a" / "... (N/A)"
  std::optional<std::int32_t> notBefore;
};
PunchInEarlierTexts MakePunchInEarlierTexts(const TimeDBObject* last, bool use24Hour);

enum class EarlierCheck {
  kAccepted,
  kInvalidDate,
  kInvalidTime,
  kBeforeLast,
  kAfterNow,
  kNoProjectName,
};

// OK in Punch Out Earlier. On kAccepted `time` is the punch-out time.
EarlierCheck CheckPunchOutEarlier(std::string_view dateText, std::string_view timeText,
                                  std::optional<std::int32_t> notBefore, std::int32_t now,
                                  std::int32_t& time);
// OK in Punch In Earlier: the time first, then the project field's text,
// of which the first 78 characters are the name. On kAccepted `time` and
// `name` are set.
EarlierCheck CheckPunchInEarlier(std::string_view dateText, std::string_view timeText,
                                 std::optional<std::int32_t> notBefore, std::int32_t now,
                                 std::string_view projectText, std::int32_t& time,
                                 std::string& name);

// The message box of a refused check in each dialog.
CheckMessage PunchOutEarlierMessage(EarlierCheck check);
CheckMessage PunchInEarlierMessage(EarlierCheck check);

}  // namespace hr
