// The hook library on a real headless Sway, through Sway's IPC and, where
// that does not answer, the compositor's toplevel list: native windows,
// XWayland windows seen once, windows that existed before the watch, and
// the compositor going away, on both; dialogs of other applications,
// which only the IPC tells apart. Then on a real GNOME Shell 43: with both
// forms of the extension installed or with none, and with its windows,
// the program's own and dialogs.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hook/hrhook.h"
#include "support/test_support.h"
#include "watch_events.h"
#include "wayland_session.h"
#include "x_session.h"

namespace hr::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class WaylandWatchTest : public RecordingWatchTest {
 protected:
  void SetUp() override {
    if (!Sway::Installed() || !OnPath("foot")) {
      if (std::getenv("CI")) FAIL() << "sway and foot are needed in CI";
      GTEST_SKIP() << "sway or foot is not installed";
    }
    RecordingWatchTest::SetUp();
  }

  // A new Sway each time: a killed one leaves its socket behind.
  void StartSway(bool xwayland) {
    std::string error;
    sway_.emplace();
    ASSERT_TRUE(sway_->Start(xwayland, error)) << error;
    runtime_.emplace("XDG_RUNTIME_DIR", sway_->RuntimeDir().c_str());
    wayland_.emplace("WAYLAND_DISPLAY", sway_->Socket().c_str());
    desktop_.emplace("XDG_CURRENT_DESKTOP", "sway");
  }

  // A foot terminal titled `title`, as the unprivileged user.
  void Foot(Child& foot, const std::string& title) {
    ASSERT_TRUE(foot.Start(AsUser({"foot", "--title", title, "sleep", "60"}, sway_->ClientEnv()),
                           false));
  }

  // Dispatches until Sway shows a window titled `title`.
  bool Shows(const std::string& title) {
    const auto end = Clock::now() + 10s;
    for (;;) {
      for (const std::string& shown : sway_->Titles()) {
        if (shown == title) return true;
      }
      if (Clock::now() >= end) return false;
      WaitFor(events.size() + 1, 50ms);
    }
  }

  std::optional<Sway> sway_;
  std::optional<ScopedEnv> runtime_, wayland_, desktop_;
  ScopedEnv display_{"DISPLAY", nullptr};
  // The socket Sway makes, not one of the session the tests run in.
  std::optional<ScopedEnv> swaysock_{std::in_place, "SWAYSOCK", nullptr};
};

// Each test on either source: Sway's IPC (true), or the toplevel list,
// which the watch takes where the IPC does not answer.
class SwaySourceTest : public WaylandWatchTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (!GetParam()) swaysock_.emplace("SWAYSOCK", "/nonexistent/sway-ipc.sock");
    WaylandWatchTest::SetUp();
  }
};

INSTANTIATE_TEST_SUITE_P(Sources, SwaySourceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "SwaysIpc" : "TheToplevelList";
                         });

TEST_P(SwaySourceTest, NativeWindowsOpenAndClose) {
  StartSway(false);
  ASSERT_EQ(INSTALLFILTER(1), 1);
  EXPECT_STREQ(HOOKSEEN(), "Windows seen: all applications (Sway)");
  Child foot;
  Foot(foot, "Notepad - LETTER.TXT");
  ASSERT_TRUE(WaitFor(1));
  ASSERT_EQ(events, (std::vector<Event>{{HRHOOK_CODE_CREATED, "Notepad - LETTER.TXT"}}));
  foot.Kill();
  ASSERT_TRUE(WaitFor(2));
  EXPECT_EQ(events, (std::vector<Event>{{HRHOOK_CODE_CREATED, "Notepad - LETTER.TXT"},
                                        {HRHOOK_CODE_DESTROYED, "Notepad - LETTER.TXT"}}));
  EXPECT_EQ(INSTALLFILTER(0), 1);
  EXPECT_STREQ(HOOKSEEN(), "Windows seen: none: application punching is off");
}

// Opened before the watch started: no Start, but its Close still comes.
TEST_P(SwaySourceTest, AWindowOpenBeforeTheStartIsClosedWithNoStart) {
  StartSway(false);
  Child early;
  Foot(early, "Notepad - EARLY.TXT");
  const auto end = Clock::now() + 10s;
  auto shown = [&] {
    for (const std::string& title : sway_->Titles()) {
      if (title == "Notepad - EARLY.TXT") return true;
    }
    return false;
  };
  while (!shown() && Clock::now() < end) std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(shown()) << "the window did not open";
  ASSERT_EQ(INSTALLFILTER(1), 1);
  WaitFor(1, 700ms);  // past the half second of an untitled window
  EXPECT_EQ(events, std::vector<Event>{});
  early.Kill();
  ASSERT_TRUE(WaitFor(1));
  EXPECT_EQ(events, (std::vector<Event>{{HRHOOK_CODE_DESTROYED, "Notepad - EARLY.TXT"}}));
}

// The compositor's list holds the XWayland windows too: the X11 watch does
// not run beside it, so each is reported once.
TEST_P(SwaySourceTest, AnXWaylandWindowIsReportedOnce) {
  StartSway(true);
  ScopedEnv display("DISPLAY", sway_->XDisplay().c_str());
  ASSERT_EQ(INSTALLFILTER(1), 1);
  EXPECT_STREQ(HOOKSEEN(), "Windows seen: all applications (Sway)");
  XClient client;
  std::string error;
  // XWayland takes clients of its own user only.
  std::vector<std::string> env = sway_->ClientEnv();
  env.push_back("DISPLAY=" + sway_->XDisplay());
  std::vector<std::string> wrap = AsUser({}, env);
  ASSERT_TRUE(client.Start(error, wrap)) << error;
  for (const char* command : {"create editor", "title editor Notepad - X.TXT", "map editor"}) {
    ASSERT_TRUE(client.Do(command, &error)) << error;
  }
  ASSERT_TRUE(WaitFor(1));
  WaitFor(2, 1500ms);  // a second report would come within this
  EXPECT_EQ(events, (std::vector<Event>{{HRHOOK_CODE_CREATED, "Notepad - X.TXT"}}));
  ASSERT_TRUE(client.Do("destroy editor", &error)) << error;
  ASSERT_TRUE(WaitFor(2));
  WaitFor(3, 1000ms);
  EXPECT_EQ(events, (std::vector<Event>{{HRHOOK_CODE_CREATED, "Notepad - X.TXT"},
                                        {HRHOOK_CODE_DESTROYED, "Notepad - X.TXT"}}));
}

// Killed mid-test, with a window open or once it closed (the watch then
// still has its goodbye to the window to send): the next dispatch stops
// the watch, says why, and the descriptor goes quiet rather than spin the
// main program's loop.
TEST_P(SwaySourceTest, TheCompositorGoneStopsTheWatchCleanly) {
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "its window closed" : "its window open");
    events.clear();
    StartSway(false);
    ASSERT_EQ(INSTALLFILTER(1), 1);
    Child foot;
    Foot(foot, "Notepad - LETTER.TXT");
    ASSERT_TRUE(WaitFor(1));
    if (closed) {
      foot.Kill();
      ASSERT_TRUE(WaitFor(2));
    }
    sway_->Kill();
    ExpectWatchEnded("Windows seen: none: the connection to the compositor was lost", 10s);
    EXPECT_EQ(events.size(), closed ? 2u : 1u);
  }
}

// Dialogs of a native program (a Qt dialog, which Sway floats) and of an
// X11 one (an owner, a dialog type) never fire a rule, nor do they close
// anything; a native window that floats alone (a fixed size) is still a
// window. Each case ends with its main window's Close, behind anything a
// dialog would have brought.
TEST_F(WaylandWatchTest, ADialogOfAnotherApplicationFiresNoRule) {
  StartSway(true);
  ScopedEnv display("DISPLAY", sway_->XDisplay().c_str());
  ASSERT_EQ(INSTALLFILTER(1), 1);
  std::vector<std::string> env = sway_->ClientEnv();
  env.push_back("QT_QPA_PLATFORM=wayland");
  env.push_back("DISPLAY=" + sway_->XDisplay());
  Child qt;
  ASSERT_TRUE(qt.Start(AsUser({HR_QT_WINDOW}, env), true));
  XClient x;
  std::string error;
  ASSERT_TRUE(x.Start(error, AsUser({}, env))) << error;

  constexpr int kStart = HRHOOK_CODE_CREATED, kClose = HRHOOK_CODE_DESTROYED;
  struct Step {
    bool onX;            // a command of the X client, else of the Qt one
    std::string command;
    std::string shows;   // a title Sway shows once the command is done
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<Event> seen;
  } cases[] = {
      {"a native dialog",
       {{false, "open Editor - LETTER.TXT", "Editor - LETTER.TXT"},
        {false, "dialog Save As", "Save As"},
        {false, "close", ""},
        {false, "close", ""}},
       {{kStart, "Editor - LETTER.TXT"}, {kClose, "Editor - LETTER.TXT"}}},
      {"a native window floating alone",
       {{false, "fixed Calculator", "Calculator"}, {false, "close", ""}},
       {{kStart, "Calculator"}, {kClose, "Calculator"}}},
      {"XWayland dialogs",
       {{true, "create main", ""},
        {true, "title main Notepad - X.TXT", ""},
        {true, "map main", "Notepad - X.TXT"},
        {true, "create save", ""},
        {true, "transient save main", ""},
        {true, "title save Save As", ""},
        {true, "map save", "Save As"},
        {true, "create find", ""},
        {true, "type find dialog", ""},
        {true, "title find Find", ""},
        {true, "map find", "Find"},
        {true, "destroy save", ""},
        {true, "destroy find", ""},
        {true, "destroy main", ""}},
       {{kStart, "Notepad - X.TXT"}, {kClose, "Notepad - X.TXT"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    for (const Step& step : c.steps) {
      std::string answer;
      if (step.onX) {
        ASSERT_TRUE(x.Do(step.command, &error)) << step.command << ": " << error;
      } else {
        ASSERT_TRUE(qt.WriteLine(step.command) && qt.ReadLine(answer, 10s) && answer == "ok")
            << step.command;
      }
      if (!step.shows.empty()) {
        ASSERT_TRUE(Shows(step.shows)) << step.shows;
      }
    }
    EXPECT_TRUE(WaitFor(c.seen.size()));
    EXPECT_EQ(events, c.seen);
  }
}

// The choice of source and what it says, where no compositor lists
// windows: the X11 watch, which sees all of an X11 session and only the
// XWayland windows of a Wayland one.
TEST(WindowSourceChoiceTest, TheX11WatchRunsWhereNoToplevelListIs) {
  XServer server;
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  TempDir runtime;
  ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.Path().c_str());
  ScopedEnv desktop("XDG_CURRENT_DESKTOP", nullptr);
  const HrHookTarget target{&Record, nullptr};
  INITHOOKSDLL(&target);
  struct Case {
    const char* wayland;
    const char* seen;
  } cases[] = {
      {nullptr, "Windows seen: all applications (X11)"},
      {"wayland-gone",
       "Windows seen: X11 applications only (no Wayland compositor answers)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seen);
    ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
    EXPECT_EQ(INSTALLFILTER(1), 1);
    EXPECT_STREQ(HOOKSEEN(), c.seen);
  }
  {
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-gone");
    EXPECT_EQ(INSTALLFILTER(1), 0);
    EXPECT_STREQ(HOOKSEEN(),
                 "Windows seen: none: no Wayland compositor answers, and no X display answers");
  }
  INSTALLFILTER(0);
  WEP(0);
}

// The watch in a process of its own on GNOME Shell's session bus, which
// only the shell's user may join (hook_seen_probe): its line as it was
// right after the start and as it is now, and the window events it
// delivered.
class GnomeProbe {
 public:
  bool Start(const GnomeShell& shell) {
    return probe_.Start(AsUser({HR_SEEN_PROBE, "60"}, shell.ClientEnv()), true) && Read(10s) &&
           !first_.empty();
  }
  const std::string& First() const { return first_; }
  bool Says(const std::string& seen) {
    const auto end = Clock::now() + 10s;
    while (seen_ != seen && Clock::now() < end) Read(200ms);
    return seen_ == seen;
  }
  const std::string& Seen() const { return seen_; }
  // The events once `count` came, or ten seconds passed; then `settle`
  // more for any that should not come.
  const std::vector<std::string>& Events(std::size_t count, std::chrono::milliseconds settle) {
    const auto end = Clock::now() + 10s;
    while (events_.size() < count && Clock::now() < end) Read(200ms);
    const auto quiet = Clock::now() + settle;
    while (Clock::now() < quiet) Read(100ms);
    return events_;
  }

 private:
  // One line, if one comes within `wait`.
  bool Read(std::chrono::milliseconds wait) {
    std::string line;
    if (!probe_.ReadLine(line, wait)) return false;
    if (line.starts_with("seen: ")) {
      seen_ = line.substr(6);
      if (first_.empty()) first_ = seen_;
    } else if (line.starts_with("event: ")) {
      events_.push_back(line.substr(7));
    }
    return true;
  }

  Child probe_;
  std::string first_, seen_;
  std::vector<std::string> events_;
};

const std::string kGnomeAll = "Windows seen: all applications (GNOME)";
const std::string kGnomeEnable =
    "Windows seen: none: enable the Chronotallyware extension "
    "(gnome-extensions enable chronotallyware@chronotallyware.org)";

bool GnomeShellAvailable() {
  if (GnomeShell::Installed()) return true;
  if (std::getenv("CI")) ADD_FAILURE() << "gnome-shell is needed in CI";
  return false;
}

// GNOME Shell 43 with both forms of the package's extension installed: the
// line names the script form (the shell's ShellVersion says 43) already
// when read right after the start, the shell refuses the module form by
// its version list, and the script form, once enabled, reports the
// windows. The watch runs as the shell's user, the one its session bus
// lets in.
TEST(GnomeShellWatchTest, TheLineNamesTheFormThisShellLoads) {
  if (!GnomeShellAvailable()) GTEST_SKIP() << "gnome-shell is not installed";
  GnomeShell shell;
  std::string error;
  ASSERT_TRUE(shell.Start(HR_GNOME_EXTENSIONS, "", error)) << error;
  GnomeProbe probe;
  ASSERT_TRUE(probe.Start(shell));
  EXPECT_EQ(probe.First(), kGnomeEnable);

  shell.Tool({"gnome-extensions", "enable", "chronotallyware-module@chronotallyware.org"});
  // GetExtensionInfo's state 4: OUT_OF_DATE, not loaded.
  const auto info = shell.Tool({"busctl", "--user", "call", "org.gnome.Shell", "/org/gnome/Shell",
                                "org.gnome.Shell.Extensions", "GetExtensionInfo", "s",
                                "chronotallyware-module@chronotallyware.org"});
  EXPECT_TRUE(!info.empty() && info[0].find("\"state\" d 4 ") != std::string::npos)
      << (info.empty() ? "no answer" : info[0]);

  shell.Tool({"gnome-extensions", "enable", "chronotallyware@chronotallyware.org"});
  EXPECT_TRUE(probe.Says(kGnomeAll)) << probe.Seen();
  // Disabled again, it is told as not enabled.
  shell.Tool({"gnome-extensions", "disable", "chronotallyware@chronotallyware.org"});
  EXPECT_TRUE(probe.Says(kGnomeEnable)) << probe.Seen();
}

// A shell that has no Chronotallyware extension: the enable command would
// do nothing, so the line says what to install, right from the start; its
// files put there while the shell runs count only from its next start, a
// new login.
TEST(GnomeShellWatchTest, TheLineSaysWhenTheExtensionIsNotInstalled) {
  if (!GnomeShellAvailable()) GTEST_SKIP() << "gnome-shell is not installed";
  for (const char* system : {"/usr/share", "/usr/local/share"}) {
    if (std::filesystem::exists(std::string(system) + "/gnome-shell/extensions/" +
                                "chronotallyware@chronotallyware.org")) {
      GTEST_SKIP() << "the extension is installed in " << system;
    }
  }
  TempDir none;
  GnomeShell shell;
  std::string error;
  ASSERT_TRUE(shell.Start(none.Path(), "", error)) << error;
  GnomeProbe probe;
  ASSERT_TRUE(probe.Start(shell));
  EXPECT_EQ(probe.First(),
            "Windows seen: none: the Chronotallyware extension chronotallyware@chronotallyware.org "
            "is not installed (install the chronotallyware package, then log in again)");
  shell.Tool({"gnome-extensions", "enable", "chronotallyware@chronotallyware.org"});

  const std::string extensions = shell.Home() + "/.local/share/gnome-shell/extensions";
  std::filesystem::copy(std::string(HR_GNOME_EXTENSIONS) + "/chronotallyware@chronotallyware.org",
                        extensions + "/chronotallyware@chronotallyware.org",
                        std::filesystem::copy_options::recursive);
  GiveToUser(extensions);
  EXPECT_TRUE(probe.Says(
      "Windows seen: none: the Chronotallyware extension was installed after GNOME Shell started "
      "(log in again, then run gnome-extensions enable chronotallyware@chronotallyware.org)"))
      << probe.Seen();
}

// Mutter makes a Wayland client's window before the client has named it,
// given it an app id or a parent. Neither a window of the program's own
// (by its app id) nor a dialog of another application's window reports
// anything; that application's window does.
TEST(GnomeShellWatchTest, OwnWindowsAndDialogsReportNothing) {
  if (!GnomeShellAvailable()) GTEST_SKIP() << "gnome-shell is not installed";
  GnomeShell shell;
  std::string error;
  ASSERT_TRUE(shell.Start(HR_GNOME_EXTENSIONS, "chronotallyware@chronotallyware.org", error))
      << error;
  GnomeProbe probe;
  ASSERT_TRUE(probe.Start(shell));
  ASSERT_TRUE(probe.Says(kGnomeAll)) << probe.Seen();
  const auto listed = [&](const std::string& title) {
    const auto end = Clock::now() + 10s;
    while (Clock::now() < end) {
      for (const std::string& line :
           shell.Tool({"busctl", "--user", "call", "org.gnome.Shell",
                       "/org/chronotallyware/Windows", "org.chronotallyware.Windows", "List"})) {
        if (line.find("\"" + title + "\"") != std::string::npos) return true;
      }
      std::this_thread::sleep_for(100ms);
    }
    return false;
  };
  const auto qt = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"env", "QT_QPA_PLATFORM=wayland", HR_QT_WINDOW});
    return AsUser(args, shell.ClientEnv());
  };
  Child own, editor;
  ASSERT_TRUE(own.Start(qt({"--app-id", "chronotallyware", "Notepad - OWN.TXT"}), true));
  ASSERT_TRUE(listed("Notepad - OWN.TXT"));
  ASSERT_TRUE(editor.Start(qt({"Notepad - LETTER.TXT"}), true));
  ASSERT_TRUE(listed("Notepad - LETTER.TXT"));
  std::string line;
  ASSERT_TRUE(editor.WriteLine("dialog Notepad - Find") && editor.ReadLine(line, 10s));
  ASSERT_TRUE(listed("Notepad - Find"));
  EXPECT_EQ(probe.Events(1, 1s), (std::vector<std::string>{"1 Notepad - LETTER.TXT"}));
  ASSERT_TRUE(editor.WriteLine("close") && editor.ReadLine(line, 10s));
  own.Kill();
  EXPECT_EQ(probe.Events(1, 1s), (std::vector<std::string>{"1 Notepad - LETTER.TXT"}));
  editor.Kill();
  EXPECT_EQ(probe.Events(2, 500ms),
            (std::vector<std::string>{"1 Notepad - LETTER.TXT", "2 Notepad - LETTER.TXT"}));
}

}  // namespace
}  // namespace hr::test
