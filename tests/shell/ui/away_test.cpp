// Away detection in the main window: Database > Away Detection... and the
// Away dialog's three answers through the punch operations, with events
// handed to the watch as its sources give them and a fixed clock.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "away/ui/away_detection_dialog.h"
#include "away/ui/away_dialog.h"
#include "database/time_database.h"
#include "resources/resource.h"
#include "shell/ui/away_punch.h"
#include "shell_fixture.h"

namespace hr {
namespace {

using test::Lines;
using Kind = AwayEvent::Kind;

class AwayInMainWindowTest : public test::ShellTest {
 protected:
  // As a source delivers it; then the event loop runs, where the Away
  // dialog opens.
  static void Deliver(MainWindow& w, Kind kind) {
    w.Away()->Watch().Deliver({kind, 0});
    // A modal dialog runs its own event loop inside this call, so Deliver returns only after the
    // dialog was answered. Whatever should answer it must be registered with WhenModalOpens
    // beforehand.
    QCoreApplication::processEvents();
  }
  Lines Records() const { return ShellTest::Records(DefaultDatabase(), /*withTimes=*/true); }
  // Builds the form in which Records() gives a punch with its time, for example "In Alpha@"
  // followed by the seconds.
  std::string At(const char* what, std::int32_t time) const {
    return std::string(what) + "@" + std::to_string(time);
  }

  // No source of this machine's session takes part.
  test::ScopedEnv display_{"DISPLAY", nullptr};
  test::ScopedEnv wayland_{"WAYLAND_DISPLAY", nullptr};
  // The bus addresses point to a missing socket instead of being unset, because D-Bus falls back
  // to a default address when the variable is absent.
  test::ScopedEnv session_{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"};
  test::ScopedEnv system_{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/bus"};
};

TEST_F(AwayInMainWindowTest, AwayDetectionStoresTheSettings) {
  auto w = Start();
  ASSERT_TRUE(w->CommandAction(res::kCmdAwayDetection)->isEnabled());
  // Older files lack the keys: off.
  auto watch = test::WhenModalOpens<AwayDetectionDialog>([&](AwayDetectionDialog* d) {
    EXPECT_FALSE(d->ControlAs<QCheckBox>(res::kAwayDetectOn)->isChecked());
    EXPECT_EQ(d->ControlAs<QLineEdit>(res::kAwayMinutes)->text(), "10");
    EXPECT_TRUE(d->ControlAs<QCheckBox>(res::kAwayOnLock)->isChecked());
    EXPECT_TRUE(d->ControlAs<QCheckBox>(res::kAwayOnSleep)->isChecked());
    EXPECT_EQ(d->ControlAs<QLabel>(res::kAwaySources)->text(),
              "Idle: none (switched off); lock: none (switched off); sleep: none (switched off)");
    d->ControlAs<QCheckBox>(res::kAwayDetectOn)->click();
    d->ControlAs<QLineEdit>(res::kAwayMinutes)->setText("x");
    // The refused OK leaves the dialog open, so the same callback goes on, corrects the minutes
    // and presses OK again.
    d->ControlAs<QPushButton>(res::kIdOk)->click();  // refused
    d->ControlAs<QLineEdit>(res::kAwayMinutes)->setText("15");
    d->ControlAs<QCheckBox>(res::kAwayOnLock)->click();
    d->ControlAs<QLineEdit>(res::kAwayRemindHours)->setText("2");
    d->ControlAs<QPushButton>(res::kIdOk)->click();
  });
  Trigger(*w, res::kCmdAwayDetection);
  EXPECT_EQ(boxes_.Lines(),
            (std::vector<QString>{"Away Detection: Please enter the minutes as a whole number from "
                                  "1 to 1440."}));
  const SettingsFile settings = Settings();
  // The field holds minutes but the key holds seconds: 15 * 60 = 900.
  EXPECT_EQ(settings.ReadText("Options", "AwayAfterSeconds", ""), "900");
  EXPECT_EQ(settings.ReadText("Options", "AwayOnLock", ""), "NO");
  EXPECT_EQ(settings.ReadText("Options", "AwayOnSleep", ""), "YES");
  EXPECT_EQ(settings.ReadText("Options", "RemindAfterHours", ""), "2");
  // The running watch has the new threshold too, without a restart of the window.
  EXPECT_EQ(w->Away()->Watch().Tracker().Settings().afterSeconds, 900);

  // A threshold in seconds stays as it is when its minutes are not touched.
  ASSERT_TRUE(settings.WriteInt("Options", "AwayAfterSeconds", 5));
  auto again = test::WhenModalOpens<AwayDetectionDialog>([&](AwayDetectionDialog* d) {
    // Five seconds are less than the smallest minute count the field accepts, so it shows 1.
    // Saving that untouched 1 as 60 seconds would change the user's setting, which the check after
    // OK rules out.
    EXPECT_EQ(d->ControlAs<QLineEdit>(res::kAwayMinutes)->text(), "1");
    // Lock is still off from the first dialog, while idle and sleep are wanted and name what they
    // lack.
    EXPECT_EQ(d->ControlAs<QLabel>(res::kAwaySources)->text(),
              "Idle: none (no X display); lock: none (switched off); sleep: none (no logind on "
              "the system bus)");
    d->ControlAs<QPushButton>(res::kIdOk)->click();
  });
  // The key was written past the window, so Start runs again before the dialog opens.
  w->Away()->Start();
  Trigger(*w, res::kCmdAwayDetection);
  EXPECT_EQ(settings.ReadText("Options", "AwayAfterSeconds", ""), "5");
}

// Off, the minutes field and the labels beside it grey out together; the
// minutes stay in the file for when detection is switched on again.
TEST_F(AwayInMainWindowTest, SwitchedOffTheMinutesStay) {
  ASSERT_TRUE(Settings().WriteInt("Options", "AwayAfterSeconds", 900));
  auto w = Start();
  const auto enabled = [](AwayDetectionDialog* d) {
    std::vector<bool> states;
    for (int id : {res::kAwayAfterLabel, res::kAwayMinutes, res::kAwayMinutesLabel}) {
      states.push_back(d->Control(id)->isEnabled());
    }
    return states;
  };
  const std::vector<bool> on(3, true), off(3, false);
  auto watch = test::WhenModalOpens<AwayDetectionDialog>([&](AwayDetectionDialog* d) {
    EXPECT_EQ(enabled(d), on);
    d->ControlAs<QCheckBox>(res::kAwayDetectOn)->click();
    EXPECT_EQ(enabled(d), off);
    d->ControlAs<QPushButton>(res::kIdOk)->click();
  });
  Trigger(*w, res::kCmdAwayDetection);
  EXPECT_FALSE(w->Away()->Watch().Tracker().Settings().Enabled());
  auto again = test::WhenModalOpens<AwayDetectionDialog>([&](AwayDetectionDialog* d) {
    EXPECT_FALSE(d->ControlAs<QCheckBox>(res::kAwayDetectOn)->isChecked());
    EXPECT_EQ(enabled(d), off);
    EXPECT_EQ(d->ControlAs<QLineEdit>(res::kAwayMinutes)->text(), "15");
    d->ControlAs<QCheckBox>(res::kAwayDetectOn)->click();
    EXPECT_EQ(enabled(d), on);
    d->ControlAs<QPushButton>(res::kIdOk)->click();
  });
  Trigger(*w, res::kCmdAwayDetection);
  EXPECT_EQ(Settings().ReadText("Options", "AwayAfterSeconds", ""), "900");
  EXPECT_EQ(w->Away()->Watch().Tracker().Settings().afterSeconds, 900);
}

// The two flags say which records the answer should add to the first punch in; they also decide
// whether the project is still open afterwards.
struct AnswerCase {
  const char* name;
  int button;  // 0: Escape
  bool punchOut, punchIn;
};

TEST_F(AwayInMainWindowTest, EachAnswerWritesWhatItSays) {
  const AnswerCase cases[] = {
      {"Escape is Keep", 0, false, false},
      {"Keep", res::kAwayKeep, false, false},
      {"Punch Out at the first moment away", res::kAwayPunchOut, true, false},
      {"Punch Out and In Again", res::kAwayPunchOutIn, true, true},
  };
  const std::int32_t start = now_;  // 22:05:12
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Records() reads the whole file, so each round needs a new one; otherwise the punches of the
    // previous answer would be compared as well.
    std::remove(DefaultDatabase().c_str());
    ASSERT_TRUE(Settings().WriteInt("Options", "AwayAfterSeconds", 600));
    now_ = start;
    auto w = Start("+wv Alpha");
    w->State().SetUse24Hour(true);
    // 62 seconds after the start it is 22:06:14. The dialog shows 22:06, but the punch out must
    // carry the exact second, start + 62.
    now_ = start + 62;
    Deliver(*w, Kind::kLocked);
    // 45 minutes away is well over the 600 second threshold, so the unlock leads to a dialog.
    now_ = start + 62 + 45 * 60;
    bool readyWhileOpen = true;
    QString text;
    auto watch = test::WhenModalOpens<AwayDialog>([&](AwayDialog* d) {
      readyWhileOpen = w->State().Ready();
      text = d->ControlAs<QLabel>(res::kAwayText)->text();
      EXPECT_EQ(d->ControlAs<QPushButton>(res::kAwayPunchOut)->text(), "Punch &Out at 22:06");
      EXPECT_TRUE(SendCommand("Zeta"));  // refused while open
      if (c.button) {
        d->ControlAs<QPushButton>(c.button)->click();
      } else {
        d->reject();
      }
    });
    Deliver(*w, Kind::kUnlocked);
    EXPECT_FALSE(readyWhileOpen);
    EXPECT_TRUE(w->State().Ready());
    EXPECT_EQ(text, "Away from 22:06 to 22:51 (0:45) while punched in to Alpha");
    Lines expected{At("In Alpha", start)};
    // The punch out is dated back to the moment of locking, while the punch in takes the time of
    // return, so the 45 minutes between count for no project.
    if (c.punchOut) expected.push_back(At("Out Alpha", start + 62));
    if (c.punchIn) expected.push_back(At("In Alpha", now_));
    EXPECT_EQ(Records(), expected);
    // Only the plain Punch Out leaves the database punched out; Keep never closed the project and
    // the last answer opened it again.
    EXPECT_EQ(w->State().Database().PunchedIn(), !c.punchOut || c.punchIn);
    EXPECT_EQ(boxes_.Lines(), (std::vector<QString>{test::kRefused}));
    // The boxes outlive the window, so the refusal is cleared before the next round expects
    // exactly one.
    boxes_.seen.clear();
  }
}

// The machine slept again while the dialog was open: the one dialog grows
// to cover the first moment away to now.
TEST_F(AwayInMainWindowTest, PeriodsThatPileUpMakeOneDialog) {
  ASSERT_TRUE(Settings().WriteInt("Options", "AwayAfterSeconds", 600));
  const std::int32_t start = now_;  // 22:05:12
  auto w = Start("+wv Alpha");
  w->State().SetUse24Hour(true);
  now_ = start + 60;
  Deliver(*w, Kind::kSleeping);
  now_ = start + 1860;
  int dialogs = 0;
  QString first, grown;
  auto watch = test::WhenModalOpens<AwayDialog>([&](AwayDialog* d) {
    ++dialogs;
    first = d->ControlAs<QLabel>(res::kAwayText)->text();
    // Awake for only 40 seconds, from start + 1860 to start + 1900, with the dialog still
    // unanswered. These Deliver calls run inside the dialog's own event loop.
    now_ = start + 1900;
    Deliver(*w, Kind::kSleeping);
    // 22:05:12 plus 5460 seconds is 23:36:12. Counted from the first sleep at 22:06:12 that makes
    // 1:30, with the 40 seconds awake included.
    now_ = start + 5460;
    Deliver(*w, Kind::kResumed);
    grown = d->ControlAs<QLabel>(res::kAwayText)->text();
    d->ControlAs<QPushButton>(res::kAwayPunchOut)->click();
  });
  Deliver(*w, Kind::kResumed);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(first, "Away from 22:06 to 22:36 (0:30) while punched in to Alpha");
  EXPECT_EQ(grown, "Away from 22:06 to 23:36 (1:30) while punched in to Alpha");
  EXPECT_EQ(Records(), (Lines{At("In Alpha", start), At("Out Alpha", start + 60)}));
  // The one answer settles both periods; no offer is left that could open a second dialog.
  EXPECT_FALSE(w->Away()->Watch().Tracker().Offer());
}

// The file was punched meanwhile by another program, after the away time
// began: the punch out would lie before that punch, so only Keep is offered.
TEST_F(AwayInMainWindowTest, OnlyKeepWhenTheChecksWouldRefuse) {
  ASSERT_TRUE(Settings().WriteInt("Options", "AwayAfterSeconds", 600));
  const std::int32_t start = now_;
  auto w = Start("+wv Alpha");
  now_ = start + 60;
  Deliver(*w, Kind::kSleeping);
  now_ = start + 120;
  {
    // The second punch falls at start + 120, after the away time began at start + 60. The block
    // closes this database before the window handles the resume.
    TimeDatabase other;
    other.Open(DefaultDatabase(), /*createNew=*/false, /*warn=*/false);
    other.PunchIn("Alpha", "");
  }
  now_ = start + 3600;
  QString reason;
  // Both start as true, so a callback that never ran would fail the checks below.
  bool outShown = true, outInShown = true;
  auto watch = test::WhenModalOpens<AwayDialog>([&](AwayDialog* d) {
    reason = d->ControlAs<QLabel>(res::kAwayReason)->text();
    outShown = d->ControlAs<QPushButton>(res::kAwayPunchOut)->isVisible();
    outInShown = d->ControlAs<QPushButton>(res::kAwayPunchOutIn)->isVisible();
    d->ControlAs<QPushButton>(res::kAwayKeep)->click();
  });
  Deliver(*w, Kind::kResumed);
  EXPECT_EQ(reason, "Punch out time cannot be before punch in time!");
  EXPECT_FALSE(outShown);
  EXPECT_FALSE(outInShown);
  // One record is from the window's start; the other program's punch in added two, closing the
  // open punch and starting a new one.
  EXPECT_EQ(Records().size(), 3u);  // nothing written by the dialog
  EXPECT_TRUE(w->State().Database().PunchedIn());
}

// The clock went back behind the away time while the dialog stood open: the
// punch out is refused with the check's message and the dialog stays, now
// with Keep alone.
TEST_F(AwayInMainWindowTest, ARefusedPunchOutSaysWhyAndKeepsTheDialog) {
  ASSERT_TRUE(Settings().WriteInt("Options", "AwayAfterSeconds", 600));
  const std::int32_t start = now_;
  auto w = Start("+wv Alpha");
  now_ = start + 60;
  Deliver(*w, Kind::kSleeping);
  now_ = start + 3600;
  int opened = 0;
  bool outShownAgain = true;
  std::optional<test::ModalWatch> again;
  auto watch = test::WhenModalOpens<AwayDialog>([&](AwayDialog* d) {
    ++opened;
    now_ = start + 30;  // before the away time began
    d->ControlAs<QPushButton>(res::kAwayPunchOut)->click();
    again.emplace(test::WhenModalOpens<AwayDialog>([&](AwayDialog* shown) {
      ++opened;
      outShownAgain = shown->ControlAs<QPushButton>(res::kAwayPunchOut)->isVisible();
      shown->ControlAs<QPushButton>(res::kAwayKeep)->click();
    }));
  });
  Deliver(*w, Kind::kResumed);
  EXPECT_EQ(opened, 2);
  EXPECT_FALSE(outShownAgain);
  EXPECT_EQ(boxes_.Lines(), (std::vector<QString>{
                                "Chronotallyware: Cannot set punch out time after current time!"}));
  EXPECT_EQ(Records(), (Lines{At("In Alpha", start)}));
  EXPECT_TRUE(w->State().Database().PunchedIn());
}

// The user read the dialog for longer than the threshold before answering;
// the idle source tells the input of the answer only after the dialog went.
TEST_F(AwayInMainWindowTest, TheTimeTheDialogStoodOpenIsNoNewPeriod) {
  ASSERT_TRUE(Settings().WriteInt("Options", "AwayAfterSeconds", 4));
  const std::int32_t start = now_;
  auto w = Start("+wv Alpha");
  now_ = start + 10;
  Deliver(*w, Kind::kLocked);
  now_ = start + 60;
  int opened = 0;
  std::optional<test::ModalWatch> again;
  auto watch = test::WhenModalOpens<AwayDialog>([&](AwayDialog* d) {
    ++opened;
    now_ = start + 70;
    Deliver(*w, Kind::kIdle);
    now_ = start + 75;
    again.emplace(test::WhenModalOpens<AwayDialog>([&](AwayDialog* shown) {
      ++opened;
      shown->reject();
    }));
    d->ControlAs<QPushButton>(res::kAwayKeep)->click();
  });
  Deliver(*w, Kind::kUnlocked);
  now_ = start + 76;
  Deliver(*w, Kind::kActive);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(w->Away()->Watch().Tracker().Offer());
}

TEST_F(AwayInMainWindowTest, PunchedOutNothingIsShown) {
  ASSERT_TRUE(Settings().WriteInt("Options", "AwayAfterSeconds", 600));
  auto w = Start();
  auto watch = test::WhenModalOpens<AwayDialog>([&](AwayDialog* d) {
    ADD_FAILURE() << "an Away dialog while punched out";
    // Closes the unexpected dialog, which would otherwise wait for an answer and hang the test.
    d->reject();
  });
  Deliver(*w, Kind::kLocked);
  now_ += 3600;
  Deliver(*w, Kind::kUnlocked);
  EXPECT_FALSE(w->Away()->Watch().Tracker().Offer());
  EXPECT_EQ(Records(), Lines{});
}

// Without a notification service, and restored (no tray icon), the
// reminder is the status line, whole; once per session.
TEST_F(AwayInMainWindowTest, ReminderOncePerSession) {
  ASSERT_TRUE(Settings().WriteInt("Options", "RemindAfterHours", 1));
  const std::int32_t start = now_;
  auto w = Start("+wv Alpha");
  now_ = start + 3599;
  w->Away()->Watch().Tick();
  EXPECT_EQ(Status(*w).toStdString().find("for more than"), std::string::npos);
  now_ = start + 3600;
  w->Away()->Watch().Tick();
  EXPECT_EQ(Status(*w), "Over 1 hour on Alpha");
  const auto* line = qobject_cast<QLineEdit*>(w->Control(res::kStatusLine));
  EXPECT_LE(line->fontMetrics().horizontalAdvance(Status(*w)), line->contentsRect().width() - 4);
  w->SetStatusLine("");
  now_ = start + 7200;
  w->Away()->Watch().Tick();
  EXPECT_EQ(Status(*w), "");
  EXPECT_FALSE(w->Away()->Watch().Tracker().Settings().Enabled());
}

}  // namespace

// A period over midnight names the date on the button: the whole text shows,
// and the buttons stay apart inside the dialog.
TEST_F(AwayInMainWindowTest, TheLongestPunchOutTextShowsWhole) {
  AwayDialog dialog(nullptr);
  AwayChoice choice;
  choice.text = "Away from 12/20/26 23:45 to 12/21/26 09:50 (10:05) while punched in to Beta";
  choice.punchOutText = "Punch &Out at 12/20/26 23:45";
  choice.punchOutAllowed = true;
  // The dialog is never shown here, so the sizes below must already be right once the choice is
  // set.
  dialog.SetChoice(choice);
  const auto* out = dialog.ControlAs<QPushButton>(res::kAwayPunchOut);
  const auto* again = dialog.ControlAs<QPushButton>(res::kAwayPunchOutIn);
  // A button narrower than its size hint would cut off its text. The next two checks go from left
  // to right, ending at the dialog's edge.
  EXPECT_GE(out->width(), out->sizeHint().width());
  EXPECT_LE(out->geometry().right(), again->x());
  EXPECT_LE(again->geometry().right(), dialog.width());
}

}  // namespace hr
