// The hours owed, from the settings: [Options] DailyTarget and
// WeeklyTarget (either or both), TargetMonday … TargetSunday over the daily
// one; each as H:MM, or 0 for a free day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings_file.h"
#include "reports/report_request.h"

namespace hr::target_settings {

inline constexpr const char* kSection = "Options";
inline constexpr const char* kDaily = "DailyTarget";
inline constexpr const char* kWeekly = "WeeklyTarget";
// TargetSunday … TargetSaturday, by weekday 0 … 6.
const char* DayKey(int weekday);

}  // namespace hr::target_settings

namespace hr {

// "8:00", "7:30", "40:00", "8" or "0" as seconds; nothing for any other
// text, and for an empty one.
std::optional<std::int32_t> ParseTargetText(std::string_view text);
// "8:00": the H:MM a target is stored and shown as.
std::string TargetText(std::int32_t seconds);

Targets ReadTargets(const SettingsFile& settings);
// Writes every key of the targets; an unset one is written empty.
bool WriteTargets(const SettingsFile& settings, const Targets& targets);

// The seconds owed on a weekday: its own key, else the daily target, else
// nothing.
std::int32_t DayTarget(const Targets& targets, int weekday);
bool HasTargets(const Targets& targets);

}  // namespace hr
