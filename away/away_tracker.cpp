#include "away/away_tracker.h"

#include <algorithm>

#include "database/time_text.h"
#include "dialogs/punch_earlier_check.h"

namespace hr {

namespace {
constexpr const char* kOptions = "Options";
}  // namespace

AwaySettings ReadAwaySettings(const SettingsFile& settings) {
  AwaySettings away;
  const int seconds = settings.ReadInt(kOptions, kAwayAfterSecondsKey, 0);
  away.afterSeconds = std::max(0, seconds);
  away.keptSeconds =
      seconds < 0
          ? static_cast<std::int32_t>(std::min<std::int64_t>(-std::int64_t{seconds}, INT32_MAX))
          : 0;
  away.onLock = settings.ReadSwitch(kOptions, kAwayOnLockKey, "YES");
  away.onSleep = settings.ReadSwitch(kOptions, kAwayOnSleepKey, "YES");
  away.remindAfterHours = std::max(0, settings.ReadInt(kOptions, kRemindAfterHoursKey, 0));
  return away;
}

bool WriteAwaySettings(const SettingsFile& settings, const AwaySettings& away) {
  const std::int32_t seconds = away.Enabled() ? away.afterSeconds : -std::max(0, away.keptSeconds);
  bool ok = settings.WriteInt(kOptions, kAwayAfterSecondsKey, seconds);
  ok = settings.WriteSwitch(kOptions, kAwayOnLockKey, away.onLock) && ok;
  ok = settings.WriteSwitch(kOptions, kAwayOnSleepKey, away.onSleep) && ok;
  ok = settings.WriteInt(kOptions, kRemindAfterHoursKey, away.remindAfterHours) && ok;
  return ok;
}

void AwayTracker::SetSettings(const AwaySettings& settings) {
  settings_ = settings;
  start_.reset();
  // With the flags cleared, the unlock of a lock seen under the old settings finds locked_ false
  // and is ignored.
  idle_ = locked_ = sleeping_ = false;
}

void AwayTracker::Begin(std::int32_t at) {
  if (!settings_.Enabled() || !punchedIn_) return;
  // Only time punched in counts.
  at = std::max(at, punchedInAt_);
  // Reports may come out of order: a lock at 1000 followed by an idle report counting from 700
  // moves the start back to 700.
  start_ = start_ ? std::min(*start_, at) : at;
}

void AwayTracker::MaybeBack(std::int32_t at) {
  // When several flags are set, only the event that clears the last one ends the period.
  if (idle_ || locked_ || sleeping_ || !start_) return;
  const std::int32_t from = *start_;
  start_.reset();
  lastBack_ = at;
  if (offer_) {
    // A later period joins whatever its length: an offer of 100 to 900 and a return at 960 give
    // 100 to 960. Without an offer, a period exactly as long as the threshold is dropped.
    offer_->to = std::max(offer_->to, at);
  } else if (at - from > settings_.afterSeconds) {
    offer_ = AwayPeriod{from, at};
  }
}

void AwayTracker::Answered(std::int32_t at) {
  offer_.reset();
  // The idle source may tell the input of the answer only after it.
  lastBack_ = at;
  if (start_) start_ = std::max(*start_, at);
}

void AwayTracker::Idle(std::int32_t since, std::int32_t at) {
  Alive(at);
  if (!settings_.Enabled()) return;
  // A report that still counts from before the last return (an idle
  // source that had not seen the input of an unlock) counts from there.
  if (lastBack_) since = std::max(since, *lastBack_);
  idle_ = true;
  // The start never lies after the report, even if the last return carries a later time.
  Begin(std::min(since, at));
}

void AwayTracker::Active(std::int32_t at) {
  Alive(at);
  // locked_ stays as it is, so input at a lock screen does not end the period.
  idle_ = false;
  // Input means the machine is awake, whether or not its resume was told.
  sleeping_ = false;
  MaybeBack(at);
}

void AwayTracker::Locked(std::int32_t at) {
  Alive(at);
  if (!settings_.Enabled() || !settings_.onLock) return;
  locked_ = true;
  Begin(at);
}

void AwayTracker::Unlocked(std::int32_t at) {
  Alive(at);
  // Also ends here when locks are not counted, which leaves the idle state to Active.
  if (!locked_) return;
  locked_ = false;
  // Unlocking takes input, whatever the idle source has seen so far.
  idle_ = false;
  sleeping_ = false;
  MaybeBack(at);
}

void AwayTracker::Sleeping(std::int32_t at) {
  if (!settings_.Enabled() || !settings_.onSleep || sleeping_) return;
  Alive(at);
  sleeping_ = true;
  Begin(at);
}

void AwayTracker::Resumed(std::int32_t at) {
  if (!settings_.Enabled() || !settings_.onSleep) return;
  // Has to come before Alive, which overwrites the last sign of life. With the last tick at 1000
  // and a resume at 5000, the period starts at 1000.
  if (!sleeping_) Begin(lastAlive_ ? std::min(*lastAlive_, at) : at);
  Alive(at);
  sleeping_ = false;
  // Waking the machine takes input; the idle source may tell it later.
  idle_ = false;
  MaybeBack(at);
}

void AwayTracker::Tick(std::int32_t at) {
  // A gap shorter than a minute is more likely a busy machine than a sleep.
  const std::int64_t least = std::max<std::int64_t>(settings_.afterSeconds, kLeastUnreportedSleep);
  // The first tick has nothing to compare with and is no gap. With a threshold of 300 a gap of 301
  // seconds counts; with 30 it takes 61.
  const bool gap = lastAlive_ && at - *lastAlive_ > least;
  if (gap && !sleeping_ && settings_.Enabled() && settings_.onSleep) {
    Resumed(at);
    return;
  }
  Alive(at);
}

void AwayTracker::SetPunchedIn(bool punchedIn, std::int32_t at) {
  // A repeated report of the same state must not discard the start of a running period.
  if (punchedIn == punchedIn_) return;
  punchedIn_ = punchedIn;
  punchedInAt_ = at;
  start_.reset();
  if (!punchedIn) {
    offer_.reset();
    return;
  }
  // Punched in while away: the away time while punched in begins now.
  if (idle_ || locked_ || sleeping_) Begin(at);
}

void IdleSampler::Sample(AwayTracker& tracker, std::int32_t at, std::uint32_t idleMilliseconds) {
  // The idle time grows until there is input, so a smaller value than last time means input in
  // between.
  const bool input = idleMilliseconds < last_;
  last_ = idleMilliseconds;
  const std::int64_t threshold = std::int64_t{tracker.Settings().afterSeconds} * 1000;
  // Input is handled before the threshold, so one sample can end an idle period and start the
  // next.
  if (reported_ && input) {
    reported_ = false;
    tracker.Active(at);
  }
  if (!reported_ && tracker.Settings().Enabled() && idleMilliseconds >= threshold) {
    reported_ = true;
    // A sample of 600000 ms taken at 5000 puts the last input at 4400.
    tracker.Idle(at - static_cast<std::int32_t>(idleMilliseconds / 1000), at);
  }
}

namespace {

std::string Clock(std::int32_t time, bool use24Hour, bool withDate) {
  std::string text = FormatTime(time, /*withSeconds=*/false, use24Hour);
  return withDate ? DateText(time, kDatePattern) + " " + text : text;
}

// Whole minutes between the minutes shown, so the length agrees with the
// two times beside it.
std::string Length(std::int32_t from, std::int32_t to) {
  // From 10:02:50 to 10:47:10 less than 45 minutes pass, but the difference of the shown minutes
  // gives 0:45.
  const std::int64_t minutes = std::max<std::int64_t>(0, to / 60 - from / 60);
  const std::int64_t rest = minutes % 60;
  return std::to_string(minutes / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

}  // namespace

AwayChoice MakeAwayChoice(const AwayPeriod& period, const std::string& project,
                          std::optional<std::int32_t> lastPunch, std::int32_t now, bool use24Hour) {
  const bool otherDay = DateText(period.from) != DateText(period.to);
  AwayChoice choice;
  const std::string from = Clock(period.from, use24Hour, otherDay);
  choice.text = platform::Filled(
      "Away from %1 to %2 (%3) while punched in to %4",
      {from, Clock(period.to, use24Hour, otherDay), Length(period.from, period.to), project});
  choice.punchOutText = platform::Filled("Punch &Out at %1", {from});
  choice.punchOutTime = period.from;
  EarlierCheck check = EarlierCheck::kAccepted;
  if (lastPunch && period.from < *lastPunch) {
    check = EarlierCheck::kBeforeLast;
  } else if (period.from > now) {
    check = EarlierCheck::kAfterNow;
  }
  choice.punchOutAllowed = check == EarlierCheck::kAccepted;
  if (!choice.punchOutAllowed) {
    const CheckMessage message = PunchOutEarlierMessage(check);
    choice.reason = message.text;
    choice.reasonCaption = message.caption;
  }
  return choice;
}

platform::MessageText AwaySourcesText(const AwaySourceNames& names) {
  // A source's name is data; "yes", "none" and the reasons are words.
  const auto part = [](platform::MessageText name, const std::string& reason) {
    if (!name.english.empty()) return name;
    if (reason.empty()) return platform::MessageText("none");
    return platform::Composed("none (%1)", {platform::MessageText(reason)});
  };
  return platform::Composed("Idle: %1; lock: %2; sleep: %3",
                            {part(platform::Data(names.idle), names.noIdleReason),
                             part(platform::MessageText(names.lock), names.noLockReason),
                             part(platform::Data(names.sleep), names.noSleepReason)});
}

ReminderText MakeReminder(const std::string& project, int hours) {
  return {platform::Counted("Punched in to %1 for more than %n hour.",
                            "Punched in to %1 for more than %n hours.", hours, {project}),
          platform::Counted("Over %n hour on %1", "Over %n hours on %1", hours, {project})};
}

int AwayMinutes(std::int32_t seconds) {
  if (seconds <= 0) return kDefaultAwayMinutes;
  // 61 seconds show as 2 minutes. The sum is 64 bits wide, so adding 59 cannot overflow.
  return static_cast<int>((std::int64_t{seconds} + 59) / 60);
}

}  // namespace hr
