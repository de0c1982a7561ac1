// The hook library on the standard toplevel list (ext_foreign_toplevel_list_v1),
// which no compositor here offers: against the stand-in compositor of
// toplevel_server.cpp on a socket of its own, which the test drives.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "hook/hrhook.h"
#include "support/test_support.h"
#include "watch_events.h"
#include "x_session.h"

namespace hr::test {
namespace {

using namespace std::chrono_literals;

constexpr int kStart = HRHOOK_CODE_CREATED;
constexpr int kClose = HRHOOK_CODE_DESTROYED;

class ToplevelListTest : public RecordingWatchTest {
 protected:
  // A new server, with the lists `lists` names (toplevel_server's options;
  // none: the standard list alone); the watch starts on it.
  void StartServer(const char* lists = nullptr) {
    server_.Kill();
    std::vector<std::string> argv{HR_TOPLEVEL_SERVER};
    if (lists) argv.emplace_back(lists);
    ASSERT_TRUE(server_.Start(argv, true));
    std::string line;
    ASSERT_TRUE(server_.ReadLine(line, 10s)) << "the server did not start";
    ASSERT_EQ(line.rfind("ready ", 0), 0u) << line;
    wayland_.reset();
    wayland_.emplace("WAYLAND_DISPLAY", line.substr(6).c_str());
  }
  // Runs a server command; its answer.
  std::string Server(const std::string& command) {
    std::string answer;
    if (!server_.WriteLine(command) || !server_.ReadLine(answer, 10s)) return "no answer";
    return answer;
  }

  TempDir runtime_;
  ScopedEnv runtimeEnv_{"XDG_RUNTIME_DIR", runtime_.Path().c_str()};
  // The desktop is named after the compositor's program, as on a session
  // that names none.
  ScopedEnv desktop_{"XDG_CURRENT_DESKTOP", nullptr};
  ScopedEnv display_{"DISPLAY", nullptr};
  std::optional<ScopedEnv> wayland_;
  Child server_;
};

// Each case ends with a window of its own opening, whose Start, reported
// in order, says that everything before it has arrived.
TEST_F(ToplevelListTest, WindowsOpenChangeAndCloseAsOnX11) {
  struct Case {
    const char* name;
    std::vector<std::string> before;  // before the watch starts
    std::vector<std::string> after;
    std::vector<Event> seen;
    const char* lists = nullptr;
  } cases[] = {
      {"opened, retitled, closed",
       {},
       {"open 1 org.example.Notepad Notepad - LETTER.TXT", "title 1 Notepad - MEMO.TXT", "close 1"},
       {{kStart, "Notepad - LETTER.TXT"}, {kClose, "Notepad - MEMO.TXT"}}},
      {"titled only after it appeared",
       {},
       {"open 1 org.example.Notepad ", "title 1 Notepad - LATE.TXT", "close 1"},
       {{kStart, "Notepad - LATE.TXT"}, {kClose, "Notepad - LATE.TXT"}}},
      {"no app id",
       {},
       {"open 1 - Calculator", "close 1"},
       {{kStart, "Calculator"}, {kClose, "Calculator"}}},
      {"the program's own windows",
       {"open 1 chronotallyware Chronotallyware"},
       {"open 2 org.chronotallyware.Chronotallyware Chronotallyware Help",
        "title 1 Application Setup", "close 2", "close 1"},
       {}},
      {"open before the watch: its Close with no Start",
       {"open 1 org.example.Notepad Notepad - EARLY.TXT"},
       {"title 1 Notepad - EARLIER.TXT", "close 1"},
       {{kClose, "Notepad - EARLIER.TXT"}}},
      {"a dialog on the wlroots list, which names its parent",
       {"open 1 org.example.Notepad Notepad - LETTER.TXT", "dialog 2 1 org.example.Notepad Open"},
       {"dialog 3 1 org.example.Notepad Save As", "close 3", "close 2", "close 1"},
       {{kClose, "Notepad - LETTER.TXT"}},
       "--wlr-only"},
      {"a dialog on the standard list, which names none, counts as a window",
       {},
       {"open 1 org.example.Notepad Notepad - LETTER.TXT", "dialog 2 1 org.example.Notepad Save As",
        "close 2", "close 1"},
       {{kStart, "Notepad - LETTER.TXT"},
        {kStart, "Save As"},
        {kClose, "Save As"},
        {kClose, "Notepad - LETTER.TXT"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    StartServer(c.lists);
    for (const std::string& command : c.before) ASSERT_EQ(Server(command), "ok") << command;
    ASSERT_EQ(INSTALLFILTER(1), 1);
    EXPECT_STREQ(HOOKSEEN(), "Windows seen: all applications (toplevel_server)");
    for (const std::string& command : c.after) ASSERT_EQ(Server(command), "ok") << command;
    ASSERT_EQ(Server("open 99 org.example.Clock Clock"), "ok");
    std::vector<Event> seen = c.seen;
    seen.push_back({kStart, "Clock"});
    EXPECT_TRUE(WaitFor(seen.size()));
    EXPECT_EQ(events, seen);
  }
}

// The compositor killed (with its window open, or once the window closed
// and the watch still had its goodbye to the window to send), or its list
// finished: the next dispatch stops the watch, says why, and the
// descriptor goes quiet rather than spin the main program's loop.
TEST_F(ToplevelListTest, TheListGoneStopsTheWatchCleanly) {
  struct Case {
    const char* name;
    std::vector<std::string> before;  // once the window's Start arrived
    bool killed;
    std::vector<Event> seen;
  } cases[] = {
      {"compositor killed", {}, true, {{kStart, "Notepad - LETTER.TXT"}}},
      {"compositor killed once its window closed",
       {"close 1"},
       true,
       {{kStart, "Notepad - LETTER.TXT"}, {kClose, "Notepad - LETTER.TXT"}}},
      {"list finished", {}, false, {{kStart, "Notepad - LETTER.TXT"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    StartServer();
    ASSERT_EQ(INSTALLFILTER(1), 1);
    ASSERT_EQ(Server("open 1 org.example.Notepad Notepad - LETTER.TXT"), "ok");
    ASSERT_TRUE(WaitFor(1));
    for (const std::string& command : c.before) ASSERT_EQ(Server(command), "ok") << command;
    ASSERT_TRUE(WaitFor(c.seen.size()));
    if (c.killed) {
      server_.Kill();
    } else {
      ASSERT_EQ(Server("finish"), "ok");
    }
    ExpectWatchEnded("Windows seen: none: the connection to the compositor was lost", 5s);
    EXPECT_EQ(events, c.seen);
  }
}

// Offered both, the watch keeps the standard list and stops the wlroots
// one, which would report every window a second time.
TEST_F(ToplevelListTest, TheStandardListIsTakenOverTheWlrootsOne) {
  StartServer("--wlr");
  ASSERT_EQ(INSTALLFILTER(1), 1);
  EXPECT_EQ(Server("lists"), "ok ext=1 wlr=0");
  ASSERT_EQ(Server("open 1 org.example.Notepad Notepad - LETTER.TXT"), "ok");
  ASSERT_TRUE(WaitFor(1));
  WaitFor(2, 300ms);
  EXPECT_EQ(events, (std::vector<Event>{{kStart, "Notepad - LETTER.TXT"}}));
}

}  // namespace
}  // namespace hr::test
