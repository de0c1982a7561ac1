#include "platform/locale_clock.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdint>

namespace hr::platform {

bool FormatUses24Hour(std::string_view timeFormat) {
  for (std::size_t i = 0; i + 1 < timeFormat.size(); ++i) {
    if (timeFormat[i] != '%') continue;
    std::size_t j = i + 1;
    // Skip the flags and modifiers strftime allows between % and the letter.
    while (j < timeFormat.size() &&
           std::string_view("_-0^#EO").find(timeFormat[j]) != std::string_view::npos) {
      ++j;
    }
    if (j >= timeFormat.size()) break;
    switch (timeFormat[j]) {
      case 'H':
      case 'k':
      case 'T':
      case 'R':
        return true;
      case 'I':
      case 'l':
      case 'r':
        return false;
      case '%':
        i = j;
        break;
      default:
        break;
    }
  }
  return false;
}

bool LocaleUses24Hour() {
  // A locale of its own, so the program's global locale stays untouched.
  locale_t loc = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0))
    loc = ::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  bool result = FormatUses24Hour(::nl_langinfo_l(T_FMT, loc));
  ::freelocale(loc);
  return result;
}

int LocaleFirstWeekday() {
  locale_t loc = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0))
    loc = ::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  // glibc counts the first weekday from 1, for the day its week_1stday
  // date fell on: a Sunday (19971130) in nearly every locale, else taken
  // to be a Monday.
  const int first = *::nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, loc);
  const auto base = static_cast<unsigned>(
      reinterpret_cast<std::uintptr_t>(::nl_langinfo_l(_NL_TIME_WEEK_1STDAY, loc)));
  ::freelocale(loc);
  const int baseWeekday = base == 19971201u ? 1 : 0;
  if (first < 1 || first > 7) return 1;
  return (baseWeekday + first - 1) % 7;
}

}  // namespace hr::platform
