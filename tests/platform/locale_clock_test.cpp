/*
 * Checks which strftime-style time formats count as 24-hour: those with %H, %k, %T or %R, even
 * with an E modifier, but not an escaped %%H or an empty format.
 */
#include "platform/locale_clock.h"

#include <gtest/gtest.h>

namespace hr::platform {
namespace {

TEST(LocaleClockTest, HoursInTheTimeFormat) {
  struct Case {
    const char* format;
    bool h24;
  } cases[] = {
      {"%H:%M:%S", true},     {"%T", true},  {"%k.%M", true},     {"%R", true},
      {"%I:%M:%S %p", false}, {"%r", false}, {"%l:%M %p", false}, {"%%H", false},
      {"%EH", true},          {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatUses24Hour(c.format), c.h24) << c.format;
}

}  // namespace
}  // namespace hr::platform
