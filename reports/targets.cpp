/*
 * Turns target settings between H:MM text and seconds, and answers what a weekday owes. A negative
 * figure stands for unset, while 0 is a set target: a free day. ReadTargets folds the daily target
 * into the seven days, so Targets carries no daily figure of its own, and WriteTargets takes
 * Monday's for it on the way back.
 */
#include "reports/targets.h"

#include <cstdio>

namespace hr {

namespace target_settings {

const char* DayKey(int weekday) {
  static constexpr const char* kKeys[] = {"TargetSunday",    "TargetMonday",   "TargetTuesday",
                                          "TargetWednesday", "TargetThursday", "TargetFriday",
                                          "TargetSaturday"};
  // The second modulo lifts a negative remainder into 0 to 6: -1 gives 6, Saturday.
  return kKeys[(weekday % 7 + 7) % 7];
}

}  // namespace target_settings

std::optional<std::int32_t> ParseTargetText(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const std::size_t colon = text.find(':');
  const std::string_view hours = text.substr(0, colon);
  const std::string_view minutes =
      colon == std::string_view::npos ? std::string_view("0") : text.substr(colon + 1);
  // The cap on digits comes before the sum, so the int cannot overflow.
  const auto number = [](std::string_view digits, std::size_t most) -> std::optional<int> {
    if (digits.empty() || digits.size() > most) return {};
    int value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return {};
      value = value * 10 + (c - '0');
    }
    return value;
  };
  const std::optional<int> h = number(hours, 3);
  const std::optional<int> m = number(minutes, 2);
  // A lone "8" gets the single digit "0" as its minutes, so two digits are asked for only after a
  // colon: "8:5" is refused.
  if (!h || !m || *m > 59 || (colon != std::string_view::npos && minutes.size() != 2)) return {};
  // A week of 168 hours is the most anyone can owe.
  if (*h * 60 + *m > 168 * 60) return {};
  // "7:30" is 450 minutes, so 27000 seconds.
  return (*h * 60 + *m) * 60;
}

std::string TargetText(std::int32_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 3600, seconds / 60 % 60);
  return text;
}

Targets ReadTargets(const SettingsFile& settings) {
  using namespace target_settings;
  const auto read = [&](const char* key) {
    // An empty or malformed text becomes -1, the same as a missing key.
    return ParseTargetText(settings.ReadText(kSection, key, "")).value_or(-1);
  };
  Targets targets;
  const std::int32_t daily = read(kDaily);
  for (int day = 0; day < 7; ++day) {
    const std::int32_t own = read(DayKey(day));
    // An own 0 wins over the daily target, so a free day stays free.
    targets.day[day] = own >= 0 ? own : daily;
  }
  targets.week = read(kWeekly);
  return targets;
}

bool WriteTargets(const SettingsFile& settings, const Targets& targets) {
  using namespace target_settings;
  const auto text = [](std::int32_t seconds) { return seconds < 0 ? "" : TargetText(seconds); };
  bool written = settings.WriteText(kSection, kWeekly, text(targets.week));
  // The daily target is the weekdays' common one; a day apart from it gets
  // its own key.
  const std::int32_t daily = targets.day[1];
  // The write stands before && so that it is tried even when an earlier one failed.
  written = settings.WriteText(kSection, kDaily, text(daily)) && written;
  for (int day = 0; day < 7; ++day) {
    const bool own = targets.day[day] != daily;
    written =
        settings.WriteText(kSection, DayKey(day), own ? text(targets.day[day]) : "") && written;
  }
  return written;
}

std::int32_t DayTarget(const Targets& targets, int weekday) {
  const std::int32_t target = targets.day[(weekday % 7 + 7) % 7];
  // An unset day owes 0, so callers can add it up without a check.
  return target < 0 ? 0 : target;
}

bool HasTargets(const Targets& targets) {
  if (targets.week >= 0) return true;
  for (std::int32_t day : targets.day) {
    if (day >= 0) return true;
  }
  return false;
}

}  // namespace hr
