// The GNOME source against a real session bus of its own, with a stand-in
// for GNOME Shell and its extension (fake_gnome_shell.py): what it sees
// as the shell and the extension come and go (or are not installed), the
// window events, windows whose details come after them, and signals forged
// by another connection. Then the extension's module form itself, run by
// gjs under a stand-in shell (module_shell.js): its window watch, and its
// top bar button against a stand-in hrmain on the same bus.
#include <poll.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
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
using Clock = std::chrono::steady_clock;

const std::string kEnable =
    "Windows seen: none: enable the Chronotallyware extension (gnome-extensions enable "
    "chronotallyware@chronotallyware.org)";
const std::string kEnableModule =
    "Windows seen: none: enable the Chronotallyware extension (gnome-extensions enable "
    "chronotallyware-module@chronotallyware.org)";
const std::string kAll = "Windows seen: all applications (GNOME)";
constexpr const char* kScriptForm = "chronotallyware@chronotallyware.org";
constexpr const char* kModuleForm = "chronotallyware-module@chronotallyware.org";
const std::string kNotInstalled =
    "Windows seen: none: the Chronotallyware extension chronotallyware@chronotallyware.org is "
    "not installed (install the chronotallyware package, then log in again)";
const std::string kModuleNotInstalled =
    "Windows seen: none: the Chronotallyware extension chronotallyware-module@chronotallyware.org "
    "is not installed (install the chronotallyware package, then log in again)";
const std::string kInstalledLate =
    "Windows seen: none: the Chronotallyware extension was installed after GNOME Shell started "
    "(log in again, then run gnome-extensions enable chronotallyware@chronotallyware.org)";
const std::string kModuleInstalledLate =
    "Windows seen: none: the Chronotallyware extension was installed after GNOME Shell started "
    "(log in again, then run gnome-extensions enable chronotallyware-module@chronotallyware.org)";

class GnomeSourceTest : public RecordingWatchTest {
 protected:
  void SetUp() override {
    if (!OnPath("dbus-daemon")) {
      if (std::getenv("CI")) FAIL() << "dbus-daemon is needed in CI";
      GTEST_SKIP() << "dbus-daemon is not installed";
    }
    std::string address;
    ASSERT_TRUE(bus_.Start({"dbus-daemon", "--session", "--nofork", "--print-address"}, true));
    ASSERT_TRUE(bus_.ReadLine(address, 10s)) << "no session bus";
    address_.emplace("DBUS_SESSION_BUS_ADDRESS", address.c_str());
    RecordingWatchTest::SetUp();
  }

  void StartShell() {
    std::string line;
    ASSERT_TRUE(shell_.Start(shellCommand_, true));
    ASSERT_TRUE(shell_.ReadLine(line, 10s) && line == "ready") << line;
  }
  void Shell(const std::string& command) {
    std::string line;
    ASSERT_TRUE(shell_.WriteLine(command) && shell_.ReadLine(line, 10s) && line == "ok")
        << command << ": " << line;
  }

  // Dispatches until `count` events arrived, or `limit` passed.
  void WaitFor(std::size_t count, std::chrono::milliseconds limit = 5s) {
    const auto end = Clock::now() + limit;
    while (events.size() < count && Clock::now() < end) {
      pollfd p{HOOKDESCRIPTOR(), POLLIN, 0};
      if (poll(&p, 1, 20) > 0) HOOKDISPATCH();
    }
  }
  bool SeenBecomes(const std::string& seen) {
    const auto end = Clock::now() + 5s;
    while (HOOKSEEN() != seen && Clock::now() < end) WaitFor(events.size() + 1, 20ms);
    return HOOKSEEN() == seen;
  }

  // The extension's files in the data directory `dir` ("home" or "system").
  void InstallFiles(const std::string& dir, const char* uuid) {
    const std::string where = data_.File(dir) + "/gnome-shell/extensions/" + uuid;
    std::filesystem::create_directories(where);
    WriteFile(where + "/metadata.json", "{}");
  }

  std::vector<std::string> shellCommand_{"/usr/bin/python3", HR_FAKE_GNOME_SHELL};
  Child bus_, shell_;
  std::optional<ScopedEnv> address_;
  // Where GNOME Shell would find extensions: none here unless a test puts
  // them there.
  TempDir data_;
  ScopedEnv dataHome_{"XDG_DATA_HOME", data_.File("home").c_str()};
  ScopedEnv dataDirs_{"XDG_DATA_DIRS", ("/nonexistent:" + data_.File("system")).c_str()};
  ScopedEnv wayland_{"WAYLAND_DISPLAY", "wayland-gnome"};
  ScopedEnv desktop_{"XDG_CURRENT_DESKTOP", "GNOME"};
  ScopedEnv display_{"DISPLAY", nullptr};
};

TEST_F(GnomeSourceTest, SaysWhatItSeesAsTheShellAndItsExtensionCome) {
  ASSERT_EQ(INSTALLFILTER(1), 1);
  EXPECT_STREQ(HOOKSEEN(), "Windows seen: none: GNOME Shell is not running");
  StartShell();
  Shell("own 43.9");
  EXPECT_TRUE(SeenBecomes(kEnable)) << HOOKSEEN();
  Shell("enable");
  EXPECT_TRUE(SeenBecomes("Windows seen: all applications (GNOME)")) << HOOKSEEN();

  Shell("open 7 Notepad - LETTER.TXT");
  WaitFor(1);
  Shell("title 7 Notepad - MEMO.TXT");
  Shell("close 7");
  WaitFor(2);
  EXPECT_EQ(events, (std::vector<Event>{{HRHOOK_CODE_CREATED, "Notepad - LETTER.TXT"},
                                        {HRHOOK_CODE_DESTROYED, "Notepad - MEMO.TXT"}}));

  // Disabled, it is told as not enabled until enabled again.
  Shell("disable");
  EXPECT_TRUE(SeenBecomes(kEnable)) << HOOKSEEN();
  Shell("enable");
  EXPECT_TRUE(SeenBecomes(kAll)) << HOOKSEEN();

  // The shell restarts: its open windows are taken up without a Start.
  Shell("open 8 Notepad - EARLY.TXT");
  WaitFor(3);
  Shell("quit");
  EXPECT_TRUE(SeenBecomes("Windows seen: none: GNOME Shell is not running")) << HOOKSEEN();
  shell_.Kill();
  StartShell();
  Shell("own 43.9");
  Shell("enable");
  Shell("open 9 Notepad - AGAIN.TXT");
  WaitFor(4);
  Shell("close 9");
  WaitFor(5);
  EXPECT_EQ(events.size(), 5u);
  EXPECT_EQ(events.back(), (Event{HRHOOK_CODE_DESTROYED, "Notepad - AGAIN.TXT"}));
}

// Mutter makes a Wayland client's window before the client has named it,
// given it an app id or a parent: the window is decided once the extension
// says it is shown. The program's own windows and dialogs, also ones known
// as such only after they were shown untitled, report nothing.
TEST_F(GnomeSourceTest, AWindowIsDecidedOnlyOnceItsDetailsAreKnown) {
  StartShell();
  Shell("own 43.9");
  Shell("enable");
  ASSERT_EQ(INSTALLFILTER(1), 1);
  ASSERT_EQ(HOOKSEEN(), kAll);
  for (const char* line :
       {"create 3", "title 3 Chronotallyware", "details 3 chronotallyware 0", "show 3", "create 4",
        "title 4 Notepad - LETTER.TXT", "details 4 editor 0", "show 4"}) {
    Shell(line);
  }
  WaitFor(1);
  EXPECT_EQ(events, (std::vector<Event>{{HRHOOK_CODE_CREATED, "Notepad - LETTER.TXT"}}));
  // A Find dialog of Notepad, and one that shows untitled and only then
  // becomes a dialog; the XWayland class of the program's own window.
  for (const char* line : {"create 5", "title 5 Notepad - Find", "details 5 editor 1", "show 5",
                           "create 6", "show 6", "details 6 editor 1", "title 6 Notepad - Save As",
                           "create 7", "title 7 Notepad - ABOUT", "details 7 Chronotallyware 0",
                           "show 7", "close 5", "close 6", "close 7", "close 3", "close 4"}) {
    Shell(line);
  }
  WaitFor(2);
  WaitFor(3, 700ms);  // past every deadline
  EXPECT_EQ(events, (std::vector<Event>{{HRHOOK_CODE_CREATED, "Notepad - LETTER.TXT"},
                                        {HRHOOK_CODE_DESTROYED, "Notepad - LETTER.TXT"}}));
}

// An extension loaded before the watch said more than WindowOpened (a shell
// that has run since an upgrade) still reports: each window half a second
// after it was announced. One announced as new is not taken for one that
// was there when the extension listed them.
TEST_F(GnomeSourceTest, AnOlderExtensionStillReportsItsWindows) {
  StartShell();
  Shell("own 43.9");
  ASSERT_EQ(INSTALLFILTER(1), 1);
  // Announced before the list that the Started asks for is answered, and
  // so in that list too.
  Shell("enable 7 Notepad - LETTER.TXT");
  const auto start = Clock::now();
  WaitFor(1);
  EXPECT_GE(Clock::now() - start, 400ms);
  Shell("announce 8 Notepad - MEMO.TXT");
  WaitFor(2);
  Shell("close 7");
  Shell("close 8");
  WaitFor(4);
  EXPECT_EQ(events, (std::vector<Event>{{HRHOOK_CODE_CREATED, "Notepad - LETTER.TXT"},
                                        {HRHOOK_CODE_CREATED, "Notepad - MEMO.TXT"},
                                        {HRHOOK_CODE_DESTROYED, "Notepad - LETTER.TXT"},
                                        {HRHOOK_CODE_DESTROYED, "Notepad - MEMO.TXT"}}));
}

// Window events from any other connection than the shell's are forged:
// broadcast or sent to the watch directly, they report nothing.
TEST_F(GnomeSourceTest, ASpoofedSignalReportsNothing) {
  StartShell();
  Shell("own");
  Shell("enable");
  ASSERT_EQ(INSTALLFILTER(1), 1);
  ASSERT_TRUE(SeenBecomes("Windows seen: all applications (GNOME)")) << HOOKSEEN();
  Shell("spoof 5 Notepad - FORGED.TXT");
  WaitFor(1, 500ms);
  Shell("open 6 Calculator");  // after the forged ones
  WaitFor(1);
  WaitFor(2, 300ms);
  EXPECT_EQ(events, (std::vector<Event>{{HRHOOK_CODE_CREATED, "Calculator"}}));
}

// An Activate rule on GNOME: the extension keeps the program's window above
// the others, and lets it go at the next event; with no extension running
// nobody can, and the library says so.
TEST_F(GnomeSourceTest, TheExtensionKeepsTheWindowAbove) {
  ASSERT_EQ(INSTALLFILTER(1), 1);
  EXPECT_EQ(HOOKKEEPABOVE(1), 0);
  StartShell();
  Shell("own");
  Shell("enable");
  ASSERT_TRUE(SeenBecomes("Windows seen: all applications (GNOME)")) << HOOKSEEN();
  EXPECT_EQ(HOOKKEEPABOVE(1), 1);
  EXPECT_EQ(HOOKKEEPABOVE(0), 1);
  std::string line;
  const auto end = Clock::now() + 5s;
  while (line != "ok above:true above:false" && Clock::now() < end) {
    WaitFor(events.size() + 1, 50ms);
    ASSERT_TRUE(shell_.WriteLine("calls") && shell_.ReadLine(line, 10s));
  }
  EXPECT_EQ(line, "ok above:true above:false");
}

// Read right after the start, the line is already what the shell says:
// the form its version loads, enabled or not, installed or not.
TEST_F(GnomeSourceTest, TheLineIsRightRightAfterTheStart) {
  const struct {
    std::vector<std::string> shell;
    const std::string& seen;
  } cases[] = {
      {{"own 43.9"}, kEnable},
      {{"own 47.2"}, kEnableModule},
      {{"own 43.9", "enable"}, kAll},
      {{"uninstall", "own 44.1"}, kNotInstalled},
      {{"uninstall", "own 46.0"}, kModuleNotInstalled},
  };
  for (const auto& c : cases) {
    StartShell();
    for (const std::string& line : c.shell) Shell(line);
    ASSERT_EQ(INSTALLFILTER(1), 1);
    EXPECT_EQ(HOOKSEEN(), c.seen) << c.shell.back();
    Shell("quit");
    shell_.Kill();
    INSTALLFILTER(0);
  }
}

// GNOME Shell takes its name on the bus before its objects are there:
// asked too early, it is asked again, and the line names no form before.
TEST_F(GnomeSourceTest, AShellAskedTooEarlyIsAskedAgain) {
  ASSERT_EQ(INSTALLFILTER(1), 1);
  StartShell();
  Shell("own-late 43.9");
  EXPECT_TRUE(SeenBecomes("Windows seen: none: GNOME Shell has not answered yet")) << HOOKSEEN();
  EXPECT_TRUE(SeenBecomes(kEnable)) << HOOKSEEN();
}

// Not installed, the extension cannot be enabled: the line says what to
// install, or, when its files came after the shell started (which finds
// extensions only then), to log in again. Only the form this shell loads
// counts.
TEST_F(GnomeSourceTest, TheLineSaysWhatToInstall) {
  ASSERT_EQ(INSTALLFILTER(1), 1);
  StartShell();
  Shell("uninstall");
  Shell("own 43.9");
  EXPECT_TRUE(SeenBecomes(kNotInstalled)) << HOOKSEEN();
  InstallFiles("home", kModuleForm);
  WaitFor(1, 100ms);
  EXPECT_EQ(HOOKSEEN(), kNotInstalled);
  InstallFiles("home", kScriptForm);
  EXPECT_EQ(HOOKSEEN(), kInstalledLate);
  Shell("quit");
  ASSERT_TRUE(SeenBecomes("Windows seen: none: GNOME Shell is not running")) << HOOKSEEN();
  shell_.Kill();

  // The system's data directories count as well.
  std::filesystem::remove_all(data_.File("home"));
  StartShell();
  Shell("uninstall");
  Shell("own 45.0");
  EXPECT_TRUE(SeenBecomes(kModuleNotInstalled)) << HOOKSEEN();
  InstallFiles("system", kModuleForm);
  EXPECT_EQ(HOOKSEEN(), kModuleInstalledLate);
}

// An extension the shell has but cannot run: no enable command helps.
TEST_F(GnomeSourceTest, TheLineFollowsTheExtensionsState) {
  ASSERT_EQ(INSTALLFILTER(1), 1);
  StartShell();
  Shell("own 43.9");
  ASSERT_TRUE(SeenBecomes(kEnable)) << HOOKSEEN();
  const struct {
    const char* state;
    std::string seen;
  } cases[] = {
      {"state chronotallyware@chronotallyware.org 4",
       "Windows seen: none: the installed Chronotallyware extension is not made for GNOME Shell "
       "43.9 (install a newer chronotallyware package)"},
      {"state chronotallyware@chronotallyware.org 3",
       "Windows seen: none: the Chronotallyware extension failed in GNOME Shell (log in again)"},
      {"state chronotallyware@chronotallyware.org 2", kEnable},
      // The other form is not this shell's.
      {"state chronotallyware-module@chronotallyware.org 4", kEnable},
  };
  for (const auto& c : cases) {
    Shell(c.state);
    EXPECT_TRUE(SeenBecomes(c.seen)) << c.state << ": " << HOOKSEEN();
  }
  // A forged state change counts for nothing.
  Shell("spoof-state chronotallyware@chronotallyware.org 4");
  WaitFor(1, 300ms);
  EXPECT_EQ(HOOKSEEN(), kEnable);
}

// Shell 43 and 44 load the script form, 45 and later only the module
// form: the line names the one the running shell loads, the newer one when
// the shell does not say.
TEST_F(GnomeSourceTest, TheLineNamesTheFormTheRunningShellLoads) {
  ASSERT_EQ(INSTALLFILTER(1), 1);
  const struct {
    const char* own;
    const std::string& seen;
  } cases[] = {{"own 43.9", kEnable},        {"own 44.0", kEnable},
               {"own 45.rc", kEnableModule}, {"own 47.2", kEnableModule},
               {"own", kEnableModule},       {"own unknown", kEnableModule}};
  for (const auto& c : cases) {
    StartShell();
    Shell(c.own);
    EXPECT_TRUE(SeenBecomes(c.seen)) << c.own << ": " << HOOKSEEN();
    WaitFor(events.size() + 1, 200ms);  // the shell's answer had time to come
    EXPECT_EQ(HOOKSEEN(), c.seen) << c.own;
    Shell("quit");
    ASSERT_TRUE(SeenBecomes("Windows seen: none: GNOME Shell is not running")) << HOOKSEEN();
    shell_.Kill();
  }
}

// The module form as the package installs it, made by gjs as GNOME Shell
// 45 makes an extension, with stand-ins for the shell's modules and for
// Mutter's display and windows.
class GnomeModuleExtensionTest : public GnomeSourceTest {
 protected:
  void SetUp() override {
    if (!OnPath("gjs") || std::string(HR_SHELL_MODULES).empty() ||
        std::string(HR_META_TYPELIB_DIR).empty() || std::string(HR_ST_TYPELIB_DIR).empty()) {
      if (std::getenv("CI")) FAIL() << "gjs, glib-compile-resources and gnome-shell are needed in CI";
      GTEST_SKIP() << "gjs, glib-compile-resources or gnome-shell's Meta typelib is missing";
    }
    shellCommand_ = {"/usr/bin/env",
                     "LANG=" + language_,
                     "LC_ALL=" + language_,
                     "GI_TYPELIB_PATH=" HR_META_TYPELIB_DIR ":" HR_ST_TYPELIB_DIR,
                     "LD_LIBRARY_PATH=" HR_META_TYPELIB_DIR ":" HR_ST_TYPELIB_DIR,
                     "GSETTINGS_BACKEND=memory",
                     "gjs",
                     "-m",
                     HR_MODULE_SHELL,
                     HR_SHELL_MODULES,
                     HR_MODULE_EXTENSION,
                     HR_STATE_XML};
    GnomeSourceTest::SetUp();
  }
  std::string Answer(const std::string& command) {
    std::string line;
    if (!shell_.WriteLine(command) || !shell_.ReadLine(line, 10s)) return "no answer";
    return line;
  }
  // The answer to `command` once `done` holds for it, or the last one
  // after five seconds: the bus calls between them take their turns.
  template <typename Done>
  std::string AnswerUntil(const std::string& command, Done done) {
    const auto end = Clock::now() + 5s;
    std::string line;
    while (!done(line = Answer(command)) && Clock::now() < end) WaitFor(events.size() + 1, 20ms);
    return line;
  }
  std::string AnswerBecomes(const std::string& command, const std::string& wanted) {
    return AnswerUntil(command, [&](const std::string& line) { return line == wanted; });
  }
  std::string ItemsEnding(const std::string& end) {
    return AnswerUntil("items", [&](const std::string& line) { return line.ends_with(end); });
  }

  // The session's locale, as the shell runs in it.
  std::string language_ = "C.UTF-8";
};

// The top bar button of the module form against a stand-in hrmain on the
// same bus: "panel" tells its look and label, "items" its menu.
class GnomeIndicatorTest : public GnomeModuleExtensionTest {
 protected:
  void SetUp() override {
    // A bus that would start a program for hrmain's name, if asked to.
    const std::string services = data_.File("system") + "/dbus-1/services";
    std::filesystem::create_directories(services);
    WriteFile(services + "/org.chronotallyware.Chronotallyware.service",
              "[D-BUS Service]\nName=org.chronotallyware.Chronotallyware\nExec=/usr/bin/touch " +
                  started_ + "\n");
    GnomeModuleExtensionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    StartShell();
    Shell("own 46.1");
  }
  bool SomethingStarted() const { return std::filesystem::exists(started_); }

  const std::string started_ = data_.File("started");
};

const std::string kMenuEnd = "|Show Chronotallyware";

// Shown while hrmain's name has an owner: its look and label follow the
// punches, the menu lists the projects most recent first, and its items
// punch through hrmain. Nothing is asked of the bus that would start a
// program, and disable() leaves no actor, handler or source behind.
TEST_F(GnomeIndicatorTest, FollowsTheStateOnTheBusAndPunchesThroughIt) {
  Shell("enable");
  EXPECT_EQ(Answer("panel"), "ok");
  Shell("hrmain start");
  EXPECT_EQ(AnswerBecomes("panel", "ok out"), "ok out");
  Shell("punch Alpha 3720");
  EXPECT_EQ(AnswerBecomes("panel", "ok in Alpha 1:02"), "ok in Alpha 1:02");

  Shell("menu");
  const std::string listed = "|Punch Out|* Alpha|Beta|Gamma" + kMenuEnd;
  const std::string items = ItemsEnding(listed);
  EXPECT_TRUE(items.starts_with("ok Alpha, since ") && items.ends_with(listed)) << items;

  Shell("click Gamma");
  EXPECT_EQ(AnswerBecomes("panel", "ok in Gamma 0:00"), "ok in Gamma 0:00");
  Shell("menu");
  const std::string switched = "|Punch Out|* Gamma|Alpha|Beta" + kMenuEnd;
  EXPECT_TRUE(ItemsEnding(switched).ends_with(switched)) << Answer("items");
  // While hrmain is not ready nothing punches from the menu.
  Shell("ready false");
  const std::string busy = "|~Punch Out|~* Gamma|~Alpha|~Beta" + kMenuEnd;
  EXPECT_TRUE(ItemsEnding(busy).ends_with(busy)) << Answer("items");
  Shell("click Alpha");
  Shell("ready true");
  EXPECT_TRUE(ItemsEnding(switched).ends_with(switched)) << Answer("items");
  Shell("click Punch Out");
  EXPECT_EQ(AnswerBecomes("panel", "ok out"), "ok out");
  Shell("click Show Chronotallyware");
  EXPECT_EQ(AnswerBecomes("calls", "ok Projects|PunchIn Gamma|Projects|PunchOut|Show"),
            "ok Projects|PunchIn Gamma|Projects|PunchOut|Show");

  Shell("hrmain stop");
  EXPECT_EQ(AnswerBecomes("panel", "ok"), "ok");
  Shell("hrmain start");
  EXPECT_EQ(AnswerBecomes("panel", "ok out"), "ok out");
  Shell("disable");
  EXPECT_EQ(Answer("panel"), "ok");
  EXPECT_EQ(Answer("leftovers"), "ok 0 0 0");
  EXPECT_EQ(Answer("warnings"), "ok");
  EXPECT_FALSE(SomethingStarted());
}

// In the session's language, from the extension's own translations; the
// project's name stays as it is.
class GnomeIndicatorInGermanTest : public GnomeIndicatorTest {
 protected:
  GnomeIndicatorInGermanTest() { language_ = "de_DE.UTF-8"; }
};

TEST_F(GnomeIndicatorInGermanTest, TheMenuIsInTheLanguage) {
  Shell("enable");
  Shell("hrmain start");
  EXPECT_EQ(AnswerBecomes("panel", "ok out"), "ok out");
  Shell("menu");
  const std::string out = "ok Ausgestempelt|~Ausstempeln|Alpha|Beta|Gamma|Chronotallyware zeigen";
  EXPECT_EQ(ItemsEnding(out), out);
  Shell("punch {start} 60");
  const std::string items = AnswerUntil(
      "items", [](const std::string& line) { return line.starts_with("ok {start}, seit "); });
  EXPECT_TRUE(items.starts_with("ok {start}, seit ")) << items;
  Shell("disable");
}

// The lock screen's mode shows nothing of it and keeps nothing of it
// running but the mode's handler and the settings'; unlocked, it is back.
TEST_F(GnomeIndicatorTest, TheLockScreenShowsNothing) {
  Shell("hrmain start");
  Shell("punch Alpha 3600");
  Shell("enable");
  EXPECT_EQ(AnswerBecomes("panel", "ok in Alpha 1:00"), "ok in Alpha 1:00");
  Shell("mode unlock-dialog");
  EXPECT_EQ(Answer("panel"), "ok");
  // The display's handler is the watch's; the mode's and two settings'.
  EXPECT_EQ(Answer("leftovers"), "ok 0 4 0");
  Shell("mode user");
  EXPECT_EQ(AnswerBecomes("panel", "ok in Alpha 1:00"), "ok in Alpha 1:00");
  Shell("mode unlock-dialog");
  Shell("disable");
  EXPECT_EQ(Answer("leftovers"), "ok 0 0 0");
}

// The indicator switched off, the watch still reports windows; the watch
// failing to start, the indicator still shows, and disable() gives back
// what each took. The label can be switched off on its own.
TEST_F(GnomeIndicatorTest, TheIndicatorAndTheWatchWorkEachWithoutTheOther) {
  ASSERT_EQ(INSTALLFILTER(1), 1);
  Shell("set show-indicator false");
  Shell("hrmain start");
  Shell("punch Alpha 3600");
  Shell("enable");
  ASSERT_TRUE(SeenBecomes(kAll)) << HOOKSEEN();
  Shell("open 7 Notepad - LETTER.TXT");
  WaitFor(1);
  EXPECT_EQ(events, (std::vector<Event>{{HRHOOK_CODE_CREATED, "Notepad - LETTER.TXT"}}));
  EXPECT_EQ(Answer("panel"), "ok");
  Shell("set show-indicator true");
  EXPECT_EQ(AnswerBecomes("panel", "ok in Alpha 1:00"), "ok in Alpha 1:00");
  Shell("set show-label false");
  EXPECT_EQ(Answer("panel"), "ok in");
  Shell("disable");

  Shell("nodisplay");
  Shell("enable");
  EXPECT_EQ(AnswerBecomes("panel", "ok in"), "ok in");
  EXPECT_EQ(Answer("warnings"),
            "ok Chronotallyware window watch: not started: the display refuses handlers");
  Shell("disable");
  EXPECT_EQ(Answer("leftovers"), "ok 0 0 0");
}

// A reply of the wrong type is logged once, however often it comes, and
// the menu stays as the state says.
TEST_F(GnomeIndicatorTest, ABadReplyIsLoggedOnce) {
  Shell("hrmain start bad");
  Shell("enable");
  EXPECT_EQ(AnswerBecomes("panel", "ok out"), "ok out");
  Shell("menu");
  const std::string warnings = AnswerUntil("warnings", [](const std::string& line) {
    return line.starts_with("ok Chronotallyware indicator: Projects failed: ");
  });
  EXPECT_TRUE(warnings.starts_with("ok Chronotallyware indicator: Projects failed: "))
      << warnings;
  Shell("menu");
  // Its reply goes out before the punch's change.
  EXPECT_EQ(AnswerBecomes("calls", "ok Projects|Projects"), "ok Projects|Projects");
  Shell("punch Alpha 3600");
  EXPECT_EQ(AnswerBecomes("panel", "ok in Alpha 1:00"), "ok in Alpha 1:00");
  EXPECT_EQ(Answer("warnings"), warnings);
  const std::string items = Answer("items");
  EXPECT_TRUE(items.ends_with("|Punch Out|* Alpha" + kMenuEnd)) << items;
}

TEST_F(GnomeModuleExtensionTest, ReportsTheWindowsUntilDisabled) {
  ASSERT_EQ(INSTALLFILTER(1), 1);
  StartShell();
  Shell("own 46.1");
  EXPECT_TRUE(SeenBecomes(kEnableModule)) << HOOKSEEN();
  Shell("open 3 Notepad - EARLY.TXT");  // open before the extension
  Shell("enable");
  ASSERT_TRUE(SeenBecomes(kAll)) << HOOKSEEN();

  Shell("open 7 Notepad - LETTER.TXT");
  WaitFor(1);
  Shell("dialog 8 Notepad - SAVE AS");
  Shell("title 7 Notepad - MEMO.TXT");
  Shell("close 8");
  Shell("close 7");
  Shell("close 3");
  WaitFor(3);
  WaitFor(4, 300ms);
  EXPECT_EQ(events, (std::vector<Event>{{HRHOOK_CODE_CREATED, "Notepad - LETTER.TXT"},
                                        {HRHOOK_CODE_DESTROYED, "Notepad - MEMO.TXT"},
                                        {HRHOOK_CODE_DESTROYED, "Notepad - EARLY.TXT"}}));

  // disable() lets go of the display and of every window; nothing more
  // comes until the extension is enabled again (as the shell does at each
  // screen lock).
  Shell("open 4 Calculator");
  WaitFor(4);
  EXPECT_EQ(Answer("handlers"), "ok 7");
  Shell("disable");
  EXPECT_EQ(Answer("handlers"), "ok 0");
  EXPECT_TRUE(SeenBecomes(kEnableModule)) << HOOKSEEN();
  Shell("title 4 Calculator - 2");
  Shell("open 5 Notepad - UNSEEN.TXT");
  WaitFor(5, 300ms);
  Shell("enable");
  Shell("open 6 Notepad - AGAIN.TXT");
  WaitFor(5);
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[3], (Event{HRHOOK_CODE_CREATED, "Calculator"}));
  EXPECT_EQ(events[4], (Event{HRHOOK_CODE_CREATED, "Notepad - AGAIN.TXT"}));
}

// As Mutter makes a Wayland client's window: created before its app id,
// its parent or its type are known. The extension reports them as they
// come and says when the window is shown; only then does it count. A
// window created but not yet shown when the watch lists them is not taken
// for one that was there before.
TEST_F(GnomeModuleExtensionTest, ReportsAWindowOnlyOnceItsDetailsAreKnown) {
  StartShell();
  Shell("own 45.0");
  Shell("enable");
  Shell("create 9");
  ASSERT_EQ(INSTALLFILTER(1), 1);
  ASSERT_EQ(HOOKSEEN(), kAll);
  Shell("title 9 Notepad - LATE.TXT");
  Shell("show 9");
  WaitFor(1);
  for (const char* line :
       {"create 3", "title 3 Notepad - OWN.TXT", "appid 3 org.chronotallyware.Chronotallyware",
        "show 3", "open 4 Notepad - LETTER.TXT", "create 5", "title 5 Notepad - Find", "parent 5 4",
        "show 5", "create 6", "title 6 Notepad - menu", "type 6 POPUP_MENU", "show 6", "create 7",
        "show 7", "type 7 DIALOG", "title 7 Notepad - Save As", "dialog 8 Notepad - Open"}) {
    EXPECT_EQ(Answer(line), "ok") << line;
  }
  WaitFor(2);
  for (const char* line :
       {"close 8", "close 7", "close 6", "close 5", "close 3", "close 4", "close 9"}) {
    EXPECT_EQ(Answer(line), "ok") << line;
  }
  WaitFor(4);
  WaitFor(5, 700ms);  // past every deadline
  EXPECT_EQ(events, (std::vector<Event>{{HRHOOK_CODE_CREATED, "Notepad - LATE.TXT"},
                                        {HRHOOK_CODE_CREATED, "Notepad - LETTER.TXT"},
                                        {HRHOOK_CODE_DESTROYED, "Notepad - LETTER.TXT"},
                                        {HRHOOK_CODE_DESTROYED, "Notepad - LATE.TXT"}}));
}

// An Activate rule keeps Chronotallyware's own window above, no other.
TEST_F(GnomeModuleExtensionTest, KeepsOnlyTheProgramsOwnWindowAbove) {
  ASSERT_EQ(INSTALLFILTER(1), 1);
  StartShell();
  Shell("own 45.0");
  Shell("program 4 Chronotallyware");
  Shell("open 5 Notepad - LETTER.TXT");
  Shell("enable");
  ASSERT_TRUE(SeenBecomes(kAll)) << HOOKSEEN();
  const auto becomes = [&](const std::string& above) {
    const auto end = Clock::now() + 5s;
    std::string line;
    while ((line = Answer("above")) != above && Clock::now() < end) WaitFor(events.size() + 1, 50ms);
    return line;
  };
  EXPECT_EQ(HOOKKEEPABOVE(1), 1);
  EXPECT_EQ(becomes("ok 4"), "ok 4");
  EXPECT_EQ(HOOKKEEPABOVE(0), 1);
  EXPECT_EQ(becomes("ok"), "ok");
}

}  // namespace
}  // namespace hr::test
