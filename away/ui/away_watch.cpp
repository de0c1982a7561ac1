/*
 * Turns the reports of the idle, lock and sleep sources into calls on the away tracker, and the
 * tracker's offers into the dialog and a punch out. Configure() opens the sources the settings ask
 * for, each driven by a pump. From then on Deliver() and the one-second Tick() both call
 * SyncPunch() first, to bring the tracker level with the database, then feed it the present time
 * and lead to MaybeOffer(). The dialog runs a nested event loop, so both can be entered again
 * while MaybeOffer() is still waiting.
 */
#include "away/ui/away_watch.h"

#include <QTimer>
#include <cstdlib>

#include "away/gnome_idle_source.h"
#include "away/lock_sources.h"
#include "away/notifier.h"
#include "away/ui/away_detection_dialog.h"
#include "away/ui/away_dialog.h"
#include "away/ui/source_pump.h"
#include "away/wayland_idle_source.h"
#include "away/x11_idle_source.h"
#include "database/clock.h"
#include "dialogs/punch_earlier_check.h"
#include "platform/qt/message_box.h"
#include "platform/qt/translation.h"

namespace hr {

namespace {
constexpr int kTickMs = 1000;
}  // namespace

AwayWatch::AwayWatch(AwayHost& host, QObject* parent)
    : QObject(parent), host_(host), tick_(new QTimer(this)) {
  connect(tick_, &QTimer::timeout, this, &AwayWatch::Tick);
}

AwayWatch::~AwayWatch() { CloseSources(); }

// The pumps go first because they were made on the sources. They are also children of this object,
// but Qt deletes children only after the members, sources_ among them, are destroyed; hence the
// call in the destructor. The plain pointers into sources_ are cleared, or they would dangle.
void AwayWatch::CloseSources() {
  for (SourcePump* pump : pumps_) delete pump;
  pumps_.clear();
  sources_.clear();
  idle_ = gnomeIdle_ = screenSaver_ = logind_ = nullptr;
  notifier_ = nullptr;
}

void AwayWatch::Open(std::unique_ptr<AwaySource> source) {
  pumps_.push_back(new SourcePump(*source, this));
  sources_.push_back(std::move(source));
}

void AwayWatch::Configure() {
  const AwaySettings settings = ReadAwaySettings(host_.AwaySettingsFile());
  tracker_.SetSettings(settings);
  sampler_ = IdleSampler();
  CloseSources();
  noIdleReason_.clear();
  const bool remind = settings.remindAfterHours > 0;
  if (settings.Enabled() || remind) {
    tick_->start(kTickMs);
  } else {
    tick_->stop();
  }
  const auto deliver = [this](const AwayEvent& event) { Deliver(event); };
  if (settings.Enabled()) {
    // Multiplied in 64 bits, since a threshold of 2147484 seconds or more would overflow 32;
    // 5000000 seconds gives 5000000000 ms and is capped at 4294967295.
    const auto thresholdMs = static_cast<std::uint32_t>(
        std::min<std::int64_t>(std::int64_t{settings.afterSeconds} * 1000, UINT32_MAX));
    // On a Wayland desktop the X server (XWayland) sees only its own
    // clients' input, so the compositor's idle protocol goes first.
    std::string noWayland;
    if (auto source = OpenWaylandIdleSource(deliver, thresholdMs, noWayland)) {
      idle_ = source.get();
      Open(std::move(source));
    } else if (auto x11 = OpenX11IdleSource(deliver, noIdleReason_)) {
      idle_ = x11.get();
      Open(std::move(x11));
    } else if (std::getenv("WAYLAND_DISPLAY")) {
      noIdleReason_ = noWayland;
    }
    // Tried besides the source above, not instead of it; SourcesText() prefers this one when it
    // has a name.
    if (auto source = OpenGnomeIdleSource(deliver, thresholdMs)) {
      gnomeIdle_ = source.get();
      Open(std::move(source));
    }
    if (settings.onLock) {
      if (auto source = OpenScreenSaverSource(deliver)) {
        screenSaver_ = source.get();
        Open(std::move(source));
      }
    }
    // One logind source carries both lock and sleep, so either setting opens it.
    if (settings.onLock || settings.onSleep) {
      if (auto source = OpenLogindSource(deliver)) {
        logind_ = source.get();
        Open(std::move(source));
      }
    }
  }
  if (remind) {
    if (auto notifier = Notifier::Open()) {
      notifier_ = notifier.get();
      Open(std::move(notifier));
    }
  }
  SyncPunch(Now());
}

platform::MessageText AwayWatch::SourcesText() const {
  AwaySourceNames names;
  if (!tracker_.Settings().Enabled()) {
    names.noIdleReason = names.noLockReason = names.noSleepReason = "switched off";
    return AwaySourcesText(names);
  }
  if (gnomeIdle_ && !gnomeIdle_->Name().empty()) {
    names.idle = gnomeIdle_->Name();
  } else if (idle_) {
    names.idle = idle_->Name();
  }
  names.noIdleReason = noIdleReason_;
  const bool screenSaver = screenSaver_ && !screenSaver_->Name().empty();
  const bool logind = logind_ && !logind_->Name().empty();
  if (!tracker_.Settings().onLock) {
    names.noLockReason = "switched off";
  } else if (screenSaver || logind) {
    names.lock = "yes";
  } else {
    names.noLockReason = "no screensaver or logind on the buses";
  }
  if (!tracker_.Settings().onSleep) {
    names.noSleepReason = "switched off";
  } else if (logind) {
    names.sleep = logind_->Name();
  } else {
    names.noSleepReason = "no logind on the system bus";
  }
  return AwaySourcesText(names);
}

void AwayWatch::RunSettingsDialog() {
  AwayDetectionDialog dialog(host_.AwayDialogOwner(), host_.AwaySettingsFile(), SourcesText());
  if (dialog.Run()) Configure();
}

// Compares the database with the state last seen and returns when they agree; while punched out
// the project does not matter. Going from Alpha to Beta first ends the tracker's session, which
// drops an offer made for Alpha, and then starts one for Beta.
void AwayWatch::SyncPunch(std::int32_t now) {
  TimeDatabase& database = host_.AwayDatabase();
  const bool punchedIn = database.PunchedIn();
  const std::string& project = database.CurrentProject();
  if (punchedIn == punchedIn_ && (!punchedIn || project == project_)) return;
  // A punch in to another project is a new session: out, then in.
  if (punchedIn_) tracker_.SetPunchedIn(false, now);
  punchedIn_ = punchedIn;
  project_ = punchedIn ? project : std::string();
  punchInTime_.reset();
  if (punchedIn) {
    // Stands when no reminder is set, the records cannot be loaded or the last punch lies in the
    // future. Otherwise a punch in at 9:00 first seen at 11:00 counts from 9:00, so a 3 hour
    // reminder comes at 12:00 and not at 14:00.
    punchInTime_ = now;
    // The session's own start, for the reminder after a restart.
    if (tracker_.Settings().remindAfterHours > 0 && database.LoadRecords()) {
      const TimeDBObject* last = database.LastRecord();
      if (last && last->IsPunchIn() && last->time <= now) punchInTime_ = last->time;
    }
    database.FreeRecords();
  }
  reminded_ = false;
  if (punchedIn) tracker_.SetPunchedIn(true, now);
}

void AwayWatch::Deliver(const AwayEvent& event) {
  const std::int32_t now = Now();
  SyncPunch(now);
  using Kind = AwayEvent::Kind;
  switch (event.kind) {
    case Kind::kIdleFor:
      sampler_.Sample(tracker_, now, event.milliseconds);
      break;
    case Kind::kIdle:
      // The report comes once the threshold has passed, so the last input is that much earlier:
      // with 600 seconds, a report at 10:10 means no input since 10:00.
      tracker_.Idle(now - tracker_.Settings().afterSeconds, now);
      break;
    case Kind::kActive:
      tracker_.Active(now);
      break;
    case Kind::kLocked:
      tracker_.Locked(now);
      break;
    case Kind::kUnlocked:
      tracker_.Unlocked(now);
      break;
    case Kind::kSleeping:
      tracker_.Sleeping(now);
      break;
    case Kind::kResumed:
      tracker_.Resumed(now);
      break;
  }
  // Not from within the source's own dispatch: the dialog's loop would
  // run inside it, and the source could not dispatch again until the
  // dialog closed (sd-bus refuses to, and the resume's new delay lock
  // would wait).
  if (!offerQueued_) {
    offerQueued_ = true;
    QTimer::singleShot(0, this, [this] {
      // Cleared before the offer, which may stay in the dialog's loop for long: events arriving
      // meanwhile must be able to queue another call, which updates the open dialog.
      offerQueued_ = false;
      MaybeOffer();
    });
  }
}

void AwayWatch::Tick() {
  const std::int32_t now = Now();
  SyncPunch(now);
  tracker_.Tick(now);
  Remind(now);
  MaybeOffer();
}

// Call only while there is an offer. The records are loaded just to find the last punch and are
// freed at once; when they cannot be loaded there is nothing to check a punch out against, so only
// Keep is left, with the reason.
AwayChoice AwayWatch::ChoiceNow() {
  TimeDatabase& database = host_.AwayDatabase();
  std::optional<std::int32_t> lastPunch;
  bool loaded = database.LoadRecords();
  if (loaded && database.LastRecord()) lastPunch = database.LastRecord()->time;
  database.FreeRecords();
  AwayChoice choice = MakeAwayChoice(*tracker_.Offer(), database.CurrentProject(), lastPunch, Now(),
                                     host_.AwayUse24Hour());
  if (!loaded) {
    choice.punchOutAllowed = false;
    choice.reason = kCannotLoadDatabase;
    choice.reasonCaption = "File error";
  }
  return choice;
}

void AwayWatch::MaybeOffer() {
  if (!tracker_.Offer()) return;
  // An open dialog shows the period as it grows (the records are read
  // only when it did).
  if (dialog_) {
    if (*tracker_.Offer() != shown_) {
      shown_ = *tracker_.Offer();
      dialog_->SetChoice(ChoiceNow());
    }
    return;
  }
  // Another punch dialog is open: the offer waits for it.
  if (!host_.AwayReady()) return;
  AwayDialog dialog(host_.AwayDialogOwner());
  // Marks the dialog as open for calls that come from inside its loop. It lives on the stack, so
  // each way out below has to clear the pointer.
  dialog_ = &dialog;
  shown_ = *tracker_.Offer();
  dialog.SetChoice(ChoiceNow());
  AwayAnswer answer = AwayAnswer::kKeep;
  AwayChoice choice;
  for (;;) {
    const bool alive = host_.RunAwayModal([&] { answer = dialog.Run(); });
    if (!alive || !tracker_.Offer()) {  // gone, or punched out meanwhile
      dialog_ = nullptr;
      return;
    }
    // Checked again as it is now: the clock may have moved on, or back.
    choice = ChoiceNow();
    if (answer == AwayAnswer::kKeep || choice.punchOutAllowed) break;
    // A refused punch out says why and leaves the dialog open, now with
    // Keep alone.
    platform::ShowMessageBox(&dialog, QString::fromStdString(choice.reasonCaption),
                             QString::fromStdString(choice.reason),
                             platform::MessageIcon::kExclamation, platform::MessageButtons::kOk);
    dialog.SetChoice(choice);
  }
  dialog_ = nullptr;
  tracker_.Answered(Now());
  if (answer == AwayAnswer::kKeep) return;
  TimeDatabase& database = host_.AwayDatabase();
  // Copied before the punch out, so that punching in again gets the project that was current until
  // then.
  const std::string project = database.CurrentProject();
  database.PunchOutEarlier(choice.punchOutTime, /*changeIcon=*/true);
  if (answer == AwayAnswer::kPunchOutAndIn && !database.PunchedIn()) host_.PunchInAgain(project);
  SyncPunch(Now());
}

void AwayWatch::Remind(std::int32_t now) {
  const int hours = tracker_.Settings().remindAfterHours;
  if (hours <= 0 || !punchedIn_ || reminded_ || !punchInTime_) return;
  // Due once the full hours are reached: for 2 hours, 7199 seconds return here and 7200 go on.
  if (now - *punchInTime_ < std::int64_t{hours} * 3600) return;
  // Set before sending, so a session gets one reminder, as a notification or else from the tray;
  // SyncPunch() clears it when the session changes.
  reminded_ = true;
  const ReminderText text = MakeReminder(project_, hours);
  const QString message = platform::Translated(text.message);
  if (notifier_ && notifier_->Notify("Chronotallyware", message.toStdString())) return;
  host_.ShowTrayMessage("Chronotallyware", message, platform::Translated(text.statusLine));
}

}  // namespace hr
