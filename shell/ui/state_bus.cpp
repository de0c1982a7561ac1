/*
 * Keeps the punch summary up to date and connects the window to the session's message bus through
 * a StateService run by Qt's event loop. Refresh reads the punch state from the database file,
 * rebuilds the summary, picks the timer that will cause the next refresh and passes the state to
 * the service. In the other direction socket activity reaches Pump, and the service's requests
 * come back through the host methods, which act on the window and its database. After the service
 * has done any work, Rearm must bring the notifiers and the timeout in line with what it now waits
 * for.
 */
#include "shell/ui/state_bus.h"

#include <QAction>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <ctime>

#include "database/clock.h"
#include "database/stored_text.h"
#include "dialogs/popup_choice.h"
#include "dialogs/punch_earlier_check.h"
#include "platform/stored_text.h"
#include "projects/project_names.h"
#include "reports/calendar.h"
#include "resources/resource.h"
#include "shell/ui/main_window.h"

namespace hr {

// The two clock timers exist even without a bus, because the title and summary need them. The
// notifiers and the timeout are created only for a running service, so Rearm may be called only
// then.
StateBus::StateBus(MainWindow& window, sd_bus* bus)
    : QObject(&window),
      window_(window),
      service_(std::make_unique<StateService>(static_cast<StateHost&>(*this), bus)) {
  minute_ = new QTimer(this);
  minute_->setInterval(60'000);
  // Through the title, which refreshes the tooltip too.
  connect(minute_, &QTimer::timeout, this, [this] { window_.RefreshTitle(); });
  // Punched out, only a new day changes anything: today's total starts
  // again and the day's target is another.
  midnight_ = new QTimer(this);
  midnight_->setSingleShot(true);
  // A coarse timer may be off by 5 percent: set ten hours ahead, it could fire half an hour before
  // midnight and still show the old day.
  midnight_->setTimerType(Qt::PreciseTimer);
  connect(midnight_, &QTimer::timeout, this, [this] { window_.RefreshTitle(); });
  if (service_->Running()) {
    read_ = new QSocketNotifier(service_->Fd(), QSocketNotifier::Read, this);
    write_ = new QSocketNotifier(service_->Fd(), QSocketNotifier::Write, this);
    timeout_ = new QTimer(this);
    timeout_->setSingleShot(true);
    connect(read_, &QSocketNotifier::activated, this, &StateBus::Pump);
    connect(write_, &QSocketNotifier::activated, this, &StateBus::Pump);
    connect(timeout_, &QTimer::timeout, this, &StateBus::Pump);
    // A dialog opening or closing changes no punch: nothing is read.
    window_.State().SetReadyObserver([this] {
      service_->RefreshReady();
      Rearm();
    });
  }
}

// The observer captures this object, so it is removed before the object goes. The window's state
// must still exist at that moment.
StateBus::~StateBus() { window_.State().SetReadyObserver({}); }

// Without a database the last summary and the timers stay as they are. A minute timer already
// running is not restarted, so frequent refreshes cannot keep putting off its next tick.
void StateBus::Refresh() {
  if (!window_.State().HasDatabase()) return;
  const PunchState state = CurrentState();
  const bool in = window_.State().Database().PunchedIn();
  summary_ = StateSummary(state, window_.State().Use24Hour());
  // Today's and the week's totals move on only while a session runs.
  if (in && !minute_->isActive()) minute_->start();
  if (!in) minute_->stop();
  if (in) {
    midnight_->stop();
  } else {
    const std::int64_t now = Now();
    // Taken from the calendar rather than as a fixed 24 hours: at 23:00 on an ordinary day this
    // gives 3600 seconds. The upper limit of 25 hours leaves room for a day on which the clock
    // goes back, and the lower one keeps the timer from firing at once.
    const std::int64_t left = LocalMidnight(LocalDayOf(now) + 1) - now;
    midnight_->start(static_cast<int>(std::clamp<std::int64_t>(left, 1, 86400 + 3600) * 1000));
  }
  if (!service_->Running()) return;
  service_->Refresh(state);
  Rearm();
}

// Gives -1 while the midnight timer is off, as it is during a session.
int StateBus::MillisecondsToNextDay() const {
  return midnight_->isActive() ? midnight_->remainingTime() : -1;
}

void StateBus::Pump() {
  service_->Dispatch();
  Rearm();
}

void StateBus::Rearm() {
  // A socket is writable nearly all the time, so this notifier left on with nothing to send would
  // wake the event loop without pause.
  write_->setEnabled(service_->WantsWrite());
  if (const std::optional<std::uint64_t> due = service_->Timeout()) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t nowUs = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 +
                                static_cast<std::uint64_t>(now.tv_nsec) / 1000;
    // The due time is absolute, in microseconds of the monotonic clock, while the timer wants
    // milliseconds from now. Rounding up turns 1500 microseconds into 2 ms, so the timer does not
    // wake before the service is due. The comparison keeps the unsigned subtraction from wrapping
    // when the time has passed.
    timeout_->start(static_cast<int>(*due > nowUs ? (*due - nowUs + 999) / 1000 : 0));
  } else {
    timeout_->stop();
  }
}

// Without a database, or when the file cannot be read, the default state is returned. Targets are
// added only to a state that was read.
PunchState StateBus::CurrentState() {
  PunchState state;
  if (window_.State().HasDatabase()) {
    const std::string& file = window_.State().Database().FileName();
    if (ReadPunchState(file, Now(), state)) {
      ReadTargetState(window_.State().Settings(), file, state);
    }
  }
  return state;
}

// False while RunModal has a dialog open, since that turns the ready flag off.
bool StateBus::CommandsReady() { return window_.State().Ready() && !window_.Destroyed(); }

// The name is cleaned and shortened before the lookup, so an overlong name is matched in the
// length it would be stored with.
std::string StateBus::StoredName(const std::string& project) {
  const std::string cleaned = StoredText(project);
  return window_.SpellingOf(std::string(FirstCharacters(cleaned, kMaxProjectNameLength)));
}

// As in the other punch calls here, an empty result means done and any other text is the message
// for the caller. The name is checked first, so a refused call leaves the topmost state alone.
std::string StateBus::BusPunchIn(const std::string& project) {
  const std::string name = StoredName(project);
  if (name.empty()) return PunchInEarlierMessage(EarlierCheck::kNoProjectName).text;
  window_.ReleaseTopmost();
  window_.State().Database().PunchIn(name, "");
  return {};
}

std::string StateBus::BusPunchOut() {
  window_.OutCommand();
  return {};
}

namespace {

// The time of the file's last record, which an earlier punch may not lie
// before; none without records.
std::optional<std::int32_t> LastPunchTime(TimeDatabase& database) {
  TimeDBObject last;
  bool any = false;
  TimeDatabase reader;
  reader.SetFileName(database.FileName());
  // A failed read counts like a file without records: the caller then has no lower limit.
  if (!reader.ReadLastRecord(last, any) || !any) return std::nullopt;
  return last.time;
}

// Both limits are inclusive. With a last record at 1000, a punch at 1000 is accepted and one at
// 999 is kBeforeLast.
EarlierCheck CheckTime(std::optional<std::int32_t> notBefore, std::int32_t time) {
  if (notBefore && time < *notBefore) return EarlierCheck::kBeforeLast;
  if (time > Now()) return EarlierCheck::kAfterNow;
  return EarlierCheck::kAccepted;
}

}  // namespace

std::string StateBus::BusPunchInAt(const std::string& project, std::int32_t time) {
  TimeDatabase& database = window_.State().Database();
  const EarlierCheck check = CheckTime(LastPunchTime(database), time);
  if (check != EarlierCheck::kAccepted) return PunchInEarlierMessage(check).text;
  const std::string name = StoredName(project);
  if (name.empty()) return PunchInEarlierMessage(EarlierCheck::kNoProjectName).text;
  database.PunchInEarlier(name, time, "");
  return {};
}

std::string StateBus::BusPunchOutAt(std::int32_t time) {
  TimeDatabase& database = window_.State().Database();
  // Asked before the time is checked, so a caller who is out hears that rather than a complaint
  // about the time.
  if (!database.PunchedIn()) return kNotPunchedIn;
  const EarlierCheck check = CheckTime(LastPunchTime(database), time);
  if (check != EarlierCheck::kAccepted) return PunchOutEarlierMessage(check).text;
  window_.ReleaseTopmost();
  database.PunchOutEarlier(time, /*changeIcon=*/true);
  return {};
}

std::vector<std::string> StateBus::ProjectNames() {
  std::vector<std::string> names = EntryNames(window_.State().Projects());
  // The entries hold stored bytes, but strings on the bus must be UTF-8.
  for (std::string& name : names) name = TextAsUtf8(name);
  return names;
}

// Database › Edit Sessions... once the call is answered; not while the
// menu item is off (no database).
void StateBus::ShowSessions() {
  // A zero timer runs this from the event loop, after the current call has returned. With the
  // window as its context, it is dropped if the window goes first.
  QTimer::singleShot(0, &window_, [this] {
    QAction* action = window_.CommandAction(res::kCmdEditSessions);
    if (action && action->isEnabled()) action->trigger();
  });
}

void StateBus::ShowWindow() {
  // Restores a minimized window first, as raising alone would not bring it back.
  window_.showNormal();
  window_.raise();
  window_.activateWindow();
}

}  // namespace hr
