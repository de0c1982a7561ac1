// hrmain as a native Wayland client on a real desktop, as a user meets it:
// the compositor, hrmain and the other application's window all run as an
// unprivileged user in a home of their own; a window that a rule names
// punches in when it opens and out when it closes.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "apppunch/app_list.h"
#include "database/time_database.h"
#include "platform/profile.h"
#include "platform/settings_file.h"
#include "projects/project_box.h"
#include "projects/project_list_file.h"
#include "support/notepad_rules.h"
#include "support/test_support.h"
#include "wayland_session.h"

namespace hr {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

constexpr auto kLimit = 30s;

template <typename Ready>
bool Becomes(Ready ready) {
  const auto end = Clock::now() + kLimit;
  while (!ready()) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// The desktop's part: its clients' environment and what it shows.
class DesktopEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"config/chronotallyware", "work"}) {
      fs::create_directories(root_.File(dir));
    }
  }
  virtual Strings ClientEnv() const = 0;
  // How hrmain's command line is run; as it is, unless a test hides files.
  virtual Strings Launch(Strings argv) const { return argv; }
  // Whether a window titled `title` shows now.
  virtual bool Shown(const std::string& title) const = 0;
  // A native client's window titled `title`, open until ended.
  virtual Strings WindowCommand(const std::string& title) const {
    return {"foot", "--title", title, "sleep", "60"};
  }

  std::string Work() const { return root_.File("work"); }
  std::string Database() const { return Work() + "/DEFAULT.HRD"; }
  std::string Settings() const { return root_.File("config/chronotallyware/HRLOG.INI"); }

  // The project list with `rules`, and settings that name it, switch the
  // rules on and hold a stored window place.
  void WriteRules(const std::vector<AppObject>& rules,
                  const Strings& projects = {"Letters"}) {
    const std::string list = Work() + "/RULES.HRP";
    test::WriteRulesList(list, rules, projects);
    test::WriteFile(Settings(), "[Options]\nEnableAppPunch=YES\nX=123\nY=45\n[Project List]\n"
                                "Filename=" + list + "\n[Database]\nFilename=" + Database() + "\n");
    fs::permissions(root_.Path(), fs::perms::owner_all | fs::perms::others_exec);
    test::GiveToUser(root_.Path());
  }

  // hrmain on the compositor, with no platform named: it takes Wayland
  // itself, with `extra` in its environment. Returns once its window shows,
  // titled `title`.
  // A program's environment on the desktop, with the settings of the test.
  Strings ProgramEnv(const Strings& extra = {}) const {
    Strings env = ClientEnv();
    env.insert(env.end(), extra.begin(), extra.end());
    env.push_back("XDG_CONFIG_HOME=" + root_.File("config"));
    env.push_back("TZ=UTC0");
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    }
    return env;
  }
  void StartMainProgram(const Strings& extra = {}, const std::string& title = "Chronotallyware") {
    // "+wv" as the launcher starts it.
    Strings argv = test::AsUser({HRMAIN_PROGRAM, "+wv"}, ProgramEnv(extra));
    // Into its work directory first.
    argv.insert(argv.end() - 2, {"sh", "-c", "cd \"$0\" && exec \"$@\"", Work()});
    ASSERT_TRUE(hrmain_.Start(Launch(argv), false));
    ASSERT_TRUE(Becomes([&] { return Shown(title); })) << "no main window";
  }

  Strings Records() const {
    TimeDatabase db;
    db.SetFileName(Database());
    Strings described;
    if (!fs::exists(Database()) || !db.LoadRecords()) return described;
    for (const TimeDBObject& record : db.Records()) {
      std::string text = (record.IsPunchIn() ? "In " : "Out ") + record.project;
      if (!record.comment.empty()) text += " [" + record.comment + "]";
      described.push_back(text);
    }
    return described;
  }

  bool RecordsBecome(const Strings& expected) {
    return Becomes([&] { return Records() == expected; });
  }

  // The rules against a real window of a native client, opening and
  // closing; then hrmain's close.
  void PunchByTheRules();

  test::TempDir root_;
  test::Child hrmain_;
};

void DesktopEndToEndTest::PunchByTheRules() {
  WriteRules({test::kNotepadIn, test::kNotepadOut});
  StartMainProgram();
  test::Child editor;
  ASSERT_TRUE(editor.Start(
      test::AsUser(WindowCommand("Notepad - LETTER.TXT"), ClientEnv()),
      false));
  EXPECT_TRUE(RecordsBecome({"In Letters [Notepad - LETTER.TXT]"}))
      << testing::PrintToString(Records());
  editor.Kill();
  EXPECT_TRUE(RecordsBecome({"In Letters [Notepad - LETTER.TXT]", "Out Letters"}))
      << testing::PrintToString(Records());
  // A window no rule names punches nothing.
  test::Child other;
  ASSERT_TRUE(other.Start(test::AsUser(WindowCommand("Calculator"), ClientEnv()),
                          false));
  ASSERT_TRUE(Becomes([&] { return Shown("Calculator"); }));
  other.Kill();
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(Records(), (Strings{"In Letters [Notepad - LETTER.TXT]", "Out Letters"}));

  // Closed: a Wayland client never knows where its window is, so the
  // stored place stays as it was.
  EXPECT_TRUE(hrmain_.Terminate(kLimit));
  platform::PrivateProfile profile(Settings());
  EXPECT_EQ(profile.ReadInt("Options", "X", -1), 123);
  EXPECT_EQ(profile.ReadInt("Options", "Y", -1), 45);
}

class SwayEndToEndTest : public DesktopEndToEndTest {
 protected:
  void SetUp() override {
    if (!test::Sway::Installed() || !test::OnPath("foot")) {
      if (std::getenv("CI")) FAIL() << "sway and foot are needed in CI";
      GTEST_SKIP() << "sway or foot is not installed";
    }
    DesktopEndToEndTest::SetUp();
    std::string error;
    ASSERT_TRUE(sway_.Start(WithXWayland(), error)) << error;
  }
  virtual bool WithXWayland() const { return false; }
  Strings ClientEnv() const override {
    Strings env = sway_.ClientEnv();
    env.push_back("XDG_CURRENT_DESKTOP=sway");
    if (WithXWayland()) env.push_back("DISPLAY=" + sway_.XDisplay());
    return env;
  }
  bool Shown(const std::string& title) const override {
    for (const std::string& t : sway_.Titles()) {
      if (t == title) return true;
    }
    return false;
  }

  test::Sway sway_;
};

TEST_F(SwayEndToEndTest, ANativeWindowPunchesInAndOutByTheRules) { PunchByTheRules(); }

// Activate on a wlroots compositor: the window comes forward (the
// compositor keeps nothing above the others for a client).
TEST_F(SwayEndToEndTest, AnActivateRuleBringsTheWindowForward) {
  WriteRules({{RuleEvent::kStart, "Calc", RuleAction::kActivate, "", CommentMode::kNone, ""}});
  StartMainProgram();
  test::Child terminal, calc;
  ASSERT_TRUE(terminal.Start(test::AsUser(WindowCommand("Terminal"), ClientEnv()), false));
  ASSERT_TRUE(Becomes([&] { return sway_.Focused() == "Terminal"; })) << sway_.Focused();
  ASSERT_TRUE(calc.Start(test::AsUser(WindowCommand("Calc"), ClientEnv()), false));
  EXPECT_TRUE(Becomes([&] { return sway_.Focused() == "Chronotallyware"; })) << sway_.Focused();
}

// Without qt6-wayland's platform plugins (empty files in a mount namespace
// of its own) hrmain still comes up on a Wayland session, through XWayland:
// the package recommends them rather than depending on them.
class SwayWithoutQtWaylandTest : public SwayEndToEndTest {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "hiding the plugins takes root";
    if (!test::OnPath("xdotool")) {
      if (std::getenv("CI")) FAIL() << "xdotool is needed in CI";
      GTEST_SKIP() << "xdotool is not installed";
    }
    SwayEndToEndTest::SetUp();
  }
  bool WithXWayland() const override { return true; }
  Strings Launch(Strings argv) const override {
    argv.insert(argv.begin(), {"unshare", "-m", "sh", "-c",
                               "for p in \"$0\"/libqwayland-*.so; do mount --bind /dev/null "
                               "\"$p\" || exit 1; done; exec \"$@\"",
                               HR_QT_PLATFORMS});
    return argv;
  }
};

TEST_F(SwayWithoutQtWaylandTest, TheMainWindowComesUpThroughXWayland) {
  WriteRules({});
  StartMainProgram();
  // An X window: the X platform took it.
  test::Child search;
  ASSERT_TRUE(search.Start(
      test::AsUser({"xdotool", "search", "--name", "^Chronotallyware$"}, ClientEnv()), true));
  std::string window;
  EXPECT_TRUE(search.ReadLine(window, 10s)) << "no X window of that title";
}

// The tray on Sway: a session bus of the user's own with the small
// StatusNotifier watcher of the X11 tray test on it, as a panel offers.
class SwayTrayTest : public SwayEndToEndTest {
 protected:
  void SetUp() override {
    SwayEndToEndTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!test::OnPath("dbus-daemon") || !test::OnPath("gdbus") ||
        std::system("/usr/bin/python3 -c 'import dbus, gi' 2>/dev/null") != 0) {
      if (std::getenv("CI"))
        FAIL() << "dbus-daemon, gdbus, python3-dbus and python3-gi are needed in CI";
      GTEST_SKIP() << "dbus-daemon, gdbus, python3-dbus or python3-gi is not installed";
    }
    fs::permissions(bus_.Path(), fs::perms::owner_all);
    test::GiveToUser(bus_.Path());
    address_ = "unix:path=" + bus_.File("bus");
    ASSERT_TRUE(daemon_.Start(
        test::AsUser({"dbus-daemon", "--session", "--nofork", "--address=" + address_},
                     ClientEnv()),
        false));
    ASSERT_TRUE(Becomes([&] { return fs::exists(bus_.File("bus")); })) << "no session bus";
    ASSERT_TRUE(watcher_.Start(test::AsUser({"/usr/bin/python3", HR_STATUS_NOTIFIER_TEST,
                                             "--watcher", bus_.File("registered")},
                                            ClientEnv()),
                               false));
    ASSERT_TRUE(Becomes([&] { return HasOwner("org.kde.StatusNotifierWatcher"); }))
        << "the watcher did not start";
  }
  Strings ClientEnv() const override {
    Strings env = SwayEndToEndTest::ClientEnv();
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + address_);
    return env;
  }

  // gdbus's answer to a call of `method` on `dest`'s `path`; empty when
  // none came.
  std::string Call(const std::string& dest, const std::string& path, const std::string& method,
                   const Strings& args = {}) const {
    Strings argv = {"gdbus", "call",      "--session", "--dest",   dest,  "--object-path",
                    path,    "--timeout", "5",         "--method", method};
    argv.insert(argv.end(), args.begin(), args.end());
    test::Child tool;
    std::string line;
    if (!tool.Start(test::AsUser(argv, ClientEnv()), true) || !tool.ReadLine(line, 10s)) return {};
    return line;
  }
  bool HasOwner(const std::string& name) const {
    return Call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                "org.freedesktop.DBus.NameHasOwner", {name}) == "(true,)";
  }
  std::string ItemCall(const std::string& method, const Strings& args = {}) const {
    return Call(item_, "/StatusNotifierItem", "org.kde.StatusNotifierItem." + method, args);
  }
  std::string ItemProperty(const std::string& name) const {
    return Call(item_, "/StatusNotifierItem", "org.freedesktop.DBus.Properties.Get",
                {"org.kde.StatusNotifierItem", name});
  }

  // hrmain started minimized, as the launcher does it for
  // CHRONOTALLYWARE_SHOW_MINIMIZED=1: its item registers, titled
  // "Chronotallyware", while the window is titled as a minimized one.
  void StartMinimized() {
    WriteRules({});
    StartMainProgram({"CHRONOTALLYWARE_SHOW_MINIMIZED=1"}, "HrLog");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Becomes([&] {
      item_ = test::ReadFile(bus_.File("registered"));
      while (!item_.empty() && item_.back() == '\n') item_.pop_back();
      return !item_.empty();
    })) << "no StatusNotifier item registered";
    ASSERT_EQ(ItemProperty("Title"), "(<'Chronotallyware'>,)");
    ASSERT_FALSE(Shown("Chronotallyware")) << "a window is shown before the call";
  }

  test::TempDir bus_;
  std::string address_, item_;
  test::Child daemon_, watcher_;
};

// The right click of a panel: answered at once, the project popup (a
// window of its own, titled as the restored main window) opening after
// the answer while the main window stays minimized.
TEST_F(SwayTrayTest, AContextMenuCallOpensTheProjectPopup) {
  StartMinimized();
  if (HasFatalFailure()) return;
  EXPECT_EQ(ItemCall("ContextMenu", {"20", "20"}), "()");
  EXPECT_TRUE(Becomes([&] { return Shown("Chronotallyware"); })) << "the popup did not open";
  EXPECT_TRUE(Shown("HrLog"));
  // The answer did not wait for the popup: the item still answers.
  EXPECT_EQ(ItemProperty("Status"), "(<'Active'>,)");
}

// The left click of a panel: the window is restored and the item goes.
TEST_F(SwayTrayTest, AnActivateCallRestoresTheMainWindow) {
  StartMinimized();
  if (HasFatalFailure()) return;
  EXPECT_EQ(ItemCall("Activate", {"20", "20"}), "()");
  EXPECT_TRUE(Becomes([&] { return Shown("Chronotallyware") && !Shown("HrLog"); }))
      << "the window was not restored";
  EXPECT_TRUE(Becomes([&] { return !HasOwner(item_); })) << "the item stayed";
}

// GNOME Shell 43 with both of the package's extensions installed and the
// script form enabled (the module form is not for 43), which reports the
// windows over the session bus.
class GnomeEndToEndTest : public DesktopEndToEndTest {
 protected:
  void SetUp() override {
    if (!test::GnomeShell::Installed() || !test::OnPath("foot")) {
      if (std::getenv("CI")) FAIL() << "gnome-shell and foot are needed in CI";
      GTEST_SKIP() << "gnome-shell or foot is not installed";
    }
    DesktopEndToEndTest::SetUp();
    std::string error;
    ASSERT_TRUE(shell_.Start(HR_GNOME_EXTENSIONS, "chronotallyware@chronotallyware.org", error))
        << error;
  }
  Strings ClientEnv() const override { return shell_.ClientEnv(); }
  bool Shown(const std::string& title) const override {
    for (const std::string& line :
         shell_.Tool({"busctl", "--user", "call", "org.gnome.Shell", "/org/chronotallyware/Windows",
                      "org.chronotallyware.Windows", "List"})) {
      if (line.find("\"" + title + "\"") != std::string::npos) return true;
    }
    return false;
  }

  test::GnomeShell shell_;
};

TEST_F(GnomeEndToEndTest, ANativeWindowPunchesInAndOutByTheRules) { PunchByTheRules(); }

// A rule for every window: hrmain's own window, which GNOME announces
// before it has its app id, punches nothing; another program's does.
TEST_F(GnomeEndToEndTest, TheProgramsOwnWindowFiresNoRule) {
  WriteRules({{RuleEvent::kStart, "", RuleAction::kPunchIn, "Letters",
               CommentMode::kApplicationTitle, ""}});
  StartMainProgram();
  std::this_thread::sleep_for(1500ms);  // past every deadline of the watch
  EXPECT_EQ(Records(), Strings{});
  test::Child editor;
  ASSERT_TRUE(
      editor.Start(test::AsUser(WindowCommand("Notepad - LETTER.TXT"), ClientEnv()), false));
  EXPECT_TRUE(RecordsBecome({"In Letters [Notepad - LETTER.TXT]"}))
      << testing::PrintToString(Records());
}

// The top bar button of the script form on GNOME Shell 43, looked at from
// inside the shell through its Eval, which a small extension of the
// test's own opens (the shell keeps it closed otherwise).
class GnomeIndicatorEndToEndTest : public DesktopEndToEndTest {
 protected:
  void SetUp() override {
    if (!test::GnomeShell::Installed() || !test::OnPath("busctl")) {
      if (std::getenv("CI")) FAIL() << "gnome-shell and busctl are needed in CI";
      GTEST_SKIP() << "gnome-shell or busctl is not installed";
    }
    DesktopEndToEndTest::SetUp();
    fs::copy(HR_GNOME_EXTENSIONS, extensions_.Path(), fs::copy_options::recursive);
    const std::string eval = extensions_.File("eval@tests.chronotallyware.org");
    fs::create_directory(eval);
    test::WriteFile(eval + "/metadata.json",
                    "{\"uuid\": \"eval@tests.chronotallyware.org\", \"name\": \"Eval\", "
                    "\"description\": \"Eval\", \"shell-version\": [\"43\", \"44\"]}\n");
    test::WriteFile(eval + "/extension.js",
                    "function init() {\n"
                    "  return {enable() { global.context.unsafe_mode = true; }, disable() {}};\n"
                    "}\n");
    std::string error;
    ASSERT_TRUE(shell_.Start(extensions_.Path(), kUuid, error, language_)) << error;
    shell_.Tool({"gnome-extensions", "enable", "eval@tests.chronotallyware.org"});
    ASSERT_TRUE(Becomes([&] { return Eval("1") == "1"; })) << "Eval is not open";
  }
  Strings ClientEnv() const override { return shell_.ClientEnv(); }
  bool Shown(const std::string& title) const override {
    for (const std::string& line :
         shell_.Tool({"busctl", "--user", "call", "org.gnome.Shell", "/org/chronotallyware/Windows",
                      "org.chronotallyware.Windows", "List"})) {
      if (line.find("\"" + title + "\"") != std::string::npos) return true;
    }
    return false;
  }

  // What `code` comes to in the shell, as JSON ("\"out\"" a string);
  // empty when it failed.
  std::string Eval(const std::string& code) const {
    const Strings lines = shell_.Tool({"busctl", "--user", "--json=short", "call", "org.gnome.Shell",
                                       "/org/gnome/Shell", "org.gnome.Shell", "Eval", "s", code});
    if (lines.empty()) return {};
    const nlohmann::json reply = nlohmann::json::parse(lines[0], nullptr, false);
    if (!reply.contains("data") || !reply["data"][0].get<bool>()) return {};
    return reply["data"][1].get<std::string>();
  }
  // The button: its look and, where shown, its label; "none" without one.
  std::string Panel() const {
    return Eval(
        "(() => { const b = Main.panel.statusArea['chronotallyware']; if (!b) return 'none';"
        " const [icon, label] = b.get_child_at_index(0).get_children();"
        " return (icon.gicon.get_file().get_basename().includes('-in-') ? 'in' : 'out') +"
        " (label.visible && label.text ? ' ' + label.text : ''); })()");
  }
  bool PanelBecomes(const std::string& look) {
    return Becomes([&] { return Panel() == "\"" + look + "\""; });
  }
  // The menu opened and its item `text` clicked, once the item is there.
  bool Click(const std::string& text) {
    return Becomes([&] {
      return Eval("(() => { const b = Main.panel.statusArea['chronotallyware'];"
                  " if (!b.menu.isOpen) b.menu.open();"
                  " const find = a => a._delegate?.label?.text === '" + text + "' ? a._delegate :"
                  " a.get_children().map(find).find(i => i) ?? null;"
                  " const item = find(b.menu.box); if (!item) return false;"
                  " item.activate(imports.gi.Clutter.get_current_event()); return true; })()") ==
             "true";
    });
  }
  // What is left of it: the button, actors showing its icons or its
  // items, and the bus match rules for hrmain's name or object, "B A R".
  std::string Leftovers() const {
    return Eval(
        "(() => { const {Gio, GLib} = imports.gi; const bus = Gio.DBus.session;"
        " const rules = bus.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus',"
        " 'org.freedesktop.DBus.Debug.Stats', 'GetAllMatchRules', null, null, 0, -1, null)"
        ".deepUnpack()[0][bus.get_unique_name()]"
        ".filter(r => /chronotallyware[./]Chronotallyware/.test(r)).length;"
        " const ours = a => (a.gicon?.get_file?.()?.get_path().includes('/chronotallyware-') ||"
        " a._delegate?.label?.text === 'Show Chronotallyware' ? 1 : 0) +"
        " a.get_children().reduce((n, c) => n + ours(c), 0);"
        " return [Main.panel.statusArea['chronotallyware'] ? 1 : 0, ours(global.stage), rules]"
        ".join(' '); })()");
  }
  // hrlog with `args`, as the user runs it beside hrmain.
  void Hrlog(const Strings& args) {
    Strings argv = {HRLOG_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    test::Child hrlog;
    ASSERT_TRUE(hrlog.Start(test::AsUser(argv, ProgramEnv()), true));
    std::string line;
    while (hrlog.ReadLine(line, kLimit)) {
    }
  }

  // The session's locale, which the shell and the extension follow.
  std::string language_ = "C.UTF-8";
  static constexpr const char* kUuid = "chronotallyware@chronotallyware.org";
  test::TempDir extensions_;
  test::GnomeShell shell_;
};

// Nothing shows until hrmain runs; then the clock follows a punch made
// with hrlog, a menu item punches in, disabling the extension leaves
// nothing of it in the shell, enabling it shows the button again, and it
// goes when hrmain ends.
TEST_F(GnomeIndicatorEndToEndTest, TheTopBarFollowsHrmain) {
  WriteRules({}, {"Alpha", "Beta"});
  EXPECT_EQ(Panel(), "\"none\"");
  StartMainProgram();
  EXPECT_TRUE(PanelBecomes("out")) << Panel();
  Hrlog({"Alpha"});
  EXPECT_TRUE(PanelBecomes("in Alpha 0:00")) << Panel();
  ASSERT_TRUE(Click("Beta"));
  EXPECT_TRUE(RecordsBecome({"In Alpha", "Out Alpha", "In Beta"}))
      << testing::PrintToString(Records());
  EXPECT_TRUE(PanelBecomes("in Beta 0:00")) << Panel();

  // The button with its icon, menu items and subscriptions; then nothing.
  const std::string enabled = Leftovers();
  EXPECT_TRUE(enabled.starts_with("\"1 ") && !enabled.ends_with(" 0\"")) << enabled;
  shell_.Tool({"gnome-extensions", "disable", kUuid});
  EXPECT_TRUE(Becomes([&] { return Leftovers() == "\"0 0 0\""; })) << Leftovers();
  shell_.Tool({"gnome-extensions", "enable", kUuid});
  EXPECT_TRUE(Becomes([&] { return Panel().starts_with("\"in Beta "); })) << Panel();
  // In the lock screen's mode nothing of it shows or listens; back in the
  // user's, it is there again.
  Eval("Main.sessionMode.pushMode('unlock-dialog')");
  EXPECT_TRUE(Becomes([&] { return Leftovers() == "\"0 0 0\""; })) << Leftovers();
  Eval("Main.sessionMode.popMode('unlock-dialog')");
  EXPECT_TRUE(Becomes([&] { return Panel().starts_with("\"in Beta "); })) << Panel();

  EXPECT_TRUE(hrmain_.Terminate(kLimit));
  EXPECT_TRUE(PanelBecomes("none")) << Panel();
}

// In a German session the script form's menu speaks German, from the
// extension's own translations that init() binds.
class GnomeIndicatorInGermanEndToEndTest : public GnomeIndicatorEndToEndTest {
 protected:
  GnomeIndicatorInGermanEndToEndTest() { language_ = "de_DE.UTF-8"; }
  // The menu's items, "|" between them.
  std::string Items() const {
    return Eval(
        "(() => { const b = Main.panel.statusArea['chronotallyware']; if (!b) return '';"
        " const texts = []; const walk = a => { const t = a._delegate?.label?.text;"
        " if (t && !texts.includes(t)) texts.push(t); a.get_children().forEach(walk); };"
        " walk(b.menu.box); return texts.join('|'); })()");
  }
};

TEST_F(GnomeIndicatorInGermanEndToEndTest, TheMenuSpeaksTheSessionsLanguage) {
  WriteRules({}, {"Alpha"});
  StartMainProgram();
  ASSERT_TRUE(PanelBecomes("out")) << Panel();
  EXPECT_TRUE(Becomes([&] {
    return Items() == "\"Ausgestempelt|Ausstempeln|Chronotallyware zeigen\"";
  })) << Items();
  EXPECT_TRUE(hrmain_.Terminate(kLimit));
}

// KWin headless: the watch loads its script into KWin over the session
// bus. A foot window does not map there; a Qt one does.
class KWinEndToEndTest : public DesktopEndToEndTest {
 protected:
  void SetUp() override {
    if (!test::KWin::Installed()) {
      if (std::getenv("CI")) FAIL() << "kwin_wayland is needed in CI";
      GTEST_SKIP() << "kwin_wayland is not installed";
    }
    DesktopEndToEndTest::SetUp();
    std::string error;
    ASSERT_TRUE(kwin_.Start(error)) << error;
  }
  Strings ClientEnv() const override { return kwin_.ClientEnv(); }
  bool Shown(const std::string& title) const override { return kwin_.Shown(title); }
  Strings WindowCommand(const std::string& title) const override {
    return {"env", "QT_QPA_PLATFORM=wayland", HR_QT_WINDOW, title};
  }

  test::KWin kwin_;
};

TEST_F(KWinEndToEndTest, ANativeWindowPunchesInAndOutByTheRules) { PunchByTheRules(); }

// Activate on KDE Plasma: KWin keeps the window above the others until the
// next window event.
TEST_F(KWinEndToEndTest, AnActivateRuleKeepsTheWindowAboveUntilTheNextEvent) {
  WriteRules({{RuleEvent::kStart, "Calc", RuleAction::kActivate, "", CommentMode::kNone, ""}});
  StartMainProgram();
  auto lineBecomes = [&](const std::string& wanted) {
    return Becomes([&] {
      const Strings lines = kwin_.ScriptLines();
      return !lines.empty() && std::find(lines.begin(), lines.end(), wanted) != lines.end();
    });
  };
  test::Child calc, other;
  ASSERT_TRUE(calc.Start(test::AsUser(WindowCommand("Calc"), ClientEnv()), false));
  EXPECT_TRUE(lineBecomes("js: above Chronotallyware true"));
  ASSERT_TRUE(other.Start(test::AsUser(WindowCommand("Terminal"), ClientEnv()), false));
  EXPECT_TRUE(lineBecomes("js: above Chronotallyware false"));
}

// The watch's methods are open to every client on the bus; a call from
// any but KWin is refused and punches nothing.
TEST_F(KWinEndToEndTest, ACallFromAnotherClientPunchesNothing) {
  WriteRules({test::kNotepadIn, test::kNotepadOut});
  StartMainProgram();
  auto busctl = [&](const Strings& args) {
    Strings argv = {"busctl", "--user"};
    argv.insert(argv.end(), args.begin(), args.end());
    test::Child tool;
    Strings lines;
    std::string line;
    if (!tool.Start(test::AsUser(argv, ClientEnv()), true)) return lines;
    while (tool.ReadLine(line, 10s)) lines.push_back(line);
    return lines;
  };
  std::string watch;
  for (const std::string& line : busctl({"list", "--no-legend"})) {
    if (line.starts_with(":") && line.find(" hrmain ") != std::string::npos) {
      watch = line.substr(0, line.find(' '));
    }
  }
  ASSERT_FALSE(watch.empty()) << "hrmain is not on the bus";
  busctl({"call", watch, "/org/chronotallyware/Windows", "org.chronotallyware.Windows",
          "WindowOpened", "sssb", "{forged}", "Notepad - FORGED.TXT", "editor", "false"});
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(Records(), Strings{});
  // The watch still runs: a real window punches.
  test::Child editor;
  ASSERT_TRUE(editor.Start(test::AsUser(WindowCommand("Notepad - LETTER.TXT"), ClientEnv()), false));
  EXPECT_TRUE(RecordsBecome({"In Letters [Notepad - LETTER.TXT]"}))
      << testing::PrintToString(Records());
}

}  // namespace
}  // namespace hr
