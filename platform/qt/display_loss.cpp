#include "platform/qt/display_loss.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <utility>

namespace hr::platform {

namespace {

// Longer than the close steps take, shorter than a user waits.
constexpr auto kCloseStepsBound = std::chrono::milliseconds(1500);

std::mutex gMutex;
std::condition_variable gClosed;
std::function<void()> gOnLost;
bool gDone = false;
QtMessageHandler gPrevious = nullptr;
bool gInstalled = false;

// On the main thread, where everything onLost uses lives.
void RunOnLost() {
  std::function<void()> onLost;
  {
    const std::lock_guard lock(gMutex);
    onLost = std::exchange(gOnLost, nullptr);
  }
  if (onLost) onLost();
  {
    const std::lock_guard lock(gMutex);
    gDone = true;
  }
  gClosed.notify_all();
}

void Lost() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  if (QThread::currentThread() == app->thread()) {
    RunOnLost();
    return;
  }
  // Heard on a thread of the platform's, which ends the program once this
  // returns: the main thread runs the close steps meanwhile, from its loop
  // or when it finds the loss itself.
  {
    const std::lock_guard lock(gMutex);
    if (!gOnLost) return;
  }
  QMetaObject::invokeMethod(app, &RunOnLost, Qt::QueuedConnection);
  std::unique_lock lock(gMutex);
  gClosed.wait_for(lock, kCloseStepsBound, [] { return gDone; });
}

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && SaysDisplayLost(message.toUtf8().constData())) {
    Lost();
  }
  if (gPrevious) gPrevious(type, context, message);
}

}  // namespace

bool SaysDisplayLost(const char* message) {
  const std::string_view text = message ? message : "";
  return text.starts_with("The X11 connection broke") ||
         text.starts_with("The Wayland connection broke") ||
         text.starts_with("The Wayland connection experienced a fatal error");
}

void WatchForDisplayLoss(std::function<void()> onLost) {
  {
    const std::lock_guard lock(gMutex);
    gOnLost = std::move(onLost);
    gDone = false;
  }
  if (gInstalled) return;
  gInstalled = true;
  gPrevious = qInstallMessageHandler(&OnMessage);
  // A normal end has stopped the watch by then.
  std::atexit(&Lost);
}

void StopWatchingForDisplayLoss() {
  const std::lock_guard lock(gMutex);
  gOnLost = nullptr;
}

}  // namespace hr::platform
