// The main window's state on a session bus of the test's own: properties
// and their change signals, every method and its refusals, a call while a
// dialog is open, and the name gone with the window.
#include <QPushButton>

#include "database/time_text.h"
#include "dialogs/ui/punch_in_earlier_dialog.h"
#include "editing/ui/sessions_window.h"
#include "platform/qt/state_tray.h"
#include "resources/resource.h"
#include "shell/ui/state_bus.h"
#include "state_bus_fixture.h"

namespace hr {
namespace {

TEST_F(StateBusTest, PropertiesFollowEveryPunchAndMethodsPunch) {
  const std::int32_t start = now_;
  auto w = Start("+wv Alpha");
  EXPECT_EQ(Property("PunchedIn"), "true");
  EXPECT_EQ(Property("Project"), "Alpha");
  EXPECT_EQ(Property("SessionStart"), std::to_string(start));
  EXPECT_EQ(Property("Ready"), "true");

  now_ = start + 600;
  ASSERT_TRUE(SendCommand("Beta"));  // the launcher: the bus follows
  EXPECT_TRUE(SignalsChange("Project"));
  EXPECT_EQ(Property("Project"), "Beta");
  EXPECT_EQ(Property("TodaySeconds"), "600");
  // The tray's tooltip says the same.
  w->State().SetUse24Hour(true);
  now_ = start + 720;
  w->RefreshTitle();
  EXPECT_EQ(w->Tray().ToolTip(),
            QString::fromUtf8("HrLog - Beta\nsince ") +
                QString::fromStdString(FormatTime(start + 600, false, true, false)) +
                QString::fromUtf8(" \xC2\xB7 today 0:12"));

  now_ = start + 900;
  EXPECT_EQ(Call("PunchIn", "s", "Gamma").error, "");
  EXPECT_EQ(w->State().Database().CurrentProject(), "Gamma");
  now_ = start + 1000;
  EXPECT_EQ(Call("PunchOutAt", "x", std::int64_t{start + 1100}).message,
            "Cannot set punch out time after current time!");
  EXPECT_EQ(Call("PunchOutAt", "x", std::int64_t{start + 850}).message,
            "Punch out time cannot be before punch in time!");
  EXPECT_EQ(Call("PunchOutAt", "x", std::int64_t{start + 950}).error, "");
  EXPECT_EQ(Property("PunchedIn"), "false");
  EXPECT_EQ(Call("PunchOutAt", "x", std::int64_t{start + 960}).message,
            "Not currently punched into any project!");
  EXPECT_EQ(Call("PunchInAt", "sx", "", std::int64_t{start + 960}).message,
            "You must specify a project name.");
  EXPECT_EQ(Call("PunchInAt", "sx", "Delta", std::int64_t{start + 960}).error, "");
  EXPECT_EQ(Call("PunchOut", "").error, "");
  const auto at = [&](const char* what, int seconds) {
    return std::string(what) + "@" + std::to_string(start + seconds);
  };
  EXPECT_EQ(Records(DefaultDatabase(), /*withTimes=*/true),
            (std::vector<std::string>{at("In Alpha", 0), at("Out Alpha", 600), at("In Beta", 600),
                                      at("Out Beta", 900), at("In Gamma", 900),
                                      at("Out Gamma", 950), at("In Delta", 960),
                                      at("Out Delta", 1000)}));
  EXPECT_EQ(Call("Projects", "").error, "");
  EXPECT_EQ(Call("PunchInAt", "sx", "Late", std::int64_t{start - 10}).error, kRefusedError);
  EXPECT_TRUE(boxes_.seen.empty());  // refusals go to the caller, not a message box
}

TEST_F(StateBusTest, ACallWhileADialogIsOpenIsRefusedAtOnce) {
  auto w = Start("+wv Alpha");
  Answer during;
  std::string readyDuring;
  std::vector<std::string> refused, answered;
  bool readySignalled = false;
  auto watch = test::WhenModalOpens<PunchInEarlierDialog>([&](PunchInEarlierDialog* d) {
    readySignalled = SignalsChange("Ready");
    during = Call("PunchOut", "");
    readyDuring = Property("Ready");
    const std::pair<const char*, Answer> calls[] = {
        {"PunchIn", Call("PunchIn", "s", "Beta")},
        {"PunchInAt", Call("PunchInAt", "sx", "Beta", std::int64_t{now_})},
        {"PunchOutAt", Call("PunchOutAt", "x", std::int64_t{now_})},
        {"ShowSessions", Call("ShowSessions", "")},
        {"Projects", Call("Projects", "")},
        {"Show", Call("Show", "")},
    };
    for (const auto& [member, answer] : calls) {
      (answer.error == kNotReadyError ? refused : answered).push_back(member);
    }
    d->reject();
  });
  Trigger(*w, res::kCmdPunchInEarlier);
  EXPECT_EQ(during.error, kNotReadyError);
  EXPECT_EQ(during.message, "Chronotallyware is busy with a dialog; try again once it is closed");
  EXPECT_EQ(readyDuring, "false");
  EXPECT_TRUE(readySignalled);
  // What changes nothing is answered; every punch and the Sessions window wait.
  EXPECT_EQ(refused, (std::vector<std::string>{"PunchIn", "PunchInAt", "PunchOutAt",
                                               "ShowSessions"}));
  EXPECT_EQ(answered, (std::vector<std::string>{"Projects", "Show"}));
  EXPECT_TRUE(w->State().Database().PunchedIn());
  EXPECT_EQ(w->State().Database().CurrentProject(), "Alpha");
  EXPECT_EQ(w->Sessions(), nullptr);
  changed_.clear();
  EXPECT_TRUE(SignalsChange("Ready"));
  EXPECT_EQ(Property("Ready"), "true");
}

// Each property's signal carries its new value, as a Get then reads it.
TEST_F(StateBusTest, EveryPropertyIsSignalledWithItsNewValue) {
  // Monday 8 March 1993, 9:00 UTC, the weekend free.
  now_ = 731581200;
  const SettingsFile settings = Settings();
  settings.WriteText("Options", "DailyTarget", "8:00");
  settings.WriteText("Options", "TargetSaturday", "0");
  settings.WriteText("Options", "TargetSunday", "0");
  auto w = Start("+wv");
  const auto signalledAsRead = [&](const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      EXPECT_TRUE(SignalsChange(name)) << name;
      EXPECT_EQ(signalled_[name], Property(name.c_str())) << name;
    }
  };
  EXPECT_EQ(Call("PunchIn", "s", "Alpha").error, "");
  signalledAsRead({"PunchedIn", "Project", "SessionStart"});
  EXPECT_EQ(signalled_["SessionStart"], std::to_string(now_));
  // A minute on, as the minute's timer refreshes.
  changed_.clear();
  now_ += 60;
  w->RefreshTitle();
  signalledAsRead({"TodaySeconds", "WeekSeconds", "BalanceSeconds"});
  EXPECT_EQ(signalled_["TodaySeconds"], "60");
  EXPECT_EQ(signalled_["BalanceSeconds"], std::to_string(60 - 8 * 3600));
  // Nothing else changed: nothing else is signalled.
  EXPECT_EQ(std::count(changed_.begin(), changed_.end(), "Project"), 0);
  EXPECT_EQ(std::count(changed_.begin(), changed_.end(), "TargetSeconds"), 0);
  settings.WriteText("Options", "TargetMonday", "6:00");
  changed_.clear();
  EXPECT_EQ(Call("PunchOut", "").error, "");
  signalledAsRead({"PunchedIn", "Project", "SessionStart", "TargetSeconds", "BalanceSeconds"});
  EXPECT_EQ(signalled_["TargetSeconds"], "21600");
  EXPECT_EQ(signalled_["SessionStart"], "0");
}

// The Punch Earlier dialogs' checks, their messages as the caller's error.
TEST_F(StateBusTest, RefusedPunchesCarryTheDialogsMessages) {
  const std::int32_t start = now_;
  auto w = Start("+wv Alpha");
  now_ = start + 100;
  struct Case {
    const char* member;
    const char* project;  // none: PunchOutAt
    std::int64_t at;      // from the start
    const char* error;
    const char* message;
  } const cases[] = {
      {"PunchIn", "", 0, kRefusedError, "You must specify a project name."},
      {"PunchInAt", "Beta", -1, kRefusedError,
       "Punch in time cannot be before previous punch in/out time!"},
      {"PunchInAt", "Beta", 101, kRefusedError, "Cannot set punch in time after current time!"},
      {"PunchInAt", "", 50, kRefusedError, "You must specify a project name."},
      {"PunchOutAt", nullptr, -1, kRefusedError,
       "Punch out time cannot be before punch in time!"},
      {"PunchOutAt", nullptr, 101, kRefusedError, "Cannot set punch out time after current time!"},
      {"PunchOutAt", nullptr, std::int64_t{INT32_MAX} - start + 1,
       "org.freedesktop.DBus.Error.InvalidArgs", "the time is out of range"},
      {"PunchInAt", "Beta", std::int64_t{INT32_MIN} - start - 1,
       "org.freedesktop.DBus.Error.InvalidArgs", "the time is out of range"},
  };
  for (const Case& c : cases) {
    const std::int64_t at = start + c.at;
    const Answer answer = c.project == nullptr ? Call(c.member, "x", at)
                          : std::string(c.member) == "PunchIn"
                              ? Call(c.member, "s", c.project)
                              : Call(c.member, "sx", c.project, at);
    EXPECT_EQ(answer.error, c.error) << c.member << " " << c.at;
    EXPECT_EQ(answer.message, c.message) << c.member << " " << c.at;
  }
  // Nothing was punched, and no message box opened.
  EXPECT_EQ(Records(DefaultDatabase()), (std::vector<std::string>{"In Alpha"}));
  EXPECT_TRUE(boxes_.seen.empty());
  EXPECT_EQ(Call("PunchOut", "").error, "");
  EXPECT_EQ(Call("PunchOutAt", "x", std::int64_t{now_}).message,
            "Not currently punched into any project!");
}

// The list keeps its names sorted.
TEST_F(StateBusTest, ProjectsAreTheListsNamesInItsOrder) {
  auto w = Start("+wv");
  for (const char* name : {"Zeta", "Alpha", "Mid"}) {
    TypeProject(*w, QString::fromUtf8(name));
    Click(*w, res::kButtonAdd);
  }
  const Answer answer = Call("Projects", "");
  EXPECT_EQ(answer.error, "");
  EXPECT_EQ(answer.strings, (std::vector<std::string>{"Alpha", "Mid", "Zeta"}));
}

// Targets from the settings: today's and the week's balance so far, signalled
// as they change.
TEST_F(StateBusTest, TargetAndBalanceFollowThePunches) {
  // Monday 8 March 1993, 9:00 UTC: the week so far is today alone.
  now_ = 731581200;
  const SettingsFile settings = Settings();
  settings.WriteText("Options", "DailyTarget", "8:00");
  settings.WriteText("Options", "TargetSaturday", "0");
  settings.WriteText("Options", "TargetSunday", "0");
  auto w = Start("+wv");
  EXPECT_EQ(Property("TargetSeconds"), "28800");
  EXPECT_EQ(Property("BalanceSeconds"), "-28800");
  ASSERT_TRUE(SendCommand("Alpha"));
  now_ += 90 * 60;
  ASSERT_TRUE(SendCommand("Beta"));
  EXPECT_TRUE(SignalsChange("BalanceSeconds"));
  EXPECT_EQ(Property("BalanceSeconds"), std::to_string(-28800 + 90 * 60));
  EXPECT_EQ(Property("TargetSeconds"), "28800");
  // Today made a free day: nothing owed, the two hours ahead.
  settings.WriteText("Options", "TargetMonday", "0");
  changed_.clear();
  now_ += 30 * 60;
  ASSERT_TRUE(SendCommand("-out"));
  EXPECT_TRUE(SignalsChange("TargetSeconds"));
  EXPECT_EQ(Property("TargetSeconds"), "0");
  EXPECT_EQ(Property("BalanceSeconds"), std::to_string(2 * 3600));
}

TEST_F(StateBusTest, NoTargetsGiveNone) {
  auto w = Start("+wv Alpha");
  EXPECT_EQ(Property("TargetSeconds"), "-1");
  EXPECT_EQ(Property("BalanceSeconds"), "0");
  // Set in the Create Report dialog's Targets...: signalled once it closes.
  auto watch = test::WhenModalOpens<QDialog>([&](QDialog* d) {
    Settings().WriteText("Options", "DailyTarget", "1:00");
    d->reject();
  });
  Trigger(*w, res::kCmdCreateReports);
  EXPECT_TRUE(SignalsChange("TargetSeconds"));
  EXPECT_EQ(Property("TargetSeconds"), "3600");
}

// Punched out, nothing moves until midnight, when today's total and the
// day's target change: a refresh is due then, and none while punched in.
TEST_F(StateBusTest, ANewDayIsSignalledWhilePunchedOut) {
  // Monday 8 March 1993, 23:50 UTC; Tuesday's target differs.
  now_ = 731581200 + 14 * 3600 + 50 * 60;
  const SettingsFile settings = Settings();
  settings.WriteText("Options", "DailyTarget", "8:00");
  settings.WriteText("Options", "TargetTuesday", "4:00");
  auto w = Start("+wv");
  ASSERT_NE(w->Bus(), nullptr);
  const int left = w->Bus()->MillisecondsToNextDay();
  EXPECT_GT(left, 600 * 1000 - 2000);
  EXPECT_LE(left, 600 * 1000);
  ASSERT_TRUE(SendCommand("Alpha"));
  EXPECT_EQ(w->Bus()->MillisecondsToNextDay(), -1);
  ASSERT_TRUE(SendCommand("-out"));
  EXPECT_GT(w->Bus()->MillisecondsToNextDay(), 0);
  // What the timer does when it fires.
  now_ += 600;
  changed_.clear();
  w->RefreshTitle();
  EXPECT_TRUE(SignalsChange("TargetSeconds"));
  EXPECT_EQ(Property("TargetSeconds"), "14400");
}

TEST_F(StateBusTest, ShowSessionsOpensTheSessionsWindow) {
  auto w = Start("+wv Alpha");
  EXPECT_EQ(Call("ShowSessions", "").error, "");
  ASSERT_TRUE(test::WaitUntil([&] { return w->Sessions() && w->Sessions()->isVisible(); }));
}

TEST_F(StateBusTest, TheNameGoesWithTheWindow) {
  auto w = Start("+wv Alpha");
  EXPECT_EQ(Property("Project"), "Alpha");
  Trigger(*w, res::kCmdExit);
  ASSERT_TRUE(w->Destroyed());
  EXPECT_EQ(Property("Project"), "(org.freedesktop.DBus.Error.ServiceUnknown)");
}

}  // namespace
}  // namespace hr
