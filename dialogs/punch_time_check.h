// A punch time typed into a dialog as a local date and time, checked
// against the last punch and the present. Shared by the active-project
// warning and the Punch In Earlier and Punch Out Earlier dialogs.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace hr {

// The punch times a local date and time (second 0) stands for, earliest
// first: one as a rule; two in the hour repeated when clocks go back (left
// to the C library, that hour would always mean its summer-time instance);
// in the gap when clocks go forward, the one the library gives. Empty when
// none fits a signed 32-bit punch time.
std::vector<std::int32_t> PunchTimesOf(int twoDigitYear, int month, int day, int hour, int minute);

enum class TypedTimeCheck { kAccepted, kInvalidDate, kInvalidTime, kBeforeLast, kAfterNow };

// Checks in the order the user is told about them: the date, the time, not
// before `notBefore` (when there is a last punch), not after `now`. Of the
// instances of a repeated hour that pass, the later is taken. On kAccepted
// `time` is the punch time.
TypedTimeCheck CheckTypedPunchTime(std::string_view dateText, std::string_view timeText,
                                   std::optional<std::int32_t> notBefore, std::int32_t now,
                                   std::int32_t& time);

struct CheckMessage {
  const char* text;
  const char* caption;
};

}  // namespace hr
