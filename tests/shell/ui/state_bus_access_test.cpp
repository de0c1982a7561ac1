// Who reaches the main window's bus object: nobody on another bus, and on
// its own bus no program of another user.
#include <sys/stat.h>
#include <sys/wait.h>

#include "state_bus_fixture.h"
#include "support/program.h"

namespace hr {
namespace {

TEST_F(StateBusTest, AnotherBusDoesNotReachIt) {
  auto w = Start("+wv Alpha");
  test::TempDir otherDir;
  test::BusDaemon other(otherDir);
  auto stranger = Connect(other.Address());
  ASSERT_TRUE(stranger);
  EXPECT_EQ(CallOn(stranger.get(), "PunchOut", "").error,
            "org.freedesktop.DBus.Error.ServiceUnknown");
  EXPECT_TRUE(w->State().Database().PunchedIn());
  EXPECT_EQ(Property("Project"), "Alpha");  // still served on its own bus
}

// A bus open to every user, as a badly set up session bus would be; the
// object still serves only its own user.
class OpenBusTest : public StateBusTest {
 protected:
  std::unique_ptr<test::BusDaemon> MakeDaemon() override {
    // The socket is reached through the test's folder.
    chmod(dir_.Path().c_str(), 0711);
    return std::make_unique<test::BusDaemon>(dir_, /*system=*/true, HR_OPEN_BUS_CONF);
  }

  // dbus-send run as `uid`, with the bus's answer.
  test::ProgramRun SendAs(uid_t uid, const std::vector<std::string>& args) {
    test::ProgramSpec send;
    send.path = "/usr/bin/setpriv";
    const std::string id = std::to_string(uid);
    send.args = {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups",
                 "/usr/bin/dbus-send", "--bus=" + daemon_->Address(), "--print-reply",
                 "--dest=" + std::string(kStateBusName), kStateObjectPath};
    send.args.insert(send.args.end(), args.begin(), args.end());
    send.outPath = dir_.File("send.out");
    send.errPath = dir_.File("send.err");
    test::ProgramRun run;
    const pid_t pid = test::StartProgram(send);
    EXPECT_GT(pid, 0);
    int status = 0;
    // The window's loop answers while the caller waits.
    EXPECT_TRUE(test::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }));
    run.exitCode = test::ExitCodeOf(status);
    run.out = test::ReadFile(send.outPath);
    run.err = test::ReadFile(send.errPath);
    return run;
  }
};

TEST_F(OpenBusTest, ACallerOfAnotherUserIsRefused) {
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0 ||
      access("/usr/bin/dbus-send", X_OK) != 0) {
    GTEST_SKIP() << "a caller of another user needs root, setpriv and dbus-send";
  }
  auto w = Start("+wv Alpha");
  const std::string punchIn = std::string(kStateInterface) + ".PunchIn";
  const std::string get = "org.freedesktop.DBus.Properties.Get";
  const std::string interface = std::string("string:") + kStateInterface;
  // The same user, through the same program, is served: the refusal below
  // is the uid's.
  const test::ProgramRun same = SendAs(geteuid(), {punchIn, "string:Beta"});
  EXPECT_EQ(same.exitCode, 0) << same.err;
  EXPECT_EQ(w->State().Database().CurrentProject(), "Beta");
  const std::vector<std::vector<std::string>> calls = {
      {punchIn, "string:Gamma"},
      {std::string(kStateInterface) + ".PunchOut"},
      {std::string(kStateInterface) + ".ShowSessions"},
      {std::string(kStateInterface) + ".Projects"},
      {get, interface, "string:Project"},
  };
  for (const auto& call : calls) {
    const test::ProgramRun other = SendAs(65534, call);
    EXPECT_NE(other.exitCode, 0) << call.front();
    EXPECT_NE(other.err.find("org.freedesktop.DBus.Error.AccessDenied"), std::string::npos)
        << call.front() << ": " << other.err;
    EXPECT_EQ(other.out.find("Beta"), std::string::npos) << call.front();
  }
  EXPECT_EQ(w->State().Database().CurrentProject(), "Beta");
  EXPECT_TRUE(w->State().Database().PunchedIn());
  EXPECT_EQ(w->Sessions(), nullptr);
}

}  // namespace
}  // namespace hr
