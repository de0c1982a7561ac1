// The punch state as panels and the session bus show it: whether a session
// runs, since when, and the time worked today and this week, read from the
// database's tail without walking its history.
#pragma once

#include <cstdint>
#include <string>

#include "platform/message_text.h"
#include "platform/settings_file.h"

namespace hr {

struct PunchState {
  bool punchedIn = false;
  std::string project;           // the stored name; empty when out
  std::int32_t sessionStart = 0; // UTC seconds; 0 when out
  std::int64_t todaySeconds = 0;
  std::int64_t weekSeconds = 0;  // from the locale's first weekday, as the reports count it
  // Today's target (0 on a free day or with a weekly target only) and the
  // week's balance so far, as the balance report counts them; -1 and 0
  // where the settings give no target.
  std::int64_t targetSeconds = -1;
  std::int64_t balanceSeconds = 0;
  bool operator==(const PunchState&) const = default;
};

// The state of the database file at `now`; false when it cannot be read
// (missing, unreadable). Sessions pair as the daily report pairs them: a
// punch in that another follows counts nothing more, the open session
// counts up to now.
bool ReadPunchState(const std::string& fileName, std::int32_t now, PunchState& state);

// Adds the target and the balance from the targets of `settings`; the
// state keeps none without them or when the file cannot be read.
void ReadTargetState(const SettingsFile& settings, const std::string& fileName,
                     PunchState& state);

// Today's target and the week's balance as the tooltip writes them,
// "8:00" and "+1:35" (whole minutes towards the past); "" without targets.
std::string TargetFigure(const PunchState& state);
std::string BalanceFigure(const PunchState& state);

// The line a tooltip adds below the title: "since 9:05a · today 5:12" while
// punched in, "today 5:12" while out (UTF-8).
platform::MessageText StateSummary(const PunchState& state, bool use24Hour);

}  // namespace hr
