// The hook library against a real X server: Xvfb alone, and Xvfb under a
// window manager, with windows made by the scripted client.
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "hook/hrhook.h"
#include "support/test_support.h"
#include "x_session.h"

namespace hr::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Event {
  int code;
  std::string title;
  bool operator==(const Event&) const = default;
};

void PrintTo(const Event& e, std::ostream* os) {
  *os << "{" << e.code << ", \"" << e.title << "\"}";
}

const Event Start(std::string title) { return {HRHOOK_CODE_CREATED, std::move(title)}; }
const Event Close(std::string title) { return {HRHOOK_CODE_DESTROYED, std::move(title)}; }

// Receives the deliveries; `during` runs inside the first one.
struct Recorder {
  std::vector<Event> events;
  std::function<void()> during;

  static void Deliver(void* context, int code, const char* title) {
    auto* self = static_cast<Recorder*>(context);
    self->events.push_back({code, title});
    if (self->during) std::exchange(self->during, nullptr)();
  }
};

bool Readable(std::chrono::milliseconds timeout) {
  pollfd p{HOOKDESCRIPTOR(), POLLIN, 0};
  return poll(&p, 1, static_cast<int>(timeout.count())) > 0;
}

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

class HookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const HrHookTarget target{&Recorder::Deliver, &recorder_};
    INITHOOKSDLL(&target);
  }
  void TearDown() override {
    INSTALLFILTER(0);
    WEP(0);
  }

  // Dispatches as the main program's loop would until `count` events in
  // all have arrived or `timeout` passed.
  const std::vector<Event>& WaitFor(std::size_t count, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = Clock::now() + timeout;
    while (recorder_.events.size() < count && Clock::now() < deadline) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (Readable(left)) HOOKDISPATCH();
    }
    return recorder_.events;
  }

  // Runs client commands; fails the test on the first that fails.
  void Do(std::initializer_list<std::string> commands) {
    for (const std::string& c : commands) {
      std::string error;
      ASSERT_TRUE(client_.Do(c, &error)) << error;
    }
  }

  // A titled window: everything the library saw before it has been
  // handled once its Start arrives.
  void Fence(const std::string& name) {
    Do({"create " + name, "title " + name + " " + name, "map " + name});
  }

  Recorder recorder_;
  XServer server_;
  XClient client_;
};

// Run once on a bare server and once under a window manager.
class WatchTest : public HookTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    HookTest::SetUp();
    std::string error;
    ASSERT_TRUE(server_.Start(error)) << error;
    if (GetParam()) {
      if (!WindowManager::Installed()) GTEST_SKIP() << "no window manager installed";
      ASSERT_TRUE(wm_.Start(error)) << error;
    }
    ASSERT_TRUE(client_.Start(error)) << error;
    ASSERT_EQ(INSTALLFILTER(1), 1);
  }

  WindowManager wm_;
};

INSTANTIATE_TEST_SUITE_P(Screen, WatchTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WindowManager" : "Bare"; });

TEST_P(WatchTest, StartAndCloseCarryTheTitle) {
  Do({"create a", "title a Notepad - (Untitled)", "map a"});
  EXPECT_EQ(WaitFor(1), std::vector{Start("Notepad - (Untitled)")});
  // The close reports the title the window had last.
  Do({"title a Notepad - LETTER.TXT"});
  Fence("fence");
  WaitFor(2);
  Do({"destroy a"});
  EXPECT_EQ(WaitFor(3), (std::vector{Start("Notepad - (Untitled)"), Start("fence"),
                                     Close("Notepad - LETTER.TXT")}));
}

TEST_P(WatchTest, TitlesAsDelivered) {
  const std::string x200(200, 'x');
  std::string e200;
  for (int i = 0; i < 200; ++i) e200 += "\xc3\xa9";  // é
  struct Case {
    const char* name;
    std::vector<std::string> set;  // commands on window w before its map
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"200 characters cut to 126", {"title w " + x200}, std::string(126, 'x')},
      {"cut on a character boundary", {"netname w " + e200}, e200.substr(0, 252)},
      {"WM_NAME is Latin-1", {"wmname w \\xe9t\\xe9"}, "\xc3\xa9t\xc3\xa9"},
      {"_NET_WM_NAME wins", {"wmname w plain", "netname w net"}, "net"},
      {"a NUL ends it", {"netname w ab\\x00cd"}, "ab"},
      {"invalid UTF-8 replaced",
       {"netname w a\\xffb"},
       "a\xef\xbf\xbd"
       "b"},
  };
  std::vector<Event> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Do({"create w"});
    for (const std::string& s : c.set) Do({s});
    Do({"map w"});
    expected.push_back(Start(c.expected));
    EXPECT_EQ(WaitFor(expected.size()), expected);
    Do({"destroy w"});
    expected.push_back(Close(c.expected));
    EXPECT_EQ(WaitFor(expected.size()), expected);
  }
}

TEST_P(WatchTest, OwnedAndSpecialWindowsAreNotReported) {
  Do({"create owner", "title owner Owner", "map owner"});
  ASSERT_EQ(WaitFor(1), std::vector{Start("Owner")});
  Do({"create dialog", "transient dialog owner", "title dialog Dialog", "map dialog",
      "override menu", "title menu Menu", "map menu", "inputonly input", "title input Input",
      "map input"});
  for (const char* kind : {"dock", "desktop", "splash"}) {
    const std::string name = kind;
    Do({"create " + name, "type " + name + " " + name, "title " + name + " " + name,
        "map " + name});
  }
  Fence("fence");
  EXPECT_EQ(WaitFor(2), (std::vector{Start("Owner"), Start("fence")}));
  Do({"destroy dialog", "destroy menu", "destroy input", "destroy dock", "destroy desktop",
      "destroy splash", "destroy fence"});
  EXPECT_EQ(WaitFor(3), (std::vector{Start("Owner"), Start("fence"), Close("fence")}));
}

TEST_P(WatchTest, UntitledWindowWaitsHalfASecondForItsTitle) {
  // Named soon after the map: the Start carries the name.
  Do({"create late", "map late", "title late Named late"});
  EXPECT_EQ(WaitFor(1), std::vector{Start("Named late")});
  // Never named: an empty Start, no sooner than half a second after the map.
  const auto mapped = Clock::now();
  Do({"create bare", "map bare"});
  EXPECT_EQ(WaitFor(2, 5s), (std::vector{Start("Named late"), Start("")}));
  EXPECT_GE(Clock::now() - mapped, 500ms);
}

TEST_P(WatchTest, WindowsFromBeforeTheInstallCloseWithoutAStart) {
  INSTALLFILTER(0);
  Do({"create old", "title old Old", "map old", "create hidden", "title hidden Hidden"});
  // One the manager is still taking on cannot be told from its frame.
  if (GetParam()) Do({"managed old"});
  ASSERT_EQ(INSTALLFILTER(1), 1);
  // One not mapped yet is reported at its first map like a new one, also
  // when the manager has taken it on before the first dispatch.
  Do({"map hidden"});
  if (GetParam()) Do({"managed hidden"});
  EXPECT_EQ(WaitFor(1), std::vector{Start("Hidden")});
  Do({"destroy old"});
  EXPECT_EQ(WaitFor(2), (std::vector{Start("Hidden"), Close("Old")}));
}

TEST_P(WatchTest, StockClientIsReported) {
  if (!OnPath("xmessage")) GTEST_SKIP() << "xmessage not installed";
  Child xmessage;
  ASSERT_TRUE(xmessage.Start({"xmessage", "-title", "Stock client", "hello"}, false));
  EXPECT_EQ(WaitFor(1), std::vector{Start("Stock client")});
  xmessage.Kill();
  EXPECT_EQ(WaitFor(2), (std::vector{Start("Stock client"), Close("Stock client")}));
}

class BareWatchTest : public HookTest {
 protected:
  void SetUp() override {
    HookTest::SetUp();
    std::string error;
    ASSERT_TRUE(server_.Start(error)) << error;
    ASSERT_TRUE(client_.Start(error)) << error;
  }
};

// A client that retitles its window without pause: every dispatch returns
// soon, so the main program's loop keeps running, and the window's last
// title is the one its Close carries. (Bare: a window manager redrawing
// every title lags far behind such a client.)
TEST_F(BareWatchTest, TitleStormKeepsEachDispatchShort) {
  ASSERT_EQ(INSTALLFILTER(1), 1);
  Do({"create s", "title s Storm start", "map s"});
  ASSERT_EQ(WaitFor(1), std::vector{Start("Storm start")});
  ASSERT_TRUE(client_.Send("storm s 2"));
  Clock::duration longest{};
  std::string error;
  const auto deadline = Clock::now() + 20s;
  bool answered = false;
  while (!answered && Clock::now() < deadline) {
    if (Readable(10ms)) {
      const auto before = Clock::now();
      HOOKDISPATCH();
      longest = std::max(longest, Clock::now() - before);
    }
    answered = client_.Answered(&error, 0ms);
  }
  ASSERT_TRUE(answered) << error;
  EXPECT_LT(longest, 250ms);
  // A storming window is heard again within a quarter second.
  WaitFor(99, 400ms);
  Fence("fence");
  WaitFor(2);
  Do({"destroy s"});
  EXPECT_EQ(WaitFor(3), (std::vector{Start("Storm start"), Start("fence"), Close("Storm end")}));
}

// A storm over many windows, each retitled in turn and so each seldom:
// the watch stops listening to most of their titles while it lasts (a
// bound per window would never trip, and the server would queue events
// for us without end), and once it calms every window's last title is the
// one its Close carries. How long its dispatches take is the benchmark's.
TEST_F(BareWatchTest, TitleStormOverManyWindowsIsBoundedAsAWhole) {
  constexpr int kCrowd = 1000;
  ASSERT_EQ(INSTALLFILTER(1), 1);
  ASSERT_TRUE(client_.Send("crowd c " + std::to_string(kCrowd)));
  std::string error;
  bool made = false;
  for (const auto end = Clock::now() + 30s; !made && Clock::now() < end;) {
    if (Readable(10ms)) HOOKDISPATCH();
    made = client_.Answered(&error, 0ms);
  }
  ASSERT_TRUE(made) << error;
  ASSERT_EQ(WaitFor(kCrowd).size(), static_cast<std::size_t>(kCrowd));

  XClient probe;
  ASSERT_TRUE(probe.Start(error)) << error;
  ASSERT_TRUE(client_.Send("crowdstorm c 4"));
  ASSERT_TRUE(probe.Send("quieted " + std::to_string(kCrowd / 2)));
  bool quieted = false, calm = false;
  std::string probeAnswer;
  for (const auto end = Clock::now() + 60s; !calm && Clock::now() < end;) {
    if (Readable(10ms)) {
      HOOKDISPATCH();
    }
    quieted = quieted || probe.Answered(&probeAnswer, 0ms);
    calm = client_.Answered(&error, 0ms);
  }
  ASSERT_TRUE(calm) << error;
  EXPECT_TRUE(quieted || probe.Answered(&probeAnswer, 10s)) << probeAnswer;

  // Every quiet window is heard again within a quarter second; then the
  // client's end ends its windows.
  WaitFor(2 * kCrowd, 500ms);
  Fence("fence");
  ASSERT_EQ(WaitFor(kCrowd + 1).size(), kCrowd + 1u);
  ASSERT_TRUE(client_.Send("quit"));
  const std::vector<Event>& events = WaitFor(2 * kCrowd + 2, 30s);
  ASSERT_EQ(events.size(), 2u * kCrowd + 2);
  std::vector<Event> closes(events.begin() + kCrowd + 1, events.end());
  std::erase(closes, Close("fence"));
  std::sort(closes.begin(), closes.end(),
            [](const Event& a, const Event& b) { return a.title < b.title; });
  std::vector<Event> expected;
  for (int i = 0; i < kCrowd; ++i) expected.push_back(Close("c" + std::to_string(i) + " end"));
  std::sort(expected.begin(), expected.end(),
            [](const Event& a, const Event& b) { return a.title < b.title; });
  EXPECT_EQ(closes, expected);
  EXPECT_EQ(events[kCrowd], Start("fence"));
}

TEST_F(BareWatchTest, RemovingStopsEventsAndAReinstallReplacesTheWatch) {
  const int fd = HOOKDESCRIPTOR();
  ASSERT_EQ(INSTALLFILTER(1), 1);
  const int open = OpenDescriptors();
  // A second install without a remove leaves one connection, not two, and
  // every event arrives once.
  ASSERT_EQ(INSTALLFILTER(1), 1);
  EXPECT_EQ(OpenDescriptors(), open);
  Do({"create a", "title a A", "map a"});
  EXPECT_EQ(WaitFor(1), std::vector{Start("A")});

  EXPECT_EQ(INSTALLFILTER(0), 1);
  EXPECT_EQ(INSTALLFILTER(0), 0);
  EXPECT_LT(OpenDescriptors(), open);
  Do({"create b", "title b B", "map b", "destroy a"});
  EXPECT_FALSE(Readable(200ms));
  EXPECT_EQ(HOOKDISPATCH(), 0);
  EXPECT_EQ(recorder_.events.size(), 1u);
  EXPECT_EQ(HOOKDESCRIPTOR(), fd);
}

TEST_F(BareWatchTest, KilledServerStopsTheWatchWithoutSpinning) {
  ASSERT_EQ(INSTALLFILTER(1), 1);
  Do({"create a", "title a A", "map a"});
  ASSERT_EQ(WaitFor(1).size(), 1u);
  server_.Kill();
  ASSERT_TRUE(Readable(5s));
  EXPECT_EQ(HOOKDISPATCH(), 0);
  EXPECT_STREQ(HOOKSEEN(), "Windows seen: none: the connection to the X display was lost");
  EXPECT_FALSE(Readable(100ms));
  EXPECT_EQ(HOOKDISPATCH(), 0);
  EXPECT_EQ(INSTALLFILTER(0), 0);
}

TEST_F(BareWatchTest, EventsDuringADeliveryAreDropped) {
  ASSERT_EQ(INSTALLFILTER(1), 1);
  // The delivery opens a window of its own and runs a nested loop, as a
  // message box would: that window must not come back as an event.
  recorder_.during = [this] {
    Do({"create box", "title box File error", "map box"});
    while (Readable(300ms)) HOOKDISPATCH();
    Do({"destroy box"});
    while (Readable(100ms)) HOOKDISPATCH();
  };
  Do({"create a", "title a A", "map a"});
  WaitFor(1);
  Fence("fence");
  EXPECT_EQ(WaitFor(2), (std::vector{Start("A"), Start("fence")}));
}

TEST_F(BareWatchTest, ADeliveryMayReplaceOrStopTheWatch) {
  ASSERT_EQ(INSTALLFILTER(1), 1);
  // Each time with more events of the same batch still queued behind it.
  recorder_.during = [] { EXPECT_EQ(INSTALLFILTER(1), 1); };
  Do({"create a", "title a A", "map a", "create b", "title b B", "map b"});
  EXPECT_EQ(WaitFor(1), std::vector{Start("A")});  // b is adopted by the new watch
  recorder_.during = [] { EXPECT_EQ(INSTALLFILTER(0), 1); };
  Do({"create c", "title c C", "map c", "create d", "title d D", "map d"});
  EXPECT_EQ(WaitFor(2), (std::vector{Start("A"), Start("C")}));
  EXPECT_EQ(HOOKDISPATCH(), 0);
  EXPECT_FALSE(Readable(100ms));
}

TEST(HookLibraryTest, BeforeInitialisationNothingIsInstalled) {
  WEP(0);
  EXPECT_EQ(INSTALLFILTER(1), -1);
  EXPECT_EQ(INSTALLFILTER(0), -1);
  EXPECT_EQ(HOOKDESCRIPTOR(), -1);
  EXPECT_EQ(HOOKDISPATCH(), 0);
}

TEST(HookLibraryTest, NoDisplayOrOneThatNeverAnswersGivesZeroAtOnce) {
  const HrHookTarget target{};
  INITHOOKSDLL(&target);
  TempDir dir;
  // A socket that takes the connection and never answers, as a stuck or
  // half-dead server would.
  const std::string path = dir.File("X0");
  const int silent = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(silent, 4), 0);
  for (const char* display : {"", ":", "nonsense", ":4093", path.c_str()}) {
    SCOPED_TRACE(display);
    ScopedEnv env("DISPLAY", display);
    const auto start = Clock::now();
    EXPECT_EQ(INSTALLFILTER(1), 0);
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_EQ(HOOKDISPATCH(), 0);
  }
  {
    ScopedEnv env("DISPLAY", nullptr);
    EXPECT_EQ(INSTALLFILTER(1), 0);
  }
  close(silent);
  WEP(0);
}

TEST(HookLibraryTest, ShellFuncDeliversCutTitlesAndSkipsOtherCodes) {
  Recorder recorder;
  const HrHookTarget target{&Recorder::Deliver, &recorder};
  INITHOOKSDLL(&target);
  const std::string long_(300, 'y');
  for (int code : {-1, 0, 1, 2, 3, 4}) {
    SHELLFUNC(code, 0, reinterpret_cast<intptr_t>(long_.c_str()));
  }
  SHELLFUNC(1, 0, 0);
  const std::string cut(126, 'y');
  EXPECT_EQ(recorder.events, (std::vector<Event>{{0, cut}, {1, cut}, {2, cut}, {4, cut}, {1, ""}}));
  // Not initialised with a target: nothing to deliver to, nothing happens.
  INITHOOKSDLL(nullptr);
  SHELLFUNC(1, 0, 0);
  EXPECT_EQ(recorder.events.size(), 5u);
  WEP(0);
}

}  // namespace
}  // namespace hr::test
