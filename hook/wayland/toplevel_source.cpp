// The compositor's list announces each toplevel as a handle, then its
// title, app id and (wlroots, version 3) parent, closed by a done event;
// closed ends it. The handles of the first answer are the windows that
// existed when the watch started. The callbacks only fill the table; its
// reports are handed on once the library's dispatch is back.
#include "hook/wayland/toplevel_source.h"

#include <poll.h>
#include <sys/socket.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unordered_set>

#include "ext-foreign-toplevel-list-v1-client-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace hr::hook {

namespace {

// Bounds one whole Roundtrip, however many Pump calls it takes.
constexpr auto kAnswerBudget = std::chrono::milliseconds(250);
// The highest version bound. A compositor offering 2 is bound at 2, sends no parent events, and
// hasParent stays false.
constexpr std::uint32_t kWlrVersion = 3;

// The proxy's address serves as the table's id. It is unique only while the proxy lives, so the
// closed callbacks call Gone before destroying it; a later handle at the same address then starts
// as a new window.
std::uint64_t Key(void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

class WaylandToplevels final : public WindowSource {
 public:
  WaylandToplevels(wl_display* display, Toplevels::Deliver deliver, std::string desktop)
      : display_(display), table_(std::move(deliver)), desktop_(std::move(desktop)) {}
  ~WaylandToplevels() override;
  WaylandToplevels(const WaylandToplevels&) = delete;
  WaylandToplevels& operator=(const WaylandToplevels&) = delete;

  bool Setup(std::string& why);

  int Fd() const override { return wl_display_get_fd(display_); }
  void Dispatch() override;
  bool Broken() const override { return wl_display_get_error(display_) != 0 || finished_ || lost_; }
  std::optional<SourceClock::time_point> NextDeadline() const override {
    return table_.NextDeadline();
  }
  bool KeepAbove(bool above) override;
  std::string Seen() const override {
    return Broken() ? std::string("none: the connection to the compositor was lost")
                    : "all applications (" + desktop_ + ")";
  }

 private:
  static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                       const char* interface, std::uint32_t version);
  static void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
  static constexpr wl_registry_listener kRegistry{&OnGlobal, &OnGlobalRemove};

  // zwlr_foreign_toplevel_manager_v1 and its handles.
  static void OnWlrToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                            zwlr_foreign_toplevel_handle_v1* handle);
  static void OnWlrFinished(void* data, zwlr_foreign_toplevel_manager_v1*);
  static constexpr zwlr_foreign_toplevel_manager_v1_listener kWlrManager{&OnWlrToplevel,
                                                                         &OnWlrFinished};
  static void OnWlrTitle(void* data, zwlr_foreign_toplevel_handle_v1* h, const char* title) {
    static_cast<WaylandToplevels*>(data)->table_.SetTitle(Key(h), title ? title : "");
  }
  static void OnWlrAppId(void* data, zwlr_foreign_toplevel_handle_v1* h, const char* appId) {
    auto* self = static_cast<WaylandToplevels*>(data);
    self->table_.SetAppId(Key(h), appId ? appId : "");
    // An app id can change, so the set follows each event. Only wlroots handles are kept, because
    // the ext list has no activate request.
    if (IsOwnAppId(appId ? appId : "")) {
      self->own_.insert(h);
    } else {
      self->own_.erase(h);
    }
  }
  // libwayland aborts on an event whose listener entry is null, so events of no interest need an
  // empty handler too.
  static void OnWlrOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
  static void OnWlrState(void*, zwlr_foreign_toplevel_handle_v1*, wl_array*) {}
  static void OnWlrDone(void* data, zwlr_foreign_toplevel_handle_v1* h) {
    static_cast<WaylandToplevels*>(data)->OnDone(Key(h));
  }
  static void OnWlrClosed(void* data, zwlr_foreign_toplevel_handle_v1* h);
  static void OnWlrParent(void* data, zwlr_foreign_toplevel_handle_v1* h,
                          zwlr_foreign_toplevel_handle_v1* parent) {
    static_cast<WaylandToplevels*>(data)->table_.SetParent(Key(h), parent != nullptr);
  }
  // The entries follow the protocol's event order; OnWlrOutput stands twice, for output enter and
  // output leave.
  static constexpr zwlr_foreign_toplevel_handle_v1_listener kWlrHandle{
      &OnWlrTitle, &OnWlrAppId, &OnWlrOutput, &OnWlrOutput,
      &OnWlrState, &OnWlrDone,  &OnWlrClosed, &OnWlrParent};

  // ext_foreign_toplevel_list_v1 and its handles.
  static void OnExtToplevel(void* data, ext_foreign_toplevel_list_v1*,
                            ext_foreign_toplevel_handle_v1* handle);
  static void OnExtFinished(void* data, ext_foreign_toplevel_list_v1*);
  static constexpr ext_foreign_toplevel_list_v1_listener kExtList{&OnExtToplevel, &OnExtFinished};
  static void OnExtClosed(void* data, ext_foreign_toplevel_handle_v1* h);
  static void OnExtDone(void* data, ext_foreign_toplevel_handle_v1* h) {
    static_cast<WaylandToplevels*>(data)->OnDone(Key(h));
  }
  static void OnExtTitle(void* data, ext_foreign_toplevel_handle_v1* h, const char* title) {
    static_cast<WaylandToplevels*>(data)->table_.SetTitle(Key(h), title ? title : "");
  }
  static void OnExtAppId(void* data, ext_foreign_toplevel_handle_v1* h, const char* appId) {
    static_cast<WaylandToplevels*>(data)->table_.SetAppId(Key(h), appId ? appId : "");
  }
  static void OnExtIdentifier(void*, ext_foreign_toplevel_handle_v1*, const char*) {}
  static constexpr ext_foreign_toplevel_handle_v1_listener kExtHandle{
      &OnExtClosed, &OnExtDone, &OnExtTitle, &OnExtAppId, &OnExtIdentifier};

  void NewHandle(void* handle);
  // Only the first done event decides a window; during Setup's second Roundtrip that means
  // adopting it without a Start.
  void OnDone(std::uint64_t key) {
    if (adopting_) {
      table_.Adopt(key);
    } else {
      table_.Done(key);
    }
  }
  // Reads and handles what the socket holds, waiting at most `wait`.
  bool Pump(std::chrono::milliseconds wait);
  // Until the compositor has answered everything asked so far.
  bool Roundtrip();

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  ext_foreign_toplevel_list_v1* extList_ = nullptr;
  zwlr_foreign_toplevel_manager_v1* wlrManager_ = nullptr;
  wl_seat* seat_ = nullptr;
  std::unordered_set<void*> handles_;
  // The program's own windows, which an Activate rule brings forward.
  std::unordered_set<zwlr_foreign_toplevel_handle_v1*> own_;
  Toplevels table_;
  std::string desktop_;
  bool adopting_ = false;
  bool finished_ = false;
  // A send or read failed: the library does not always mark that an error.
  bool lost_ = false;
};

WaylandToplevels::~WaylandToplevels() {
  // Each handle is a wl_proxy underneath, so one call fits both protocols. It frees the client
  // side only and sends no request. Proxies must go before the display they belong to.
  for (void* handle : handles_) wl_proxy_destroy(static_cast<wl_proxy*>(handle));
  if (extList_) {
    ext_foreign_toplevel_list_v1_stop(extList_);
    ext_foreign_toplevel_list_v1_destroy(extList_);
  }
  if (wlrManager_) {
    zwlr_foreign_toplevel_manager_v1_stop(wlrManager_);
    zwlr_foreign_toplevel_manager_v1_destroy(wlrManager_);
  }
  if (seat_) wl_seat_destroy(seat_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

// Runs inside Pump. The bind requests are only buffered here and go out with a later flush, so
// Setup needs a second Roundtrip to see what they bring.
void WaylandToplevels::OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                                const char* interface, std::uint32_t version) {
  auto* self = static_cast<WaylandToplevels*>(data);
  if (std::strcmp(interface, ext_foreign_toplevel_list_v1_interface.name) == 0 &&
      !self->extList_) {
    self->extList_ = static_cast<ext_foreign_toplevel_list_v1*>(
        wl_registry_bind(registry, name, &ext_foreign_toplevel_list_v1_interface, 1));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_) {
    self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0 &&
             !self->wlrManager_) {
    self->wlrManager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface,
                         std::min(version, kWlrVersion)));
  }
}

void WaylandToplevels::NewHandle(void* handle) {
  handles_.insert(handle);
  table_.Appeared(Key(handle));
}

void WaylandToplevels::OnWlrToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                                     zwlr_foreign_toplevel_handle_v1* handle) {
  auto* self = static_cast<WaylandToplevels*>(data);
  // Added before this callback returns, since the title, app id and done events follow and
  // libwayland discards events of a proxy without a listener.
  zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kWlrHandle, self);
  self->NewHandle(handle);
}

void WaylandToplevels::OnWlrFinished(void* data, zwlr_foreign_toplevel_manager_v1*) {
  static_cast<WaylandToplevels*>(data)->finished_ = true;
}

void WaylandToplevels::OnWlrClosed(void* data, zwlr_foreign_toplevel_handle_v1* h) {
  auto* self = static_cast<WaylandToplevels*>(data);
  // Both sets must let go of the handle before it is destroyed: KeepAbove would otherwise activate
  // a freed proxy, and the destructor would free it twice.
  self->own_.erase(h);
  self->table_.Gone(Key(h));
  self->handles_.erase(h);
  zwlr_foreign_toplevel_handle_v1_destroy(h);
}

void WaylandToplevels::OnExtToplevel(void* data, ext_foreign_toplevel_list_v1*,
                                     ext_foreign_toplevel_handle_v1* handle) {
  auto* self = static_cast<WaylandToplevels*>(data);
  ext_foreign_toplevel_handle_v1_add_listener(handle, &kExtHandle, self);
  self->NewHandle(handle);
}

void WaylandToplevels::OnExtFinished(void* data, ext_foreign_toplevel_list_v1*) {
  static_cast<WaylandToplevels*>(data)->finished_ = true;
}

void WaylandToplevels::OnExtClosed(void* data, ext_foreign_toplevel_handle_v1* h) {
  auto* self = static_cast<WaylandToplevels*>(data);
  self->table_.Gone(Key(h));
  self->handles_.erase(h);
  ext_foreign_toplevel_handle_v1_destroy(h);
}

bool WaylandToplevels::Pump(std::chrono::milliseconds wait) {
  // libwayland refuses to prepare a read while events are still queued, so those are dispatched
  // first. Once it succeeds, every path below has to read or cancel.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) return false;
  }
  // A full socket buffer is sent with the next round. A compositor gone
  // fails the send (a request was still queued: a closed window's
  // destroy, say) and sets no error, so the caller has to end the watch.
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display_);
    return false;
  }
  pollfd fd{wl_display_get_fd(display_), POLLIN, 0};
  const int ready = poll(&fd, 1, static_cast<int>(wait.count()));
  // A hang-up also counts as ready and leaves it to the read to find the error. A timeout or an
  // interrupted poll is no failure: the read is cancelled and the call can still return true.
  if (ready > 0) {
    if (wl_display_read_events(display_) < 0) return false;
  } else {
    wl_display_cancel_read(display_);
  }
  // Reading only queues the events; their callbacks run here.
  return wl_display_dispatch_pending(display_) >= 0;
}

bool WaylandToplevels::Roundtrip() {
  bool done = false;
  static constexpr wl_callback_listener kDone{
      [](void* data, wl_callback* callback, std::uint32_t) {
        *static_cast<bool*>(data) = true;
        wl_callback_destroy(callback);
      }};
  // The compositor handles requests in order, so the answer to this sync comes after the events
  // that the earlier requests caused directly.
  wl_callback* callback = wl_display_sync(display_);
  wl_callback_add_listener(callback, &kDone, &done);
  const auto end = SourceClock::now() + kAnswerBudget;
  while (!done) {
    // Cut to whole milliseconds: with 0.6 ms left the count is 0 and the wait ends.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - SourceClock::now());
    if (left.count() <= 0 || !Pump(left)) break;
  }
  // The callback points at the local `done`; left alive, a late answer would write there after
  // this function has returned.
  if (!done) wl_callback_destroy(callback);
  return done;
}

// Takes two rounds: the first learns which lists exist and binds them, the second collects the
// windows already open. `why` is set only on failure. Reports queued meanwhile, such as the Close
// of an adopted window, wait for the first Dispatch.
bool WaylandToplevels::Setup(std::string& why) {
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistry, this);
  if (!Roundtrip()) {
    why = "the Wayland compositor does not answer";
    return false;
  }
  if (extList_) {
    // The standard list is enough; the other would report each window twice.
    if (wlrManager_) {
      zwlr_foreign_toplevel_manager_v1_stop(wlrManager_);
      zwlr_foreign_toplevel_manager_v1_destroy(wlrManager_);
      wlrManager_ = nullptr;
    }
    // The listener has to be in place before the next Roundtrip, or the first windows would be
    // lost.
    ext_foreign_toplevel_list_v1_add_listener(extList_, &kExtList, this);
  } else if (wlrManager_) {
    zwlr_foreign_toplevel_manager_v1_add_listener(wlrManager_, &kWlrManager, this);
  } else {
    why = "the Wayland compositor (" + desktop_ + ") lists no windows to applications";
    return false;
  }
  // The windows of the first answer existed before the watch.
  adopting_ = true;
  // A window opened during this round and completed within it is adopted too, and gets no Start.
  const bool answered = Roundtrip();
  adopting_ = false;
  if (!answered) {
    why = "the Wayland compositor does not answer";
    return false;
  }
  return true;
}

// A wlroots compositor lets a client activate a window, no more: the
// program's window comes forward, but nothing keeps it above the others.
bool WaylandToplevels::KeepAbove(bool above) {
  // With the ext list in use there is no manager left, so the answer is false. True means the
  // request was made, not that the compositor followed it.
  if (!above || !wlrManager_ || !seat_ || own_.empty() || Broken()) return false;
  for (zwlr_foreign_toplevel_handle_v1* h : own_) zwlr_foreign_toplevel_handle_v1_activate(h, seat_);
  // No Pump follows here; unflushed, the request would wait for the next Dispatch.
  wl_display_flush(display_);
  return true;
}

void WaylandToplevels::Dispatch() {
  if (!Broken() && !Pump(std::chrono::milliseconds(0))) lost_ = true;
  if (!Broken()) table_.CheckDeadlines();
  table_.Flush();
}

}  // namespace

WaylandPeer WaylandCompositor() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return {};
  ucred peer{};
  socklen_t size = sizeof peer;
  WaylandPeer compositor;
  if (getsockopt(wl_display_get_fd(display), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
      peer.pid > 0) {
    compositor.pid = peer.pid;
    compositor.uid = peer.uid;
    std::ifstream comm("/proc/" + std::to_string(peer.pid) + "/comm");
    std::getline(comm, compositor.name);
  }
  wl_display_disconnect(display);
  return compositor;
}

std::unique_ptr<WindowSource> StartWaylandToplevels(Toplevels::Deliver deliver,
                                                    const std::string& desktop, std::string& why) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    why = "no Wayland compositor answers";
    return nullptr;
  }
  // The source owns the display from here on, so a failed Setup disconnects it through the
  // destructor.
  auto source = std::make_unique<WaylandToplevels>(display, std::move(deliver), desktop);
  if (!source->Setup(why)) return nullptr;
  return source;
}

}  // namespace hr::hook
