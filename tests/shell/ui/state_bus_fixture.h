// The main window on a session bus of the test's own, and a client of that
// bus that calls its methods and reads its properties without blocking the
// window's loop, which answers them.
#pragma once

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell_fixture.h"
#include "statebus/state_service.h"
#include "support/private_bus.h"

namespace hr {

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
    daemon_ = MakeDaemon();
    address_.emplace("DBUS_SESSION_BUS_ADDRESS", daemon_->Address().c_str());
    client_ = Connect(daemon_->Address());
    ASSERT_TRUE(client_);
    ASSERT_GE(sd_bus_match_signal(client_.get(), nullptr, nullptr, kStateObjectPath,
                                  "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                  &StateBusTest::OnChanged, this),
              0);
  }

  // The bus the window serves on; a session bus of the test's own.
  virtual std::unique_ptr<test::BusDaemon> MakeDaemon() {
    return std::make_unique<test::BusDaemon>(dir_);
  }
  static std::unique_ptr<sd_bus, BusCloser> Connect(const std::string& address) {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) return nullptr;
    std::unique_ptr<sd_bus, BusCloser> owned(bus);
    sd_bus_set_address(bus, address.c_str());
    sd_bus_set_bus_client(bus, 1);
    if (sd_bus_start(bus) < 0) return nullptr;
    return owned;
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
    return CallOn(client_.get(), member, types, args...);
  }
  template <typename... Args>
  Answer CallOn(sd_bus* bus, const char* member, const char* types, Args... args) {
    Answer answer;
    sd_bus_call_method_async(bus, nullptr, kStateBusName, kStateObjectPath, kStateInterface,
                             member, &StateBusTest::OnReply, &answer, types, args...);
    EXPECT_TRUE(test::WaitUntil([&] {
      while (sd_bus_process(bus, nullptr) > 0) {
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
    if (std::optional<std::string> value = VariantText(m)) answer->strings.push_back(*value);
    return 0;
  }
  // A variant of b, s or x as text ("true", "Alpha", "600"), read past.
  static std::optional<std::string> VariantText(sd_bus_message* m) {
    char type = 0;
    const char* contents = nullptr;
    if (sd_bus_message_peek_type(m, &type, &contents) < 0 || !contents ||
        sd_bus_message_enter_container(m, 'v', contents) < 0) {
      return std::nullopt;
    }
    std::optional<std::string> text;
    const std::string t = contents;
    if (t == "b") {
      int b = 0;
      if (sd_bus_message_read(m, "b", &b) >= 0) text = b ? "true" : "false";
    } else if (t == "s") {
      const char* s = nullptr;
      if (sd_bus_message_read(m, "s", &s) >= 0) text = s ? s : "";
    } else if (t == "x") {
      std::int64_t x = 0;
      if (sd_bus_message_read(m, "x", &x) >= 0) text = std::to_string(x);
    } else {
      sd_bus_message_skip(m, contents);
    }
    sd_bus_message_exit_container(m);
    return text;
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
      self->signalled_[self->changed_.back()] = VariantText(m).value_or("?");
      sd_bus_message_exit_container(m);
    }
    return 0;
  }

  test::TempDir dir_;
  std::unique_ptr<test::BusDaemon> daemon_;
  std::optional<test::ScopedEnv> address_;
  std::unique_ptr<sd_bus, BusCloser> client_;
  std::vector<std::string> changed_;
  // Each property's value in its last change signal.
  std::map<std::string, std::string> signalled_;
  // No window watch or away source of this machine takes part.
  test::ScopedEnv display_{"DISPLAY", nullptr};
};

}  // namespace hr
