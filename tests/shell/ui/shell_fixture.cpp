/*
 * Gives each test its own directories, environment and clock, then drives a real main window
 * through its widgets. The constructor must finish its setup before Start builds a window, because
 * settings and data are found through the environment. Tests act by clicks, keys, menu actions or
 * a command sent from a second thread, and Records then reads the outcome back from the database
 * file. The clock and the working directory belong to the whole process, so the destructor puts
 * both back.
 */
#include "shell_fixture.h"

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <thread>

#include "database/clock.h"
#include "platform/channel.h"
#include "platform/qt/simple_combo_box.h"
#include "resources/resource.h"

namespace hr::test {

namespace {
// Creates missing parents too and accepts a directory that already exists. Returning the path lets
// the initialiser list create a directory and name it in one step.
std::string Made(const std::string& path) {
  std::filesystem::create_directories(path);
  return path;
}
}  // namespace

// Relies on dir_ being declared before the environment members, since members are built in that
// order. The data directory is only named, not created, as a first start would find it.
ShellTest::ShellTest()
    : config_("XDG_CONFIG_HOME", Made(dir_.File("config")).c_str()),
      runtime_("XDG_RUNTIME_DIR", Made(dir_.File("run")).c_str()),
      data_("XDG_DATA_HOME", dir_.File("data").c_str()) {
  std::filesystem::permissions(dir_.File("run"), std::filesystem::perms::owner_all);
  Made(WorkDir());
  oldDir_ = std::filesystem::current_path().string();
  std::filesystem::current_path(WorkDir());
  // Reads now_ at each call, so a test moves time just by changing that field.
  SetClockForTesting([this] { return now_; });
}

// The clock function holds `this` and must go before the object does. The directory is left here
// because dir_ is destroyed only after this body.
ShellTest::~ShellTest() {
  SetClockForTesting({});
  std::filesystem::current_path(oldDir_);
}

std::unique_ptr<MainWindow> ShellTest::Start(const std::string& commandLine) {
  auto window = std::make_unique<MainWindow>(SettingsFile());
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; after a
  // failure the window is still returned.
  EXPECT_EQ(window->Create(commandLine), MainWindow::CreateResult::kCreated);
  window->show();
  return window;
}

void ShellTest::MakeDatabase(const std::string& path,
                             const std::function<void(TimeDatabase&)>& punches) {
  TimeDatabase db;
  db.Open(path, /*createNew=*/true, /*warn=*/false);
  punches(db);
}

// Loads the file with a database object of its own, so it sees what was saved and not what a
// window holds in memory. A failed load gives an empty list, just like a file without records. A
// full line reads "In Alpha/note@731541912".
std::vector<std::string> ShellTest::Records(const std::string& path, bool withTimes) const {
  TimeDatabase reader;
  reader.SetFileName(path);
  std::vector<std::string> lines;
  if (!reader.LoadRecords()) return lines;
  for (const TimeDBObject& r : reader.Records()) {
    std::string line = (r.IsPunchIn() ? "In " : "Out ") + r.project;
    if (!r.comment.empty()) line += "/" + r.comment;
    if (withTimes) line += "@" + std::to_string(r.time);
    lines.push_back(line);
  }
  return lines;
}

bool ShellTest::SendCommand(const std::string& command) {
  std::atomic<bool> done{false};
  platform::SendResult result = platform::SendResult::kFailed;
  // The window answers from this thread's event loop, so sending from here would block the very
  // loop that has to reply.
  std::thread client([&] {
    std::uint32_t answer = 1;
    result = platform::SendMessage(platform::kPunchCommandMessage, command, &answer);
    done = true;
  });
  const bool answered = WaitUntil([&] { return done.load(); });
  // Joined even after a timed-out wait, since the thread uses these locals; only then is `result`
  // read.
  client.join();
  return answered && result == platform::SendResult::kDelivered;
}

QPushButton* ShellTest::Button(MainWindow& w, int id) {
  return qobject_cast<QPushButton*>(w.Control(id));
}

QCheckBox* ShellTest::PromptBox(MainWindow& w) {
  return qobject_cast<QCheckBox*>(w.Control(res::kPromptForComment));
}

QString ShellTest::Status(MainWindow& w) {
  return qobject_cast<QLineEdit*>(w.Control(res::kStatusLine))->text();
}

void ShellTest::Click(MainWindow& w, int id) {
  QAbstractButton* button = qobject_cast<QAbstractButton*>(w.Control(id));
  ASSERT_NE(button, nullptr) << id;
  // Qt ignores clicks on a disabled button, so without this check the test would go on as if it
  // had clicked.
  ASSERT_TRUE(button->isEnabled()) << id;
  QTest::mouseClick(button, Qt::LeftButton);
}

// Uses key events instead of setText, so the field also emits textEdited as it does for a user.
void ShellTest::TypeProject(MainWindow& w, const QString& name) {
  w.ProjectBox()->Edit()->selectAll();
  QTest::keyClick(w.ProjectBox()->Edit(), Qt::Key_Delete);
  QTest::keyClicks(w.ProjectBox()->Edit(), name);
}

namespace {
QPoint EntryCentre(MainWindow& w, int row) {
  QApplication::processEvents();  // the list lays its items out later
  QListWidget* list = w.ProjectBox()->List();
  // Scrolled first, because the rectangle below is relative to the visible part of the list.
  list->scrollToItem(list->item(row));
  return list->visualItemRect(list->item(row)).center();
}
}  // namespace

void ShellTest::ClickEntry(MainWindow& w, int row) {
  // Sent to the viewport, which receives a list's mouse events and whose coordinates EntryCentre
  // returns.
  QTest::mouseClick(w.ProjectBox()->List()->viewport(), Qt::LeftButton, {}, EntryCentre(w, row));
}

void ShellTest::DoubleClickEntry(MainWindow& w, int row) {
  // The click a double click begins with, then the double click.
  const QPoint at = EntryCentre(w, row);
  QTest::mouseClick(w.ProjectBox()->List()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(w.ProjectBox()->List()->viewport(), Qt::LeftButton, {}, at);
}

void ShellTest::Trigger(MainWindow& w, int command) {
  QAction* action = w.CommandAction(command);
  ASSERT_NE(action, nullptr) << command;
  // Triggering a disabled action does nothing, so it has to fail here to be noticed.
  ASSERT_TRUE(action->isEnabled()) << command;
  action->trigger();
}

}  // namespace hr::test
