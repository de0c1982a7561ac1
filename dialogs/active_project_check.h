// The texts and checks of the active-project warning, without any window:
// what its fields show when it opens and whether a typed punch-out time is
// accepted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dialogs/punch_time_check.h"
#include "platform/message_text.h"

namespace hr {

struct ActiveProjectTexts {
  platform::MessageText punchedIn;  // "Punched In: 03/07/93 9:05:12a"
  std::string date;       // "03/07/93"
  std::string time;       // "9:05a"
};

ActiveProjectTexts MakeActiveProjectTexts(std::int32_t punchInTime, bool use24Hour);

enum class PunchOutCheck { kAccepted, kInvalidDate, kInvalidTime, kBeforePunchIn, kAfterNow };

// Checks in the order the user is told about them. On kAccepted, `time` is
// the punch-out time at second 0 of the typed minute (the later instance
// that passes, in a repeated hour).
PunchOutCheck CheckEarlierPunchOut(std::string_view dateText, std::string_view timeText,
                                   std::int32_t punchInTime, std::int32_t now, std::int32_t& time);

// The message box for a refused check.
CheckMessage MessageFor(PunchOutCheck check);

}  // namespace hr
