// The punch state on the session bus: while hrmain runs it owns
// org.chronotallyware.Chronotallyware with one object whose properties
// follow every punch (PropertiesChanged, never polled) and whose methods
// punch. Each call is answered at once; a call while a dialog is open gets
// a NotReady error. Only callers of this user are served. sd-bus only; the
// caller drives Fd() and Dispatch() from its event loop.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "statebus/punch_state.h"

namespace hr {

inline constexpr char kStateBusName[] = "org.chronotallyware.Chronotallyware";
inline constexpr char kStateObjectPath[] = "/org/chronotallyware/Chronotallyware";
inline constexpr char kStateInterface[] = "org.chronotallyware.Chronotallyware1";
inline constexpr char kNotReadyError[] = "org.chronotallyware.Chronotallyware1.Error.NotReady";
inline constexpr char kRefusedError[] = "org.chronotallyware.Chronotallyware1.Error.Refused";

// What the service asks of the main program. The punch calls give an
// empty text when done, else the message the matching dialog would show.
class StateHost {
 public:
  virtual ~StateHost() = default;
  virtual PunchState CurrentState() = 0;
  // Whether a command would be carried out now (no dialog open).
  virtual bool CommandsReady() = 0;
  virtual std::string BusPunchIn(const std::string& project) = 0;
  virtual std::string BusPunchOut() = 0;
  virtual std::string BusPunchInAt(const std::string& project, std::int32_t time) = 0;
  virtual std::string BusPunchOutAt(std::int32_t time) = 0;
  virtual std::vector<std::string> ProjectNames() = 0;  // UTF-8
  virtual void ShowWindow() = 0;
  // Opens the Sessions window, after the answer.
  virtual void ShowSessions() = 0;
};

class StateService {
 public:
  // Connects to the session bus and takes the name; Running() tells whether
  // it could.
  explicit StateService(StateHost& host, sd_bus* bus = nullptr);
  ~StateService();
  StateService(const StateService&) = delete;
  StateService& operator=(const StateService&) = delete;

  bool Running() const { return bus_ != nullptr; }
  int Fd() const;
  // Whether the bus wants to write (for a write notifier).
  bool WantsWrite() const;
  // The bus's next timeout in microseconds of CLOCK_MONOTONIC, if any.
  std::optional<std::uint64_t> Timeout() const;
  void Dispatch();
  // Reads the state and the ready flag again and signals what changed.
  void Refresh() { Refresh(host_.CurrentState()); }
  // The same with the state already read.
  void Refresh(const PunchState& state);
  // Only the ready flag again: the punch state stays as last read.
  void RefreshReady() { Refresh(PunchState(shown_)); }

 private:
  static int GetProperty(sd_bus* bus, const char* path, const char* interface,
                         const char* property, sd_bus_message* reply, void* data,
                         sd_bus_error* error);
  static int Call(sd_bus_message* m, void* data, sd_bus_error* error);
  // The sender is this user; false sets `error`.
  static bool SameUser(sd_bus_message* m, sd_bus_error* error);

  StateHost& host_;
  sd_bus* bus_ = nullptr;
  sd_bus_slot* slot_ = nullptr;
  PunchState shown_;
  bool ready_ = false;
};

}  // namespace hr
