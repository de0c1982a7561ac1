#include "platform/locale_clock.h"

#include <langinfo.h>
#include <locale.h>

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

}  // namespace hr::platform
