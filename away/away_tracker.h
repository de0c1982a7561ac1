// Away detection without any window: the events of the idle, lock and
// sleep sources, fed in with their times, decide when the user was away
// while punched in and what the "Away" dialog may offer on return.
//
// Away begins at the first of: the last input before an idle report, the
// lock, the sleep. It ends at the first sign of the user (input, unlock,
// resume) once no lock or sleep holds it any longer. Only a period longer
// than the threshold is offered; periods that end while an offer is still
// unanswered join it, so one dialog covers the first moment away to now.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/message_text.h"
#include "platform/settings_file.h"

namespace hr {

// "Options" keys of the settings file; absent or 0 means off, and so does
// a negative threshold, which keeps its seconds for when it is on again.
inline constexpr const char* kAwayAfterSecondsKey = "AwayAfterSeconds";
inline constexpr const char* kAwayOnLockKey = "AwayOnLock";
inline constexpr const char* kAwayOnSleepKey = "AwayOnSleep";
inline constexpr const char* kRemindAfterHoursKey = "RemindAfterHours";
inline constexpr int kDefaultAwayMinutes = 10;
// The shortest gap in the main loop's timer taken for a sleep nobody told.
inline constexpr int kLeastUnreportedSleep = 60;

struct AwaySettings {
  std::int32_t afterSeconds = 0;  // 0: away detection is off
  bool onLock = true;
  bool onSleep = true;
  int remindAfterHours = 0;      // 0: no reminder
  std::int32_t keptSeconds = 0;  // while off: the threshold chosen before
  bool Enabled() const { return afterSeconds > 0; }
};

// The settings as stored in "Options"; files without them are off.
AwaySettings ReadAwaySettings(const SettingsFile& settings);
// False when a key could not be written.
bool WriteAwaySettings(const SettingsFile& settings, const AwaySettings& away);

// One away period: from the first moment away to the return.
struct AwayPeriod {
  std::int32_t from = 0;
  std::int32_t to = 0;
  bool operator==(const AwayPeriod&) const = default;
};

class AwayTracker {
 public:
  explicit AwayTracker(AwaySettings settings = {}) : settings_(settings) {}

  const AwaySettings& Settings() const { return settings_; }
  // New settings forget any period in progress, though not an offer.
  void SetSettings(const AwaySettings& settings);

  // No input since `since` (the idle source reports once the threshold
  // has passed); `at` is when the report came.
  void Idle(std::int32_t since, std::int32_t at);
  // Input again.
  void Active(std::int32_t at);
  void Locked(std::int32_t at);
  void Unlocked(std::int32_t at);
  // The machine is about to sleep; a second report before the resume
  // keeps the first moment.
  void Sleeping(std::int32_t at);
  // The machine woke. Without a sleep report before it (a source that
  // missed it) the away time begins at the last sign of life.
  void Resumed(std::int32_t at);
  // A sign that the program runs: the main loop's timer. A gap longer than
  // the threshold since the last one is a sleep nobody reported.
  void Tick(std::int32_t at);

  // Punch state changes: only time punched in counts, so a punch in during
  // an away period moves its start to the punch; punched out, nothing is
  // tracked and any offer goes.
  void SetPunchedIn(bool punchedIn, std::int32_t at);

  // Whether the user is away now.
  bool Away() const { return start_.has_value() && !back_; }
  // The period to offer, once the user is back; stays until Answered().
  const std::optional<AwayPeriod>& Offer() const { return offer_; }
  // The dialog was answered at `at`: the offer goes. The answer is a sign
  // of the user, so the time the dialog stood open is no new away period.
  void Answered(std::int32_t at);

 private:
  void Begin(std::int32_t at);
  void MaybeBack(std::int32_t at);
  void Alive(std::int32_t at) { lastAlive_ = at; }

  AwaySettings settings_;
  bool punchedIn_ = false;
  std::int32_t punchedInAt_ = 0;
  bool idle_ = false;
  bool locked_ = false;
  bool sleeping_ = false;
  bool back_ = false;
  std::optional<std::int32_t> start_;
  std::optional<std::int32_t> lastAlive_;
  std::optional<std::int32_t> lastBack_;
  std::optional<AwayPeriod> offer_;
};

// What the "Away" dialog offers for a period while punched in: the texts,
// and whether the punch out at its start passes the checks of Punch Out
// Earlier against the last punch and the present (if not, only Keep, with
// the reason).
struct AwayChoice {
  platform::MessageText text;  // "Away from 10:02 to 10:47 (0:45) while punched in to Alpha"
  platform::MessageText punchOutText;  // "Punch &Out at 10:02"
  bool punchOutAllowed = false;
  std::string reason;  // why only Keep is offered
  std::string reasonCaption;  // the caption of its message box
  std::int32_t punchOutTime = 0;
};
AwayChoice MakeAwayChoice(const AwayPeriod& period, const std::string& project,
                          std::optional<std::int32_t> lastPunch, std::int32_t now, bool use24Hour);

// Away Detection's line on the sources, "Idle: X11; lock: yes; sleep:
// logind"; an empty name is "none" with the reason.
struct AwaySourceNames {
  std::string idle;   // "X11", "GNOME", "Wayland"
  std::string lock;   // "yes" when a screensaver or logind session reports
  std::string sleep;  // "logind"
  std::string noIdleReason, noLockReason, noSleepReason;
};
platform::MessageText AwaySourcesText(const AwaySourceNames& names);

// An idle source that tells only how long there has been no input (the
// X11 screensaver extension), turned into Idle and Active events: idle once
// the threshold has passed, active at the first sample that shows input.
class IdleSampler {
 public:
  // Feeds one sample taken at `at`.
  void Sample(AwayTracker& tracker, std::int32_t at, std::uint32_t idleMilliseconds);

 private:
  bool reported_ = false;
  std::uint32_t last_ = 0;
};

// The reminder once punched in to `project` longer than `hours`: the
// notification's text, and the status line's, short enough to fit there,
// with the name last so that only a long name is cut.
struct ReminderText {
  platform::MessageText message;     // "Punched in to Alpha for more than 1 hour."
  platform::MessageText statusLine;  // "Over 1 hour on Alpha"
};
ReminderText MakeReminder(const std::string& project, int hours);

// Minutes as the dialog shows them: whole minutes of a threshold, rounded up.
int AwayMinutes(std::int32_t seconds);

}  // namespace hr
