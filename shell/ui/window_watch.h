// The window watch of libhrhook.so in the main program's event loop: the
// library is initialised once with a delivery into this object, its one
// descriptor is watched by a socket notifier, and every time it is readable
// the library's dispatch runs, which delivers the finished window events.
// Everything runs on the user-interface thread.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string_view>

#include "platform/message_text.h"

class QSocketNotifier;

namespace hr {

class WindowWatch : public QObject {
  Q_OBJECT

 public:
  // The code (1 created, 2 destroyed) and the UTF-8 title, which is valid
  // only during the call.
  using Deliver = std::function<void(int code, const char* title)>;

  // INITHOOKSDLL with this object as the target. One at a time: the library
  // keeps a single target for the process.
  explicit WindowWatch(Deliver deliver, QObject* parent = nullptr);
  // Stops the watch and leaves the library without a target, so nothing is
  // delivered into a destroyed object.
  ~WindowWatch() override;
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  // INSTALLFILTER: starts (true) or stops the watch. Its result: 1 running
  // or stopped, 0 no display (or none running), -1 not initialised.
  int Install(bool on);
  // HOOKSEEN: "Windows seen: ..." with what the watch sees now, in the
  // user's language.
  static QString Seen();
  // One of HOOKSEEN's lines as a text to translate: the library's words,
  // with what names the session (a desktop, an extension, a version) apart.
  static platform::MessageText SeenText(std::string_view line);
  // HOOKKEEPABOVE: the desktop's shell keeps the window above the others
  // where the program cannot itself (GNOME, KDE Plasma on Wayland).
  static void KeepAbove(bool above);

 signals:
  // What Seen says has changed: at Install, or at a dispatch that found the
  // desktop's source come, gone or changed (a shell extension enabled, a
  // compositor that died).
  void seenChanged(const QString& seen);

 private:
  static void OnDeliver(void* context, int code, const char* title);
  void CheckSeen();

  Deliver deliver_;
  QSocketNotifier* notifier_ = nullptr;
  QString seen_;
};

}  // namespace hr
