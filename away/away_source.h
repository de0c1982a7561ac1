// What every away source offers the main loop: a descriptor to watch, a
// dispatch that never blocks, and when it wants to run without input. A
// source tells what it saw through its delivery, on the main loop's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace hr {

struct AwayEvent {
  enum class Kind {
    kIdleFor,  // `milliseconds` without input so far (sampled)
    kIdle,     // no input for the source's threshold
    kActive,
    kLocked,
    kUnlocked,
    kSleeping,
    kResumed,
  };
  Kind kind;
  std::uint32_t milliseconds = 0;
};
using AwayDeliver = std::function<void(const AwayEvent&)>;

class AwaySource {
 public:
  virtual ~AwaySource() = default;
  // The descriptor to watch for reading, or -1 once the source has failed.
  virtual int Descriptor() const = 0;
  // Whether the descriptor is also to be watched for writing.
  virtual bool WantsWrite() const { return false; }
  // Milliseconds until Dispatch wants to run even without input; -1: never.
  virtual int TimeoutMs() const { return -1; }
  // Handles whatever is pending, without blocking.
  virtual void Dispatch() = 0;
  // What the Away Detection dialog names: "X11", "logind"; empty while the
  // source has nothing to report (the service is missing).
  virtual std::string Name() const = 0;
};

}  // namespace hr
