// The main window's state on a session bus of the test's own: properties
// and their change signals, every method and its refusals, a call while a
// dialog is open, and the name gone with the window.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <QPushButton>
#include <memory>

#include "database/time_text.h"
#include "dialogs/ui/punch_in_earlier_dialog.h"
#include "platform/qt/state_tray.h"
#include "resources/resource.h"
#include "shell_fixture.h"
#include "statebus/state_service.h"
#include "support/private_bus.h"

namespace hr {
namespace {

struct BusCloser {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};

class StateBusTest : public test::ShellTest {
 protected:
  void SetUp() override {
    if (access("/usr/bin/dbus-daemon", X_OK) != 0) {
      if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "no dbus-daemon";
      GTEST_SKIP() << "dbus-daemon is not installed";
    }
    daemon_ = std::make_unique<test::BusDaemon>(dir_);
    address_.emplace("DBUS_SESSION_BUS_ADDRESS", daemon_->Address().c_str());
    sd_bus* bus = nullptr;
    ASSERT_GE(sd_bus_new(&bus), 0);
    sd_bus_set_address(bus, daemon_->Address().c_str());
    sd_bus_set_bus_client(bus, 1);
    ASSERT_GE(sd_bus_start(bus), 0);
    client_.reset(bus);
    ASSERT_GE(sd_bus_match_signal(client_.get(), nullptr, nullptr, kStateObjectPath,
                                  "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                  &StateBusTest::OnChanged, this),
              0);
  }

  struct Answer {
    bool done = false;
    std::string error;  // the D-Bus error's name, empty on success
    std::string message;
    std::vector<std::string> strings;
  };
  // Calls a method without blocking the window's own loop, which answers it.
  template <typename... Args>
  Answer Call(const char* member, const char* types, Args... args) {
    Answer answer;
    sd_bus_call_method_async(client_.get(), nullptr, kStateBusName, kStateObjectPath,
                             kStateInterface, member, &StateBusTest::OnReply, &answer, types,
                             args...);
    EXPECT_TRUE(test::WaitUntil([&] {
      while (sd_bus_process(client_.get(), nullptr) > 0) {
      }
      return answer.done;
    })) << member;
    return answer;
  }
  // A property's value as text, read the same way.
  std::string Property(const char* name) {
    Answer answer;
    sd_bus_call_method_async(client_.get(), nullptr, kStateBusName, kStateObjectPath,
                             "org.freedesktop.DBus.Properties", "Get", &StateBusTest::OnProperty,
                             &answer, "ss", kStateInterface, name);
    EXPECT_TRUE(test::WaitUntil([&] {
      while (sd_bus_process(client_.get(), nullptr) > 0) {
      }
      return answer.done;
    })) << name;
    return answer.strings.empty() ? "(" + answer.error + ")" : answer.strings.front();
  }
  // Whether a change of `name` is signalled (waiting for it a while).
  bool SignalsChange(const std::string& name) {
    return test::WaitUntil([&] {
      while (sd_bus_process(client_.get(), nullptr) > 0) {
      }
      return std::find(changed_.begin(), changed_.end(), name) != changed_.end();
    });
  }

  static int OnReply(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* answer = static_cast<Answer*>(data);
    answer->done = true;
    if (const sd_bus_error* e = sd_bus_message_get_error(m)) {
      answer->error = e->name ? e->name : "";
      answer->message = e->message ? e->message : "";
      return 0;
    }
    if (sd_bus_message_enter_container(m, 'a', "s") > 0) {
      const char* s = nullptr;
      while (sd_bus_message_read(m, "s", &s) > 0) answer->strings.emplace_back(s);
    }
    return 0;
  }
  static int OnProperty(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* answer = static_cast<Answer*>(data);
    answer->done = true;
    if (const sd_bus_error* e = sd_bus_message_get_error(m)) {
      answer->error = e->name ? e->name : "";
      return 0;
    }
    char type = 0;
    const char* contents = nullptr;
    if (sd_bus_message_peek_type(m, &type, &contents) < 0 || !contents ||
        sd_bus_message_enter_container(m, 'v', contents) < 0) {
      return 0;
    }
    const std::string t = contents;
    if (t == "b") {
      int b = 0;
      sd_bus_message_read(m, "b", &b);
      answer->strings.push_back(b ? "true" : "false");
    } else if (t == "s") {
      const char* s = nullptr;
      sd_bus_message_read(m, "s", &s);
      answer->strings.emplace_back(s ? s : "");
    } else if (t == "x") {
      std::int64_t x = 0;
      sd_bus_message_read(m, "x", &x);
      answer->strings.push_back(std::to_string(x));
    }
    return 0;
  }
  static int OnChanged(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* self = static_cast<StateBusTest*>(data);
    const char* interface = nullptr;
    if (sd_bus_message_read(m, "s", &interface) < 0) return 0;
    if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return 0;
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
      const char* name = nullptr;
      sd_bus_message_read(m, "s", &name);
      self->changed_.emplace_back(name ? name : "");
      sd_bus_message_skip(m, "v");
      sd_bus_message_exit_container(m);
    }
    return 0;
  }

  test::TempDir dir_;
  std::unique_ptr<test::BusDaemon> daemon_;
  std::optional<test::ScopedEnv> address_;
  std::unique_ptr<sd_bus, BusCloser> client_;
  std::vector<std::string> changed_;
  // No window watch or away source of this machine takes part.
  test::ScopedEnv display_{"DISPLAY", nullptr};
};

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
  auto watch = test::WhenModalOpens<PunchInEarlierDialog>([&](PunchInEarlierDialog* d) {
    during = Call("PunchOut", "");
    readyDuring = Property("Ready");
    d->reject();
  });
  Trigger(*w, res::kCmdPunchInEarlier);
  EXPECT_EQ(during.error, kNotReadyError);
  EXPECT_EQ(readyDuring, "false");
  EXPECT_TRUE(w->State().Database().PunchedIn());
  EXPECT_EQ(Property("Ready"), "true");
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
