// The D-Bus sources against buses of the test's own: a private system bus
// (logind's PrepareForSleep, its inhibitor, the session's Lock and Unlock)
// and a real session bus (the screensavers, GNOME's idle monitor). The
// services are played by connections that own their names; a second
// connection sends the same signals without owning them, and is ignored.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "away/gnome_idle_source.h"
#include "away/lock_sources.h"
#include "away/notifier.h"
#include "support/program.h"
#include "support/private_bus.h"
#include "support/test_support.h"

namespace hr {
namespace {

using Kind = AwayEvent::Kind;
using namespace std::chrono_literals;


// Flushing first lets queued messages out; closing then makes the bus drop the connection's names,
// which the screensaver test uses to let its service vanish.
struct BusCloser {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusCloser>;

// Opens a new connection on each call, so a service and the spoofer get different unique names.
// The address and the client flag have to be set before the start: the flag makes sd-bus register
// with a bus daemon instead of talking to a plain peer. EXPECT, since ASSERT cannot stand in a
// function that returns a value.
Bus Connect(const std::string& address) {
  sd_bus* bus = nullptr;
  EXPECT_GE(sd_bus_new(&bus), 0);
  sd_bus_set_address(bus, address.c_str());
  sd_bus_set_bus_client(bus, 1);
  EXPECT_GE(sd_bus_start(bus), 0);
  return Bus(bus);
}

// A service: owns `name` and answers method calls through `answer`.
struct Service {
  Bus bus;
  // Returns 1 for a call it has answered and 0 to leave the call to sd-bus. Tests set it after
  // construction, before the pump first processes the connection.
  std::function<int(sd_bus_message*)> answer;
  // Filters see replies and signals too, so anything but a method call is passed on.
  static int Filter(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* self = static_cast<Service*>(data);
    std::uint8_t type = 0;
    if (sd_bus_message_get_type(m, &type) < 0 || type != SD_BUS_MESSAGE_METHOD_CALL) return 0;
    return self->answer ? self->answer(m) : 0;
  }
  // The filter keeps a pointer to this object, which therefore must stay where it is. Requests
  // that arrive before the filter is added wait in the connection's queue until it is processed.
  Service(const std::string& address, const char* name) : bus(Connect(address)) {
    EXPECT_GE(sd_bus_request_name(bus.get(), name, 0), 0);
    sd_bus_add_filter(bus.get(), nullptr, &Filter, this);
  }
};

class BusSourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/bin/dbus-daemon", X_OK) != 0) {
      // A CI machine without the daemon has to fail, or these tests would drop out unnoticed;
      // elsewhere they are skipped.
      if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "no dbus-daemon";
      GTEST_SKIP() << "dbus-daemon is not installed";
    }
  }

  // Runs the source and the services' connections until `done` or the
  // limit.
  static bool PumpUntil(AwaySource& source, const std::vector<sd_bus*>& buses,
                        const std::function<bool()>& done,
                        std::chrono::milliseconds limit = 5000ms) {
    // Both ends run on this one thread, so each round serves the source, then the services, and
    // sends out their answers before checking `done`. A `done` that never holds just runs everyone
    // for the whole limit.
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      source.Dispatch();
      for (sd_bus* bus : buses) {
        while (sd_bus_process(bus, nullptr) > 0) {
        }
        sd_bus_flush(bus);
      }
      if (done()) return true;
      // Built anew each round, as the source may want to write now and not the next time. The
      // source stays first, so fds[0] is its entry.
      std::vector<pollfd> fds{{source.Descriptor(), POLLIN, 0}};
      if (source.WantsWrite()) fds[0].events |= POLLOUT;
      for (sd_bus* bus : buses) fds.push_back({sd_bus_get_fd(bus), POLLIN, 0});
      poll(fds.data(), fds.size(), 20);
    }
    return done();
  }

  // Sends a signal, and waits until the bus has taken it in.
  static void Emit(sd_bus* bus, const char* path, const char* interface, const char* member,
                   const char* types, int value) {
    ASSERT_GE(sd_bus_emit_signal(bus, path, interface, member, types, value), 0);
    sd_bus_flush(bus);
    // The daemon handles one connection's messages in order, so its reply to the Ping shows that
    // the signal before it was taken in. Without this, a signal from the spoofer could arrive
    // after the genuine one sent next, and a test might end before seeing it accepted.
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                       "org.freedesktop.DBus.Peer", "Ping", &error, &reply, "");
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
  }

  test::TempDir dir_;
  std::vector<Kind> seen_;
  AwayDeliver deliver_ = [this](const AwayEvent& e) { seen_.push_back(e.kind); };
};

constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSessionPath = "/org/freedesktop/login1/session/_31";

// An inhibitor is a file descriptor that logind hands out, and closing it gives the lock back.
// Here it is the write end of a pipe, so the test sees the release as a hang-up on the read end.
// One sleep is played through: lock taken, sleep told, lock released, resume told, new lock taken.
TEST_F(BusSourcesTest, LogindSleepWithADelayInhibitorAndTheSessionLock) {
  test::BusDaemon daemon(dir_, /*system=*/true, HR_SYSTEM_BUS_CONF);
  test::ScopedEnv address("DBUS_SYSTEM_BUS_ADDRESS", daemon.Address().c_str());
  Service logind(daemon.Address(), "org.freedesktop.login1");
  int inhibits = 0;
  std::string inhibitWhat, inhibitMode;
  int held = -1;  // the read end of the inhibitor's pipe
  logind.answer = [&](sd_bus_message* m) {
    if (sd_bus_message_is_method_call(m, kManager, "Inhibit")) {
      // These point into the message, hence the copies into strings that outlive the call.
      const char *what, *who, *why, *mode;
      sd_bus_message_read(m, "ssss", &what, &who, &why, &mode);
      inhibitWhat = what;
      inhibitMode = mode;
      ++inhibits;
      int pipeEnds[2];
      EXPECT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
      if (held >= 0) close(held);
      held = pipeEnds[0];
      sd_bus_reply_method_return(m, "h", pipeEnds[1]);
      // The message carries its own duplicate. This copy must go, or the pipe would keep a writer
      // and never hang up.
      close(pipeEnds[1]);
      return 1;
    }
    if (sd_bus_message_is_method_call(m, kManager, "GetSessionByPID")) {
      sd_bus_reply_method_return(m, "o", kSessionPath);
      return 1;
    }
    return 0;
  };
  Bus spoofer = Connect(daemon.Address());

  auto source = OpenLogindSource(deliver_);
  ASSERT_TRUE(source);
  const std::vector<sd_bus*> buses{logind.bus.get(), spoofer.get()};
  // The source takes a delay lock once it knows logind.
  ASSERT_TRUE(PumpUntil(*source, buses, [&] { return inhibits == 1 && held >= 0; }));
  EXPECT_EQ(source->Name(), "logind");
  EXPECT_EQ(inhibitWhat, "sleep");
  EXPECT_EQ(inhibitMode, "delay");
  // Reads `held` at the time of the call, so after the second Inhibit it looks at the new pipe.
  // POLLHUP is reported without being asked for.
  const auto released = [&] {
    pollfd p{held, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
  };
  // Nothing on this side shows when that match is in place, so this runs for a fixed time and
  // ignores the result.
  PumpUntil(
      *source, buses, [] { return false; }, 300ms);  // the session's match goes out
  EXPECT_FALSE(released());

  // Not from logind's owner: nothing, and the lock stays.
  Emit(spoofer.get(), kLogindPath, kManager, "PrepareForSleep", "b", 1);
  Emit(spoofer.get(), kSessionPath, "org.freedesktop.login1.Session", "Lock", "", 0);
  // Sent last, after both spoofed signals are on the bus, so exactly one event in seen_ shows that
  // those were dropped.
  Emit(logind.bus.get(), kLogindPath, kManager, "PrepareForSleep", "b", 1);
  ASSERT_TRUE(PumpUntil(*source, buses, [&] { return !seen_.empty() && released(); }));
  EXPECT_EQ(seen_, (std::vector<Kind>{Kind::kSleeping}));
  // Twice, as some send it: told twice, the rules keep the first.
  Emit(logind.bus.get(), kLogindPath, kManager, "PrepareForSleep", "b", 1);
  // The false ends the sleep: the source tells the resume and asks for a new lock, which makes
  // `inhibits` 2.
  Emit(logind.bus.get(), kLogindPath, kManager, "PrepareForSleep", "b", 0);
  ASSERT_TRUE(PumpUntil(*source, buses, [&] { return seen_.size() == 3 && inhibits == 2; }));
  EXPECT_EQ(seen_, (std::vector<Kind>{Kind::kSleeping, Kind::kSleeping, Kind::kResumed}));
  EXPECT_FALSE(released());  // a new lock for the next sleep

  Emit(logind.bus.get(), kSessionPath, "org.freedesktop.login1.Session", "Lock", "", 0);
  Emit(logind.bus.get(), kSessionPath, "org.freedesktop.login1.Session", "Unlock", "", 0);
  ASSERT_TRUE(PumpUntil(*source, buses, [&] { return seen_.size() == 5; }));
  EXPECT_EQ(seen_[3], Kind::kLocked);
  EXPECT_EQ(seen_[4], Kind::kUnlocked);
  if (held >= 0) close(held);
}

TEST_F(BusSourcesTest, ScreenSaversOnTheSessionBus) {
  test::BusDaemon daemon(dir_);
  test::ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", daemon.Address().c_str());
  auto source = OpenScreenSaverSource(deliver_);
  ASSERT_TRUE(source);
  Bus spoofer = Connect(daemon.Address());
  PumpUntil(
      *source, {spoofer.get()}, [] { return false; }, 300ms);
  EXPECT_EQ(source->Name(), "");  // no screensaver yet

  // The service appears after the source started.
  Service gnome(daemon.Address(), "org.gnome.ScreenSaver");
  const std::vector<sd_bus*> buses{gnome.bus.get(), spoofer.get()};
  // Signals count only from the known owner, so the real ones must wait until the source has
  // noticed the new name.
  ASSERT_TRUE(PumpUntil(*source, buses, [&] { return source->Name() == "yes"; }));
  Emit(spoofer.get(), "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", "b", 1);
  // The other screensaver's name is not owned by this one.
  Emit(gnome.bus.get(), "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
       "ActiveChanged", "b", 1);
  Emit(gnome.bus.get(), "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", "b", 1);
  Emit(gnome.bus.get(), "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", "b", 0);
  ASSERT_TRUE(PumpUntil(*source, buses, [&] { return seen_.size() >= 2; }));
  // Had the spoofed signal or the one under the other name counted, an extra kLocked would stand
  // first.
  EXPECT_EQ(seen_, (std::vector<Kind>{Kind::kLocked, Kind::kUnlocked}));

  // Once the owner is gone, its old unique name counts no longer.
  gnome.bus.reset();
  // A new list, because `buses` still holds the pointer of the closed connection.
  ASSERT_TRUE(PumpUntil(*source, {spoofer.get()}, [&] { return source->Name().empty(); }));
}

TEST_F(BusSourcesTest, GnomeIdleMonitorWatches) {
  test::BusDaemon daemon(dir_);
  test::ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", daemon.Address().c_str());
  Service mutter(daemon.Address(), "org.gnome.Mutter.IdleMonitor");
  std::uint64_t interval = 0;
  int activeWatches = 0;
  mutter.answer = [&](sd_bus_message* m) {
    if (sd_bus_message_is_method_call(m, "org.gnome.Mutter.IdleMonitor", "AddIdleWatch")) {
      sd_bus_message_read(m, "t", &interval);
      // The ids 7 and 8 tell the two watches apart: the first firing means idle, the second input
      // again.
      sd_bus_reply_method_return(m, "u", 7u);
      return 1;
    }
    if (sd_bus_message_is_method_call(m, "org.gnome.Mutter.IdleMonitor", "AddUserActiveWatch")) {
      ++activeWatches;
      sd_bus_reply_method_return(m, "u", 8u);
      return 1;
    }
    return 0;
  };
  Bus spoofer = Connect(daemon.Address());
  auto source = OpenGnomeIdleSource(deliver_, 3000);
  ASSERT_TRUE(source);
  const std::vector<sd_bus*> buses{mutter.bus.get(), spoofer.get()};
  ASSERT_TRUE(PumpUntil(*source, buses, [&] { return interval != 0; }));
  EXPECT_EQ(interval, 3000u);
  EXPECT_EQ(source->Name(), "GNOME");
  const char* path = "/org/gnome/Mutter/IdleMonitor/Core";
  const char* iface = "org.gnome.Mutter.IdleMonitor";
  Emit(spoofer.get(), path, iface, "WatchFired", "u", 7);
  Emit(mutter.bus.get(), path, iface, "WatchFired", "u", 7);
  // Waits until the user-active watch has been asked for. The reply with id 8 leaves on the same
  // connection before the genuine signal below, so the source can know the id when it fires.
  ASSERT_TRUE(PumpUntil(*source, buses, [&] { return activeWatches == 1; }));
  Emit(spoofer.get(), path, iface, "WatchFired", "u", 8);
  Emit(mutter.bus.get(), path, iface, "WatchFired", "u", 8);
  ASSERT_TRUE(PumpUntil(*source, buses, [&] { return seen_.size() >= 2; }));
  EXPECT_EQ(seen_, (std::vector<Kind>{Kind::kIdle, Kind::kActive}));
}

// The reminder's notification goes to the service that owns the name, and
// is not sent while none does.
TEST_F(BusSourcesTest, NotificationsGoToTheService) {
  test::BusDaemon daemon(dir_);
  test::ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", daemon.Address().c_str());
  auto notifier = Notifier::Open();
  ASSERT_TRUE(notifier);
  // Refused at once, and not kept for later: otherwise it would be the first entry in `seen`
  // below.
  EXPECT_FALSE(notifier->Notify("Chronotallyware", "none listens"));
  Service service(daemon.Address(), "org.freedesktop.Notifications");
  std::vector<std::string> seen;
  service.answer = [&](sd_bus_message* m) {
    if (!sd_bus_message_is_method_call(m, "org.freedesktop.Notifications", "Notify")) return 0;
    const char *app, *icon, *summary, *body;
    std::uint32_t replaces = 0;
    sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body);
    seen.push_back(std::string(app) + "|" + summary + "|" + body);
    sd_bus_reply_method_return(m, "u", 1u);
    return 1;
  };
  const std::vector<sd_bus*> buses{service.bus.get()};
  ASSERT_TRUE(PumpUntil(*notifier, buses, [&] { return notifier->Name() == "yes"; }));
  // True means sent, not answered: the service runs only in the pump that follows.
  EXPECT_TRUE(notifier->Notify("Chronotallyware", "Punched in to Alpha for more than 2 hours."));
  ASSERT_TRUE(PumpUntil(*notifier, buses, [&] { return !seen.empty(); }));
  EXPECT_EQ(seen,
            (std::vector<std::string>{
                "Chronotallyware|Chronotallyware|Punched in to Alpha for more than 2 hours."}));
}

}  // namespace
}  // namespace hr
