/*
 * Swaps the handlers for message boxes, file dialogs and process starts between two states: one
 * that fails the running test and one that a script object controls. A script's constructor
 * installs a lambda holding its `this`, and its destructor installs the failing handler again, so
 * no handler is left pointing at a dead script. Scripts of the same kind must not overlap, since
 * the first to end also switches off the other.
 */
#include "qt_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace hr::test {

namespace {

std::string Describe(const platform::MessageBoxRequest& request) {
  return (request.caption + ": " + request.text).toStdString();
}

}  // namespace

namespace {

void InstallFailingMessageBox() {
  platform::SetMessageBoxResponder([](const platform::MessageBoxRequest& request) {
    // ADD_FAILURE records the failure without leaving the lambda, so the code under test still
    // needs an answer and runs on with OK.
    ADD_FAILURE() << "unexpected message box " << Describe(request);
    return platform::MessageAnswer::kOk;
  });
}

void InstallFailingFileDialog() {
  platform::SetFileDialogResponder(
      [](const platform::FileDialogRequest& request) -> std::optional<QString> {
        ADD_FAILURE() << "unexpected file dialog " << request.title.toStdString();
        return std::nullopt;
      });
}

void InstallFailingProcessStarter() {
  platform::SetProcessStarter([](const platform::ProcessRequest& request, std::string* error) {
    ADD_FAILURE() << "unexpected start of " << request.program;
    *error = "not started in tests";
    return false;
  });
}

}  // namespace

void InstallFailingResponders() {
  InstallFailingMessageBox();
  InstallFailingFileDialog();
  InstallFailingProcessStarter();
}

MessageBoxScript::MessageBoxScript() {
  platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& request) {
    seen.push_back({request.caption, request.text, request.icon, request.buttons, request.owner});
    // Runs before the queue is looked at, so the callback can still push the answer for this very
    // box.
    if (whileOpen) whileOpen(seen.back());
    if (!answers.empty()) {
      const platform::MessageAnswer answer = answers.front();
      answers.pop_front();
      return answer;
    }
    switch (request.buttons) {
      case platform::MessageButtons::kOk:
      case platform::MessageButtons::kOkCancel:
        return platform::MessageAnswer::kOk;
      case platform::MessageButtons::kYesNo:
        return platform::MessageAnswer::kNo;
      // Leaves the switch for the Cancel below, which also covers a value the switch does not
      // name.
      case platform::MessageButtons::kYesNoCancel:
        break;
    }
    return platform::MessageAnswer::kCancel;
  });
}

MessageBoxScript::~MessageBoxScript() { InstallFailingMessageBox(); }

std::vector<QString> MessageBoxScript::Lines() const {
  std::vector<QString> lines;
  for (const Seen& box : seen) lines.push_back(box.caption + ": " + box.text);
  return lines;
}

FileDialogScript::FileDialogScript() {
  platform::SetFileDialogResponder([this](const platform::FileDialogRequest& request) {
    seen.push_back(request);
    return answer ? answer(request) : std::nullopt;
  });
}

// Each script puts back only its own responder, so scripts of both kinds
// may end in any order.
FileDialogScript::~FileDialogScript() { InstallFailingFileDialog(); }

ProcessScript::ProcessScript() {
  platform::SetProcessStarter([this](const platform::ProcessRequest& request, std::string* err) {
    seen.push_back(request);
    if (!succeed) *err = error;
    return succeed;
  });
}

ProcessScript::~ProcessScript() { InstallFailingProcessStarter(); }

bool WaitUntil(const std::function<bool()>& condition) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    // Tested after the condition, so one that already holds gives true without handling an event.
    if (timer.elapsed() > 20000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents returns once nothing is pending; the pause keeps the wait from spinning a
    // core.
    QThread::msleep(1);
  }
  return true;
}

}  // namespace hr::test
