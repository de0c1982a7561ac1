// Today's total against its target and the week's balance in one line,
// as the main window and its tray icon show it.
#pragma once

#include <optional>
#include <string>

#include "platform/message_text.h"
#include "platform/settings_file.h"
#include "reports/balance.h"

namespace hr {

class TimeDatabase;

// Today's figures from the database's records of this week (only read),
// the targets of the settings and the locale's first weekday; nothing
// without targets or when the file cannot be read.
std::optional<TodayBalance> ReadTodayBalance(const SettingsFile& settings,
                                             TimeDatabase& database);

// "Today 5:12 of 8:00 · week +1:35" from the same; "" when there is none.
platform::MessageText TodayBalanceText(const SettingsFile& settings, TimeDatabase& database);

}  // namespace hr
