#include "statebus/state_service.h"

#include <poll.h>
#include <unistd.h>

#include <cstring>

namespace hr {

namespace {

// The properties each refresh may change, in the order they are listed.
constexpr const char* kProperties[] = {"PunchedIn",     "Project",        "SessionStart",
                                       "TodaySeconds",  "WeekSeconds",    "Ready",
                                       "TargetSeconds", "BalanceSeconds"};

int Reply(sd_bus_message* m, sd_bus_error* error, const std::string& refusal) {
  if (!refusal.empty()) return sd_bus_error_set(error, kRefusedError, refusal.c_str());
  return sd_bus_reply_method_return(m, "");
}

}  // namespace

StateService::StateService(StateHost& host, sd_bus* bus) : host_(host) {
  static const sd_bus_vtable kVtable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_PROPERTY("PunchedIn", "b", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
      SD_BUS_PROPERTY("Project", "s", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
      SD_BUS_PROPERTY("SessionStart", "x", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
      SD_BUS_PROPERTY("TodaySeconds", "x", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
      SD_BUS_PROPERTY("WeekSeconds", "x", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
      SD_BUS_PROPERTY("Ready", "b", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
      SD_BUS_PROPERTY("TargetSeconds", "x", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
      SD_BUS_PROPERTY("BalanceSeconds", "x", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
      SD_BUS_METHOD("PunchIn", "s", "", Call, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("PunchOut", "", "", Call, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("PunchInAt", "sx", "", Call, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("PunchOutAt", "x", "", Call, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Projects", "", "as", Call, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Show", "", "", Call, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("ShowSessions", "", "", Call, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END,
  };
  if (!bus && sd_bus_open_user(&bus) < 0) return;
  if (sd_bus_add_object_vtable(bus, &slot_, kStateObjectPath, kStateInterface, kVtable, this) <
          0 ||
      sd_bus_request_name(bus, kStateBusName, 0) < 0) {
    sd_bus_slot_unref(slot_);
    slot_ = nullptr;
    sd_bus_flush_close_unref(bus);
    return;
  }
  bus_ = bus;
  shown_ = host_.CurrentState();
  ready_ = host_.CommandsReady();
}

StateService::~StateService() {
  if (!bus_) return;
  sd_bus_release_name(bus_, kStateBusName);
  sd_bus_slot_unref(slot_);
  sd_bus_flush_close_unref(bus_);
}

int StateService::Fd() const { return bus_ ? sd_bus_get_fd(bus_) : -1; }

bool StateService::WantsWrite() const { return bus_ && (sd_bus_get_events(bus_) & POLLOUT); }

std::optional<std::uint64_t> StateService::Timeout() const {
  std::uint64_t usec = 0;
  if (!bus_ || sd_bus_get_timeout(bus_, &usec) < 0 || usec == UINT64_MAX) return std::nullopt;
  return usec;
}

void StateService::Dispatch() {
  if (!bus_) return;
  while (sd_bus_process(bus_, nullptr) > 0) {
  }
  sd_bus_flush(bus_);
}

void StateService::Refresh(const PunchState& now) {
  if (!bus_) return;
  const bool ready = host_.CommandsReady();
  std::vector<const char*> changed;
  if (now.punchedIn != shown_.punchedIn) changed.push_back(kProperties[0]);
  if (now.project != shown_.project) changed.push_back(kProperties[1]);
  if (now.sessionStart != shown_.sessionStart) changed.push_back(kProperties[2]);
  if (now.todaySeconds != shown_.todaySeconds) changed.push_back(kProperties[3]);
  if (now.weekSeconds != shown_.weekSeconds) changed.push_back(kProperties[4]);
  if (ready != ready_) changed.push_back(kProperties[5]);
  if (now.targetSeconds != shown_.targetSeconds) changed.push_back(kProperties[6]);
  if (now.balanceSeconds != shown_.balanceSeconds) changed.push_back(kProperties[7]);
  shown_ = now;
  ready_ = ready;
  if (changed.empty()) return;
  changed.push_back(nullptr);
  sd_bus_emit_properties_changed_strv(bus_, kStateObjectPath, kStateInterface,
                                      const_cast<char**>(changed.data()));
  sd_bus_flush(bus_);
}

bool StateService::SameUser(sd_bus_message* m, sd_bus_error* error) {
  sd_bus_creds* creds = nullptr;
  uid_t uid = 0;
  // The uid the bus daemon saw at the caller's connection, not one it says.
  const bool same = sd_bus_query_sender_creds(m, SD_BUS_CREDS_EUID, &creds) >= 0 &&
                    sd_bus_creds_get_euid(creds, &uid) >= 0 && uid == ::geteuid();
  sd_bus_creds_unref(creds);
  if (!same) sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, "not this user's program");
  return same;
}

int StateService::GetProperty(sd_bus* bus, const char*, const char*, const char* property,
                              sd_bus_message* reply, void* data, sd_bus_error* error) {
  auto* self = static_cast<StateService*>(data);
  // A Get from another user is refused; a change signal has no caller.
  sd_bus_message* call = sd_bus_get_current_message(bus);
  if (call && !SameUser(call, error)) return -EACCES;
  const PunchState& s = self->shown_;
  if (std::strcmp(property, "PunchedIn") == 0) return sd_bus_message_append(reply, "b", s.punchedIn);
  if (std::strcmp(property, "Project") == 0) {
    return sd_bus_message_append(reply, "s", s.project.c_str());
  }
  if (std::strcmp(property, "SessionStart") == 0) {
    return sd_bus_message_append(reply, "x", std::int64_t{s.sessionStart});
  }
  if (std::strcmp(property, "TodaySeconds") == 0) {
    return sd_bus_message_append(reply, "x", s.todaySeconds);
  }
  if (std::strcmp(property, "WeekSeconds") == 0) {
    return sd_bus_message_append(reply, "x", s.weekSeconds);
  }
  if (std::strcmp(property, "TargetSeconds") == 0) {
    return sd_bus_message_append(reply, "x", s.targetSeconds);
  }
  if (std::strcmp(property, "BalanceSeconds") == 0) {
    return sd_bus_message_append(reply, "x", s.balanceSeconds);
  }
  return sd_bus_message_append(reply, "b", self->ready_);
}

int StateService::Call(sd_bus_message* m, void* data, sd_bus_error* error) {
  auto* self = static_cast<StateService*>(data);
  if (!SameUser(m, error)) return -EACCES;
  StateHost& host = self->host_;
  const std::string member = sd_bus_message_get_member(m);
  if (member == "Projects") {
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "s");
    for (const std::string& name : host.ProjectNames()) {
      if (r >= 0) r = sd_bus_message_append(reply, "s", name.c_str());
    }
    if (r >= 0) r = sd_bus_message_close_container(reply);
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
  }
  if (member == "Show") {
    host.ShowWindow();
    return sd_bus_reply_method_return(m, "");
  }
  // Punches wait for no dialog: refused at once while one is open.
  if (!host.CommandsReady()) {
    return sd_bus_error_set(error, kNotReadyError,
                            "Chronotallyware is busy with a dialog; try again once it is closed");
  }
  if (member == "ShowSessions") {
    host.ShowSessions();
    return sd_bus_reply_method_return(m, "");
  }
  std::string refusal;
  if (member == "PunchIn" || member == "PunchInAt") {
    const char* project = nullptr;
    std::int64_t time = 0;
    const int r = member == "PunchIn" ? sd_bus_message_read(m, "s", &project)
                                      : sd_bus_message_read(m, "sx", &project, &time);
    if (r < 0) return r;
    if (time < INT32_MIN || time > INT32_MAX) {
      return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "the time is out of range");
    }
    refusal = member == "PunchIn"
                  ? host.BusPunchIn(project)
                  : host.BusPunchInAt(project, static_cast<std::int32_t>(time));
  } else if (member == "PunchOutAt") {
    std::int64_t time = 0;
    if (const int r = sd_bus_message_read(m, "x", &time); r < 0) return r;
    if (time < INT32_MIN || time > INT32_MAX) {
      return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "the time is out of range");
    }
    refusal = host.BusPunchOutAt(static_cast<std::int32_t>(time));
  } else {
    refusal = host.BusPunchOut();
  }
  self->Refresh();
  return Reply(m, error, refusal);
}

}  // namespace hr
