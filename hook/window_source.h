// A source of other applications' top-level windows beside the X11 watch:
// a Wayland compositor's toplevel list, or a desktop shell that reports
// windows over D-Bus. The library watches the source's one descriptor in
// its epoll set and dispatches it when readable or when its deadline is due.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace hr::hook {

using SourceClock = std::chrono::steady_clock;

class WindowSource {
 public:
  virtual ~WindowSource() = default;
  // Stays the same for the source's life; readable when something waits.
  virtual int Fd() const = 0;
  // Handles everything pending without waiting for anything new, and the
  // deadlines that have passed.
  virtual void Dispatch() = 0;
  // The connection is gone for good: the library stops the source.
  virtual bool Broken() const = 0;
  virtual std::optional<SourceClock::time_point> NextDeadline() const = 0;
  // What the watch sees now, after "Windows seen: "; once broken, why not.
  virtual std::string Seen() const = 0;
  // Asks the desktop to keep the program's own windows above the others
  // (or at least to activate them), or to let them go; false where the
  // source cannot.
  virtual bool KeepAbove(bool /*above*/) { return false; }
};

}  // namespace hr::hook
