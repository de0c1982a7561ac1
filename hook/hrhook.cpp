// The window watch behind the hook library's exports.
//
// One xcb connection selects SubstructureNotify on the root, so it sees
// every top-level window come and go beside any window manager, and keeps a
// table of the windows it may report with their latest titles: a window
// that is gone can no longer be asked for its title. The connection's
// socket and a timer (for the half-second rule of untitled windows) sit in
// one epoll descriptor, the only thing the main program has to watch.
#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hook/display_probe.h"
#include "hook/title_reads.h"
#include "hook/title_text.h"
#include "hook/window_sources.h"

#pragma GCC visibility push(default)
#include "hook/hrhook.h"
#pragma GCC visibility pop

namespace hr::hook {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kProbeBudget = std::chrono::milliseconds(250);
constexpr auto kUntitledGrace = std::chrono::milliseconds(500);
// Enough 32-bit units for 126 characters of four bytes.
constexpr std::uint32_t kTitleLongs = 128;
constexpr int kShellActivate = 3;
// How long one dispatch handles events at most before it lets the main
// program's loop run again, so a client retitling its windows without pause
// cannot hold that loop; the clock is read after every event, since some
// wait for the server and a delivery may take long. TitleReads keeps the
// events the server makes for us far fewer than a pass handles, however
// many windows storm.
constexpr auto kPassBudget = std::chrono::milliseconds(20);
constexpr auto kReplyPoll = std::chrono::milliseconds(1);

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Take(T* reply) {
  return Reply<T>(reply, &std::free);
}

// ICCCM WM_STATE values.
constexpr std::uint32_t kWmStateNormal = 1;
constexpr std::uint32_t kWmStateIconic = 3;

enum class Phase : std::uint8_t {
  kCreated,       // not mapped yet
  kAwaitManaged,  // mapped; the window manager has not shown it yet
  kAwaitTitle,    // shown with an empty title; the deadline is set
  kReported,      // its Start was delivered, so its Close will be
  kAdopted,       // existed when the watch started: its Close will be
};

struct TitleCookies {
  xcb_get_property_cookie_t net;
  xcb_get_property_cookie_t plain;
  // WM_STATE too, for a window its manager has not shown yet.
  std::optional<xcb_get_property_cookie_t> state;
};

struct Tracked {
  Phase phase = Phase::kCreated;
  std::string title;
  Clock::time_point deadline{};
  // A title asked for and not yet taken.
  std::optional<TitleCookies> asking;
};

struct Atoms {
  xcb_atom_t netWmName = XCB_ATOM_NONE;
  xcb_atom_t utf8String = XCB_ATOM_NONE;
  xcb_atom_t compoundText = XCB_ATOM_NONE;
  xcb_atom_t wmState = XCB_ATOM_NONE;
  xcb_atom_t windowType = XCB_ATOM_NONE;
  xcb_atom_t netWmPid = XCB_ATOM_NONE;
  std::array<xcb_atom_t, 3> hiddenTypes{};  // dock, desktop, splash
};

class Watch;

constexpr const char* kSeenOff = "none: application punching is off";

struct Library {
  void* instance = nullptr;
  bool initialised = false;
  HrHookTarget target{};
  int epollFd = -1;
  int timerFd = -1;
  // Shared so that a dispatch keeps its watch alive when the delivery it
  // runs stops or replaces the watch.
  std::shared_ptr<Watch> watch;
  // The source that runs instead of the X11 watch, and what is seen
  // (nothing yet: kSeenOff).
  std::shared_ptr<WindowSource> source;
  std::optional<std::string> seen;
  bool delivering = false;
};

// Built before anything in the library runs and never destroyed: at exit
// the C++ destructors run before the library's unload function, which
// still stops the watch with it.
template <typename T>
union Undestroyed {
  constexpr Undestroyed() : value() {}
  ~Undestroyed() {}
  T value;
};
constinit Undestroyed<Library> kept;
constinit Library& lib = kept.value;

bool IsCurrent(const Watch* w) { return lib.watch.get() == w; }

void ArmTimer(std::optional<Clock::time_point> when) {
  if (lib.timerFd < 0) return;
  itimerspec deadline{};
  if (when) {
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(when->time_since_epoch()).count();
    // steady_clock is CLOCK_MONOTONIC; 0 would disarm, so at least 1 ns.
    const long long at = std::max<long long>(ns, 1);
    deadline.it_value.tv_sec = static_cast<time_t>(at / 1'000'000'000);
    deadline.it_value.tv_nsec = static_cast<long>(at % 1'000'000'000);
  }
  timerfd_settime(lib.timerFd, TFD_TIMER_ABSTIME, &deadline, nullptr);
}

class Watch {
 public:
  // Null when there is no display, it does not answer, or the connection
  // fails; then nothing is left open.
  static std::shared_ptr<Watch> Start();

  ~Watch() { xcb_disconnect(conn_); }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  // Kept from the start: xcb answers -1 once the connection has failed.
  int Fd() const { return fd_; }
  bool Broken() const { return xcb_connection_has_error(conn_) != 0; }
  // Handles the queued events, for kPassBudget at most, then the titles asked
  // for meanwhile and the deadlines that have passed. Stops early when a
  // delivery stopped or replaced this watch. True when events may be left.
  bool Dispatch();
  std::optional<Clock::time_point> NextDeadline() const;

 private:
  explicit Watch(xcb_connection_t* conn) : conn_(conn), fd_(xcb_get_file_descriptor(conn)) {}
  bool Setup();
  void Adopt();
  void SelectUnshown(const std::vector<xcb_window_t>& unshown);
  xcb_window_t ClientBelow(xcb_window_t frame, int depth);

  void OnCreate(const xcb_create_notify_event_t& ev);
  void OnMapped(xcb_window_t w);
  void OnShown(xcb_window_t w);
  void OnProperty(const xcb_property_notify_event_t& ev);
  void OnDestroy(xcb_window_t w);
  void Ask(xcb_window_t w, Tracked& tracked);
  void AskWaiting();
  void CollectTitles();
  void Forget(std::unordered_map<xcb_window_t, Tracked>::iterator it);
  void ReportStart(xcb_window_t w);
  void CheckDeadlines();

  void Select(xcb_window_t w, bool properties = true);
  TitleCookies AskTitle(xcb_window_t w);
  // Waits for the replies.
  void TakeTitle(const TitleCookies& cookies, std::string& title);
  // Takes the replies only when they are all there already: nullopt when
  // not, else whether the window manager shows the window (when asked).
  std::optional<bool> Arrived(const TitleCookies& cookies, std::string& title);
  void ReadTitle(xcb_get_property_reply_t* net, xcb_get_property_reply_t* plain,
                 std::string& title);
  xcb_get_property_cookie_t AskWmState(xcb_window_t w);
  static bool Managed(xcb_get_property_reply_t* reply);
  // Transient for another window, a dock, desktop or splash screen, or one
  // of the main program's own windows.
  bool NeverReported(xcb_window_t w);
  // The process of the local client that made `w`, by the XRes extension
  // (the server's own knowledge) or else by the _NET_WM_PID it claims.
  std::optional<std::uint32_t> ProcessOf(xcb_window_t w);
  bool HasWindowManager();

  xcb_connection_t* conn_;
  int fd_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  Atoms atoms_;
  bool hasRes_ = false;
  std::unordered_map<xcb_window_t, Tracked> windows_;
  // Mapped while the install selected them: handled at the first dispatch,
  // not inside INSTALLFILTER.
  std::vector<xcb_window_t> mappedAtInstall_;
  TitleReads reads_;
  // The windows whose title is asked for, in the order asked.
  std::deque<xcb_window_t> asked_;
  // Shown untitled, by deadline; each waits as long, so the order holds.
  std::deque<std::pair<Clock::time_point, xcb_window_t>> untitled_;
  // When the event in hand was taken.
  Clock::time_point now_{};
};

void Deliver(int code, xcb_window_t w, const std::string& title) {
  SHELLFUNC(code, w, reinterpret_cast<intptr_t>(title.c_str()));
}

std::shared_ptr<Watch> Watch::Start() {
  const char* display = std::getenv("DISPLAY");
  if (!DisplayAnswers(display, kProbeBudget)) return nullptr;
  xcb_connection_t* conn = xcb_connect(display, nullptr);
  std::shared_ptr<Watch> watch(new Watch(conn));  // disconnects also on failure
  if (watch->Broken() || !watch->Setup()) return nullptr;
  return watch;
}

bool Watch::Setup() {
  const xcb_setup_t* setup = xcb_get_setup(conn_);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
  if (!screens.rem) return false;
  root_ = screens.data->root;

  static constexpr const char* names[] = {"_NET_WM_NAME",
                                          "UTF8_STRING",
                                          "COMPOUND_TEXT",
                                          "WM_STATE",
                                          "_NET_WM_WINDOW_TYPE",
                                          "_NET_WM_WINDOW_TYPE_DOCK",
                                          "_NET_WM_WINDOW_TYPE_DESKTOP",
                                          "_NET_WM_WINDOW_TYPE_SPLASH",
                                          "_NET_WM_PID"};
  std::array<xcb_intern_atom_cookie_t, std::size(names)> cookies;
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    cookies[i] =
        xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
  }
  std::array<xcb_atom_t, std::size(names)> got{};
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    auto reply = Take(xcb_intern_atom_reply(conn_, cookies[i], nullptr));
    if (!reply) return false;
    got[i] = reply->atom;
  }
  atoms_ = {got[0], got[1], got[2], got[3], got[4], got[8], {got[5], got[6], got[7]}};
  const xcb_query_extension_reply_t* res = xcb_get_extension_data(conn_, &xcb_res_id);
  hasRes_ = res && res->present;

  // An on-demand server (XWayland) may end when only watchers like this one
  // are left.
  const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(conn_, &xcb_xfixes_id);
  if (fixes && fixes->present) {
    auto version = Take(xcb_xfixes_query_version_reply(
        conn_, xcb_xfixes_query_version(conn_, XCB_XFIXES_MAJOR_VERSION, 0), nullptr));
    if (version && version->major_version >= 6) {
      xcb_xfixes_set_client_disconnect_mode(conn_, XCB_XFIXES_CLIENT_DISCONNECT_FLAGS_TERMINATE);
    }
  }

  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  if (auto* err = xcb_request_check(
          conn_, xcb_change_window_attributes_checked(conn_, root_, XCB_CW_EVENT_MASK, &mask))) {
    std::free(err);
    return false;
  }
  Adopt();
  // Nothing may wait in the output buffer: a selection sent only with our
  // next request would miss what happens until then.
  xcb_flush(conn_);
  return !Broken();
}

void Watch::Select(xcb_window_t w, bool properties) {
  const std::uint32_t mask =
      XCB_EVENT_MASK_STRUCTURE_NOTIFY | (properties ? XCB_EVENT_MASK_PROPERTY_CHANGE : 0);
  xcb_change_window_attributes(conn_, w, XCB_CW_EVENT_MASK, &mask);
}

TitleCookies Watch::AskTitle(xcb_window_t w) {
  return {
      xcb_get_property(conn_, 0, w, atoms_.netWmName, atoms_.utf8String, 0, kTitleLongs),
      xcb_get_property(conn_, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, kTitleLongs),
      std::nullopt};
}

void Watch::TakeTitle(const TitleCookies& cookies, std::string& title) {
  auto net = Take(xcb_get_property_reply(conn_, cookies.net, nullptr));
  auto plain = Take(xcb_get_property_reply(conn_, cookies.plain, nullptr));
  if (cookies.state) xcb_discard_reply(conn_, cookies.state->sequence);
  ReadTitle(net.get(), plain.get(), title);
}

// Replies come in the order asked: once the last is there, so are the
// others.
std::optional<bool> Watch::Arrived(const TitleCookies& cookies, std::string& title) {
  void* lastReply = nullptr;
  xcb_generic_error_t* error = nullptr;
  const xcb_get_property_cookie_t last = cookies.state ? *cookies.state : cookies.plain;
  if (!xcb_poll_for_reply(conn_, last.sequence, &lastReply, &error)) return std::nullopt;
  std::free(error);
  auto reply = Take(static_cast<xcb_get_property_reply_t*>(lastReply));
  auto net = Take(xcb_get_property_reply(conn_, cookies.net, nullptr));
  if (!cookies.state) {
    ReadTitle(net.get(), reply.get(), title);
    return false;
  }
  auto plain = Take(xcb_get_property_reply(conn_, cookies.plain, nullptr));
  ReadTitle(net.get(), plain.get(), title);
  return Managed(reply.get());
}

void Watch::ReadTitle(xcb_get_property_reply_t* net, xcb_get_property_reply_t* plain,
                      std::string& title) {
  auto bytes = [](xcb_get_property_reply_t* r) {
    return std::string_view(static_cast<const char*>(xcb_get_property_value(r)),
                            static_cast<std::size_t>(xcb_get_property_value_length(r)));
  };
  if (!net && !plain) return;  // the window is gone: keep what we had
  if (net && net->type == atoms_.utf8String && net->format == 8) {
    title = TitleFromUtf8(bytes(net));
  } else if (plain && plain->format == 8 && plain->type == atoms_.utf8String) {
    title = TitleFromUtf8(bytes(plain));
  } else if (plain && plain->format == 8 &&
             (plain->type == XCB_ATOM_STRING || plain->type == atoms_.compoundText)) {
    // Compound text without escapes is Latin-1; with them it is read as
    // Latin-1 too rather than lost.
    title = TitleFromLatin1(bytes(plain));
  } else {
    title.clear();
  }
}

xcb_get_property_cookie_t Watch::AskWmState(xcb_window_t w) {
  return xcb_get_property(conn_, 0, w, atoms_.wmState, atoms_.wmState, 0, 2);
}

bool Watch::Managed(xcb_get_property_reply_t* reply) {
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply) < 4) return false;
  std::uint32_t state;
  std::memcpy(&state, xcb_get_property_value(reply), sizeof state);
  return state == kWmStateNormal || state == kWmStateIconic;
}

bool Watch::NeverReported(xcb_window_t w) {
  auto transientCookie =
      xcb_get_property(conn_, 0, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1);
  auto typeCookie = xcb_get_property(conn_, 0, w, atoms_.windowType, XCB_ATOM_ATOM, 0, 32);
  auto transient = Take(xcb_get_property_reply(conn_, transientCookie, nullptr));
  auto type = Take(xcb_get_property_reply(conn_, typeCookie, nullptr));
  if (transient && transient->format == 32 && xcb_get_property_value_length(transient.get()) >= 4) {
    return true;
  }
  if (type && type->format == 32) {
    const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(type.get()));
    const int count = xcb_get_property_value_length(type.get()) / 4;
    for (int i = 0; i < count; ++i) {
      if (std::ranges::find(atoms_.hiddenTypes, types[i]) != atoms_.hiddenTypes.end()) return true;
    }
  }
  // The program's own windows (help, dialogs, the main window) never feed
  // its rules.
  return ProcessOf(w) == static_cast<std::uint32_t>(getpid());
}

std::optional<std::uint32_t> Watch::ProcessOf(xcb_window_t w) {
  if (hasRes_) {
    xcb_res_client_id_spec_t wanted{w, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    auto ids = Take(
        xcb_res_query_client_ids_reply(conn_, xcb_res_query_client_ids(conn_, 1, &wanted), nullptr));
    if (ids) {
      // Only the process id was asked for, so each value holds one.
      for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem;
           xcb_res_client_id_value_next(&it)) {
        if (xcb_res_client_id_value_value_length(it.data) >= 1) {
          return *xcb_res_client_id_value_value(it.data);
        }
      }
    }
  }
  auto pid = Take(xcb_get_property_reply(
      conn_, xcb_get_property(conn_, 0, w, atoms_.netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr));
  if (pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) >= 4) {
    std::uint32_t value;
    std::memcpy(&value, xcb_get_property_value(pid.get()), sizeof value);
    return value;
  }
  return std::nullopt;
}

bool Watch::HasWindowManager() {
  auto attrs = Take(
      xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, root_), nullptr));
  return attrs && (attrs->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
}

// A managed client inside a window manager's frame: the first window below
// `frame` that carries WM_STATE.
xcb_window_t Watch::ClientBelow(xcb_window_t frame, int depth) {
  auto tree = Take(xcb_query_tree_reply(conn_, xcb_query_tree(conn_, frame), nullptr));
  if (!tree) return XCB_WINDOW_NONE;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  const int count = xcb_query_tree_children_length(tree.get());
  std::vector<xcb_get_property_cookie_t> states;
  for (int i = 0; i < count; ++i) states.push_back(AskWmState(children[i]));
  xcb_window_t found = XCB_WINDOW_NONE;
  for (int i = 0; i < count; ++i) {
    auto state = Take(xcb_get_property_reply(conn_, states[static_cast<std::size_t>(i)], nullptr));
    if (!found && state && state->type == atoms_.wmState) found = children[i];
  }
  for (int i = 0; i < count && !found && depth > 1; ++i)
    found = ClientBelow(children[i], depth - 1);
  return found;
}

// The windows that exist already: shown ones are adopted without a Start so
// that a Close rule also works for an application started before us; ones
// not yet mapped wait for their first map like new ones.
void Watch::Adopt() {
  auto tree = Take(xcb_query_tree_reply(conn_, xcb_query_tree(conn_, root_), nullptr));
  if (!tree) return;
  std::vector<xcb_window_t> unshown;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  const auto count = static_cast<std::size_t>(xcb_query_tree_children_length(tree.get()));
  std::vector<xcb_get_window_attributes_cookie_t> attrCookies;
  std::vector<xcb_get_property_cookie_t> stateCookies;
  for (std::size_t i = 0; i < count; ++i) {
    attrCookies.push_back(xcb_get_window_attributes(conn_, children[i]));
    stateCookies.push_back(AskWmState(children[i]));
  }
  const bool wm = HasWindowManager();
  for (std::size_t i = 0; i < count; ++i) {
    auto attrs = Take(xcb_get_window_attributes_reply(conn_, attrCookies[i], nullptr));
    auto state = Take(xcb_get_property_reply(conn_, stateCookies[i], nullptr));
    if (!attrs || attrs->override_redirect || attrs->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
      continue;
    xcb_window_t client = children[i];
    bool shown;
    if (state && state->type == atoms_.wmState) {
      shown = Managed(state.get());
    } else if (wm) {
      client = ClientBelow(children[i], 2);
      if (!client) {
        // Not a frame: a window the manager has not taken on yet.
        if (attrs->map_state == XCB_MAP_STATE_UNMAPPED) unshown.push_back(children[i]);
        continue;
      }
      auto inner = Take(xcb_get_property_reply(conn_, AskWmState(client), nullptr));
      shown = Managed(inner.get());
    } else {
      shown = attrs->map_state != XCB_MAP_STATE_UNMAPPED;
    }
    if (!shown) {
      unshown.push_back(client);
      continue;
    }
    if (windows_.size() >= Toplevels::kMaxWindows) break;
    Select(client);
    if (NeverReported(client)) continue;
    Tracked tracked{Phase::kAdopted, {}, {}, std::nullopt};
    TakeTitle(AskTitle(client), tracked.title);
    windows_[client] = std::move(tracked);
  }
  SelectUnshown(unshown);
}

// The state read above came before these windows were selected: one mapped
// in between (by its window manager, inside a frame: nothing the root sees)
// sends us no MapNotify. Read the map state again behind the selection, in
// the same round trip that sends it; what changes later arrives as events.
void Watch::SelectUnshown(const std::vector<xcb_window_t>& unshown) {
  std::vector<xcb_get_window_attributes_cookie_t> cookies;
  for (xcb_window_t w : unshown) {
    Select(w, /*properties=*/false);
    cookies.push_back(xcb_get_window_attributes(conn_, w));
  }
  for (std::size_t i = 0; i < unshown.size(); ++i) {
    auto attrs = Take(xcb_get_window_attributes_reply(conn_, cookies[i], nullptr));
    if (!attrs || windows_.size() >= Toplevels::kMaxWindows) continue;  // gone already, or too many
    windows_.try_emplace(unshown[i]);
    if (attrs->map_state != XCB_MAP_STATE_UNMAPPED) mappedAtInstall_.push_back(unshown[i]);
  }
}

void Watch::OnCreate(const xcb_create_notify_event_t& ev) {
  if (ev.parent != root_ || ev.override_redirect) return;
  // A flood of windows keeps the memory bounded: the ones past this are
  // not tracked.
  if (windows_.size() >= Toplevels::kMaxWindows) return;
  if (!windows_.try_emplace(ev.window).second) return;  // adopted a moment ago
  // Its properties are heard from its first map on: a storm of titles
  // over windows never shown costs nothing.
  Select(ev.window, /*properties=*/false);
  // The map state closes the race with a map that came before the selection.
  auto attrs = Take(
      xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, ev.window), nullptr));
  if (!attrs || attrs->override_redirect || attrs->_class == XCB_WINDOW_CLASS_INPUT_ONLY) {
    windows_.erase(ev.window);
    return;
  }
  if (attrs->map_state != XCB_MAP_STATE_UNMAPPED) OnMapped(ev.window);
}

// Decided at the first map: transients, docks and the like are dropped;
// under a window manager the window counts as shown once it manages it.
void Watch::OnMapped(xcb_window_t w) {
  if (NeverReported(w)) {
    if (auto it = windows_.find(w); it != windows_.end()) Forget(it);
    return;
  }
  // Heard before its title and state are read: no change is missed.
  Select(w);
  const TitleCookies titleCookies = AskTitle(w);
  const xcb_get_property_cookie_t stateCookie = AskWmState(w);
  const bool wm = HasWindowManager();
  auto state = Take(xcb_get_property_reply(conn_, stateCookie, nullptr));
  auto it = windows_.find(w);
  if (it == windows_.end()) return;
  TakeTitle(titleCookies, it->second.title);
  if (wm && !Managed(state.get())) {
    it->second.phase = Phase::kAwaitManaged;
    return;
  }
  OnShown(w);
}

void Watch::OnShown(xcb_window_t w) {
  auto it = windows_.find(w);
  if (it == windows_.end()) return;
  if (!it->second.title.empty()) {
    ReportStart(w);
    return;
  }
  // Many clients name their window only after mapping it.
  it->second.phase = Phase::kAwaitTitle;
  it->second.deadline = Clock::now() + kUntitledGrace;
  untitled_.emplace_back(it->second.deadline, w);
}

void Watch::ReportStart(xcb_window_t w) {
  auto it = windows_.find(w);
  if (it == windows_.end()) return;
  if (lib.delivering) {
    // Dropped, and so never closed either: a window that a delivery's own
    // dialog opens must not feed the rules.
    Forget(it);
    return;
  }
  it->second.phase = Phase::kReported;
  const std::string title = it->second.title;
  Deliver(HRHOOK_CODE_CREATED, w, title);
}

void Watch::OnProperty(const xcb_property_notify_event_t& ev) {
  auto it = windows_.find(ev.window);
  if (it == windows_.end() || it->second.phase == Phase::kCreated) return;
  if (ev.atom == atoms_.netWmName || ev.atom == XCB_ATOM_WM_NAME) {
    switch (reads_.Changed(ev.window, now_)) {
      case TitleReads::Heard::kAsk:
        Ask(ev.window, it->second);
        break;
      case TitleReads::Heard::kQuiet:
        Select(ev.window, /*properties=*/false);
        xcb_flush(conn_);  // every moment it waits costs a flood of events
        break;
      case TitleReads::Heard::kLater:
      case TitleReads::Heard::kStale:
        break;
    }
  } else if (ev.atom == atoms_.wmState && it->second.phase == Phase::kAwaitManaged) {
    // Read with the title, without waiting.
    if (reads_.Want(ev.window) == TitleReads::Heard::kAsk) Ask(ev.window, it->second);
  }
}

void Watch::OnDestroy(xcb_window_t w) {
  // A child of the root reports its end twice (the root's selection and its
  // own); the entry goes at the first.
  auto it = windows_.find(w);
  if (it == windows_.end()) return;
  // A title asked for before the end was asked while the window was there.
  if (auto cookies = std::exchange(it->second.asking, std::nullopt)) {
    TakeTitle(*cookies, it->second.title);
  }
  const Phase phase = it->second.phase;
  const std::string title = std::move(it->second.title);
  Forget(it);
  if (phase == Phase::kReported || phase == Phase::kAdopted) {
      Deliver(HRHOOK_CODE_DESTROYED, w, title);
  }
}

void Watch::Ask(xcb_window_t w, Tracked& tracked) {
  tracked.asking = AskTitle(w);
  if (tracked.phase == Phase::kAwaitManaged) tracked.asking->state = AskWmState(w);
  asked_.push_back(w);
}

void Watch::AskWaiting() {
  while (const std::optional<xcb_window_t> w = reads_.NextToAsk()) {
    if (auto it = windows_.find(*w); it != windows_.end()) Ask(*w, it->second);
  }
}

// Never waits: a reply behind a long queue of events is taken in a later
// pass, once those events are handled, and its arrival wakes the loop.
// Replies come in the order asked, so none behind the first missing one is
// there yet: the socket is read at most once here.
void Watch::CollectTitles() {
  while (!asked_.empty() && IsCurrent(this)) {
    const xcb_window_t w = asked_.front();
    auto it = windows_.find(w);
    if (it == windows_.end() || !it->second.asking) {
      asked_.pop_front();  // forgotten, its reply discarded
      continue;
    }
    const std::optional<bool> shown = Arrived(*it->second.asking, it->second.title);
    if (!shown) break;
    asked_.pop_front();
    it->second.asking.reset();
    reads_.Answered(w);
    if (*shown && it->second.phase == Phase::kAwaitManaged) {
      OnShown(w);
    } else if (it->second.phase == Phase::kAwaitTitle && !it->second.title.empty()) {
      ReportStart(w);
    }
  }
  if (!IsCurrent(this)) return;
  AskWaiting();
  xcb_flush(conn_);
}

void Watch::Forget(std::unordered_map<xcb_window_t, Tracked>::iterator it) {
  if (it->second.asking) {
    xcb_discard_reply(conn_, it->second.asking->net.sequence);
    xcb_discard_reply(conn_, it->second.asking->plain.sequence);
    if (it->second.asking->state) xcb_discard_reply(conn_, it->second.asking->state->sequence);
  }
  reads_.Forget(it->first);
  windows_.erase(it);
}

void Watch::CheckDeadlines() {
  const auto now = Clock::now();
  while (const std::optional<xcb_window_t> w = reads_.QuietOver(now)) {
    auto it = windows_.find(*w);
    if (it == windows_.end()) continue;
    // Listened to again before the title is read: no change is missed.
    Select(*w);
    if (reads_.Want(*w) == TitleReads::Heard::kAsk) Ask(*w, it->second);
  }
  AskWaiting();
  while (!untitled_.empty() && untitled_.front().first <= now && IsCurrent(this)) {
    const auto [deadline, w] = untitled_.front();
    untitled_.pop_front();
    auto it = windows_.find(w);
    if (it != windows_.end() && it->second.phase == Phase::kAwaitTitle &&
        it->second.deadline == deadline) {
      ReportStart(w);
    }
  }
}

std::optional<Clock::time_point> Watch::NextDeadline() const {
  std::optional<Clock::time_point> next;
  auto consider = [&next](std::optional<Clock::time_point> when) {
    if (when && (!next || *when < *next)) next = when;
  };
  // A reply still to come may already sit read in memory, where it wakes
  // no one: look again soon.
  if (!asked_.empty()) next = Clock::now() + kReplyPoll;
  // A stale entry at the front only wakes the loop early.
  if (!untitled_.empty()) consider(untitled_.front().first);
  consider(reads_.NextQuietEnd());
  return next;
}

bool Watch::Dispatch() {
  for (xcb_window_t w : std::exchange(mappedAtInstall_, {})) {
    if (!IsCurrent(this)) return false;
    auto it = windows_.find(w);
    // Its MapNotify may have been handled first.
    if (it != windows_.end() && it->second.phase == Phase::kCreated) OnMapped(w);
  }
  // Replies waited for while handling one event pull later events off the
  // socket, which then no longer wakes the loop: a pass that stops at its
  // bound says so, and the caller wakes the loop again at once.
  bool more = false;
  now_ = Clock::now();
  const auto passEnd = now_ + kPassBudget;
  while (IsCurrent(this)) {
    now_ = Clock::now();
    if (now_ >= passEnd) {
      more = true;
      break;
    }
    auto ev = Take(xcb_poll_for_event(conn_));
    if (!ev) break;
    switch (ev->response_type & 0x7F) {
      case XCB_CREATE_NOTIFY:
        OnCreate(*reinterpret_cast<xcb_create_notify_event_t*>(ev.get()));
        break;
      case XCB_MAP_NOTIFY: {
        const auto& map = *reinterpret_cast<xcb_map_notify_event_t*>(ev.get());
        auto it = windows_.find(map.window);
        if (it == windows_.end()) break;
        if (map.override_redirect) {
          Forget(it);
        } else if (it->second.phase == Phase::kCreated) {
          OnMapped(map.window);
        }
        break;
      }
      case XCB_PROPERTY_NOTIFY:
        OnProperty(*reinterpret_cast<xcb_property_notify_event_t*>(ev.get()));
        break;
      case XCB_DESTROY_NOTIFY:
        OnDestroy(reinterpret_cast<xcb_destroy_notify_event_t*>(ev.get())->window);
        break;
      default:
        break;  // errors for windows gone meanwhile, reparenting, configuring
    }
  }
  if (IsCurrent(this) && !Broken()) CollectTitles();
  if (IsCurrent(this) && !Broken()) CheckDeadlines();
  if (IsCurrent(this)) xcb_flush(conn_);
  return more;
}

bool EnsureDescriptors() {
  if (lib.epollFd < 0) lib.epollFd = epoll_create1(EPOLL_CLOEXEC);
  if (lib.epollFd >= 0 && lib.timerFd < 0) {
    lib.timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = lib.timerFd;
    if (lib.timerFd >= 0 && epoll_ctl(lib.epollFd, EPOLL_CTL_ADD, lib.timerFd, &ev) != 0) {
      close(lib.timerFd);
      lib.timerFd = -1;
    }
  }
  return lib.epollFd >= 0 && lib.timerFd >= 0;
}

// The connection closes now, or when a dispatch that is running returns.
void StopWatch() {
  if (lib.source) {
    if (lib.epollFd >= 0) epoll_ctl(lib.epollFd, EPOLL_CTL_DEL, lib.source->Fd(), nullptr);
    lib.source.reset();
    ArmTimer(std::nullopt);
  }
  if (!lib.watch) return;
  if (lib.epollFd >= 0) epoll_ctl(lib.epollFd, EPOLL_CTL_DEL, lib.watch->Fd(), nullptr);
  lib.watch.reset();
  ArmTimer(std::nullopt);
}

// A source other than the X11 watch, in the same epoll set.
bool StartSource(std::unique_ptr<WindowSource> source) {
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = source->Fd();
  if (epoll_ctl(lib.epollFd, EPOLL_CTL_ADD, source->Fd(), &ev) != 0) return false;
  lib.source = std::move(source);
  ArmTimer(Clock::now());
  return true;
}

bool DeliverFromSource(int code, const std::string& title) {
  if (lib.delivering) return false;
  SHELLFUNC(code, 0, reinterpret_cast<intptr_t>(title.c_str()));
  return true;
}

// LIBMAIN runs as the library loads and WEP as it unloads, so no caller
// has to remember either.
[[gnu::constructor]] void OnLoad() { LIBMAIN(nullptr, 0, 0, ""); }
[[gnu::destructor]] void OnUnload() { WEP(0); }

}  // namespace

}  // namespace hr::hook

using namespace hr::hook;

extern "C" int WEP(int exitCode) { return _WEP(exitCode); }

// Leaves the library as it was loaded, before INITHOOKSDLL.
extern "C" int _WEP(int /*exitCode*/) {
  StopWatch();
  if (lib.timerFd >= 0) close(lib.timerFd);
  if (lib.epollFd >= 0) close(lib.epollFd);
  lib.timerFd = lib.epollFd = -1;
  lib.initialised = false;
  lib.target = {};
  lib.seen.reset();
  return 1;
}

extern "C" int LIBMAIN(void* instance, uint16_t /*dataSegment*/, uint16_t /*heapSize*/,
                       const char* /*commandLine*/) {
  lib.instance = instance;
  return 1;
}

extern "C" int INITHOOKSDLL(const HrHookTarget* target) {
  lib.target = target ? *target : HrHookTarget{};
  lib.initialised = true;
  EnsureDescriptors();
  return 0;
}

extern "C" int INSTALLFILTER(int flag) {
  if (!lib.initialised) return -1;
  const bool wasRunning = lib.watch != nullptr || lib.source != nullptr;
  StopWatch();
  lib.seen = kSeenOff;
  if (flag == 0) return wasRunning ? 1 : 0;
  lib.seen = "none: the watch cannot run";
  if (!EnsureDescriptors()) return 0;
  SourceChoice choice = ChooseWindowSource(&DeliverFromSource);
  lib.seen = choice.seen;
  if (choice.source) return StartSource(std::move(choice.source)) ? 1 : 0;
  if (!choice.x11) return 0;
  std::shared_ptr<Watch> watch = Watch::Start();
  if (!watch) {
    lib.seen = choice.withoutX11;
    return 0;
  }
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = watch->Fd();
  if (epoll_ctl(lib.epollFd, EPOLL_CTL_ADD, watch->Fd(), &ev) != 0) return 0;
  lib.watch = std::move(watch);
  // Events queued while adopting are already off the socket: wake the main
  // program's loop once so that they are handled.
  ArmTimer(Clock::now());
  return 1;
}

extern "C" intptr_t SHELLFUNC(int code, uint32_t /*window*/, intptr_t lParam) {
  if (code < 0 || code == kShellActivate || lib.delivering || !lib.target.deliver) return 0;
  const auto* text = reinterpret_cast<const char*>(lParam);
  // A zero-terminated text of any length: read no further than the longest
  // title can reach, then cut on a character boundary.
  const std::string title =
      TitleFromUtf8(text ? std::string_view(text, strnlen(text, HRHOOK_TITLE_BYTES)) : "");
  lib.delivering = true;
  lib.target.deliver(lib.target.context, code, title.c_str());
  lib.delivering = false;
  return 0;
}

extern "C" int HOOKDESCRIPTOR(void) { return lib.epollFd; }

extern "C" int HOOKDISPATCH(void) {
  if (lib.timerFd >= 0) {
    std::uint64_t expirations;
    [[maybe_unused]] const ssize_t n = read(lib.timerFd, &expirations, sizeof expirations);
  }
  if (lib.source) {
    std::shared_ptr<WindowSource> keep = lib.source;
    keep->Dispatch();
    if (lib.source == keep) {
      if (keep->Broken()) {
        lib.seen = keep->Seen();
        StopWatch();
      } else {
        ArmTimer(keep->NextDeadline());
      }
    }
    return lib.source ? 1 : 0;
  }
  if (!lib.watch) return 0;
  std::shared_ptr<Watch> keep = lib.watch;
  const bool more = keep->Dispatch();
  if (IsCurrent(keep.get())) {
    // After a connection error the socket stays readable: stop, or the
    // main program's loop would spin.
    if (keep->Broken()) {
      StopWatch();
      lib.seen = "none: the connection to the X display was lost";
    } else {
      ArmTimer(more ? std::optional(Clock::now()) : keep->NextDeadline());
    }
  }
  return lib.watch ? 1 : 0;
}

extern "C" int HOOKKEEPABOVE(int above) {
  return lib.source && lib.source->KeepAbove(above != 0) ? 1 : 0;
}

extern "C" const char* HOOKSEEN(void) {
  static thread_local std::string line;
  line = HR_SEEN_PREFIX + (lib.source ? lib.source->Seen() : lib.seen.value_or(kSeenOff));
  return line.c_str();
}
