// The clock convention of the user's locale, standing in for the desktop's
// 12/24-hour setting.
#pragma once

#include <string_view>

namespace hr::platform {

// True when a time format shows hours 0 to 23 (%H, %k, %T, %R), false when
// it shows 1 to 12 (%I, %l, %r) or names no hour at all.
bool FormatUses24Hour(std::string_view timeFormat);

// FormatUses24Hour of LC_TIME's time format (nl_langinfo(T_FMT)) in the
// locale the environment names.
bool LocaleUses24Hour();

// The first day of the week in LC_TIME of the environment's locale: 0 for
// Sunday, 1 for Monday, … 6 for Saturday.
int LocaleFirstWeekday();

}  // namespace hr::platform
