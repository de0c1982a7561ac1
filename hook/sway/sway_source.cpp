// Sway's IPC: each message is "i3-ipc", the payload's length and type (32
// bits each, in the machine's order), then the payload, JSON. A window is
// named by its container id for its life. Its "new" event comes before
// Sway has decided whether it floats and before its title, which follow
// in events of their own; Sway handles a request only once it has mapped
// the window whole, so a window is decided when the answer to a request
// sent behind its "new" comes (or at its close, when that comes first),
// from what its events said.
#include "hook/sway/sway_source.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace hr::hook {

namespace {

using Json = nlohmann::json;

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::size_t kHeader = sizeof kMagic + 8;
constexpr std::uint32_t kRunCommand = 0;
constexpr std::uint32_t kSubscribe = 2;
constexpr std::uint32_t kGetTree = 4;
constexpr std::uint32_t kGetVersion = 7;
constexpr std::uint32_t kWindowEvent = 0x80000003;
// A tree of thousands of windows stays far below this; more is no Sway.
constexpr std::uint32_t kMaxMessage = 64u << 20;
// One dispatch reads no more, so a flood cannot hold the main program's
// loop; the rest keeps the socket readable.
constexpr std::size_t kReadPerPass = 1u << 20;
constexpr auto kAnswerBudget = std::chrono::milliseconds(250);
constexpr auto kSendRetry = std::chrono::milliseconds(10);

std::string Text(const Json& node, const char* key) {
  const auto it = node.find(key);
  return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool Flag(const Json& node, const char* key) {
  const auto it = node.find(key);
  return it != node.end() && it->is_boolean() && it->get<bool>();
}

std::int64_t Number(const Json& node, const char* key) {
  const auto it = node.find(key);
  return it != node.end() && it->is_number_integer() ? it->get<std::int64_t>() : -1;
}

// The windows of a tree: its nodes that a client shows.
void CollectViews(const Json& node, std::vector<const Json*>& views, int depth = 0) {
  if (!node.is_object() || depth > 64) return;
  if (node.contains("shell")) views.push_back(&node);
  for (const char* children : {"nodes", "floating_nodes"}) {
    const auto it = node.find(children);
    if (it == node.end() || !it->is_array()) continue;
    for (const Json& child : *it) CollectViews(child, views, depth + 1);
  }
}

using PerProcess = std::unordered_map<std::int64_t, int>;

PerProcess CountPerProcess(const std::vector<const Json*>& views) {
  PerProcess count;
  for (const Json* view : views) {
    if (const std::int64_t pid = Number(*view, "pid"); pid > 0) ++count[pid];
  }
  return count;
}

// `view` is a window as the tree or its latest event shows it.
bool Dialog(const Json& view, const PerProcess& perProcess) {
  if (Text(view, "shell") == "xwayland") {
    // XWayland windows say why: an owner, or a type other than normal.
    const auto props = view.find("window_properties");
    if (props == view.end() || !props->is_object()) return false;
    const auto owner = props->find("transient_for");
    if (owner != props->end() && owner->is_number()) return true;
    const std::string type = Text(*props, "window_type");
    return !type.empty() && type != "normal";
  }
  // Of a native window Sway tells no parent, but it floats every window
  // that has one, and a parent is a window of the same program: one that
  // floats while another of its program is open is taken for its dialog.
  if (Text(view, "type") != "floating_con") return false;
  const auto it = perProcess.find(Number(view, "pid"));
  return it != perProcess.end() && it->second > 1;
}

class SwayWindows final : public WindowSource {
 public:
  SwayWindows(int fd, Toplevels::Deliver deliver) : fd_(fd), table_(std::move(deliver)) {}
  ~SwayWindows() override { close(fd_); }
  SwayWindows(const SwayWindows&) = delete;
  SwayWindows& operator=(const SwayWindows&) = delete;

  bool Setup(std::string& why);

  int Fd() const override { return fd_; }
  void Dispatch() override;
  bool Broken() const override { return lost_; }
  std::optional<SourceClock::time_point> NextDeadline() const override;
  std::string Seen() const override {
    return lost_ ? "none: the connection to the compositor was lost" : "all applications (Sway)";
  }
  bool KeepAbove(bool above) override;

 private:
  void Send(std::uint32_t type, std::string_view payload);
  void SendQueued();
  // What the socket holds, up to kReadPerPass; false once the connection
  // has ended.
  bool Read();
  void HandleMessages();
  void OnWindow(const Json& event);
  void OnTree(const Json& tree);
  // Every window announced so far is mapped whole.
  void DecidePending();
  void Decide(std::int64_t id, const Json& view, bool adopt);
  void Opened(std::int64_t id, std::int64_t pid);
  void Closed(std::int64_t id);

  int fd_;
  Toplevels table_;
  std::string in_, out_;
  // The windows open now, their processes, and how many each has open.
  std::unordered_map<std::int64_t, std::int64_t> open_;
  PerProcess perProcess_;
  // Announced and not yet decided: each as its latest event shows it.
  std::unordered_map<std::int64_t, Json> pending_;
  bool asked_ = false;    // a request is on its way behind them
  bool started_ = false;  // the first tree came
  // The program's own windows, which an Activate rule brings forward.
  std::unordered_set<std::int64_t> own_;
  bool lost_ = false;
};

void SwayWindows::Send(std::uint32_t type, std::string_view payload) {
  const auto length = static_cast<std::uint32_t>(payload.size());
  char header[kHeader];
  std::memcpy(header, kMagic, sizeof kMagic);
  std::memcpy(header + sizeof kMagic, &length, 4);
  std::memcpy(header + sizeof kMagic + 4, &type, 4);
  out_.append(header, kHeader);
  out_.append(payload);
  SendQueued();
}

void SwayWindows::SendQueued() {
  while (!out_.empty() && !lost_) {
    const ssize_t n = send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL);
    if (n > 0) {
      out_.erase(0, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;  // the rest at the next dispatch
    } else {
      lost_ = true;
    }
  }
}

bool SwayWindows::Read() {
  char chunk[16384];
  for (std::size_t taken = 0; taken < kReadPerPass;) {
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n > 0) {
      in_.append(chunk, static_cast<std::size_t>(n));
      taken += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }
  return true;
}

void SwayWindows::HandleMessages() {
  std::size_t at = 0;
  while (!lost_ && in_.size() - at >= kHeader) {
    std::uint32_t length, type;
    std::memcpy(&length, in_.data() + at + sizeof kMagic, 4);
    std::memcpy(&type, in_.data() + at + sizeof kMagic + 4, 4);
    if (std::memcmp(in_.data() + at, kMagic, sizeof kMagic) != 0 || length > kMaxMessage) {
      lost_ = true;  // not Sway speaking
      break;
    }
    if (in_.size() - at - kHeader < length) break;
    const char* payload = in_.data() + at + kHeader;
    const Json message = Json::parse(payload, payload + length, nullptr, false);
    at += kHeader + length;
    if (message.is_discarded()) continue;
    if (type == kWindowEvent) {
      OnWindow(message);
    } else if (type == kGetTree) {
      OnTree(message);
    } else if (type == kGetVersion) {
      DecidePending();
    } else if (type == kSubscribe && !Flag(message, "success")) {
      lost_ = true;
    }
  }
  in_.erase(0, at);
}

void SwayWindows::OnWindow(const Json& event) {
  const auto container = event.find("container");
  if (container == event.end() || !container->is_object()) return;
  const std::int64_t id = Number(*container, "id");
  if (id < 0) return;
  const std::string change = Text(event, "change");
  const auto pending = pending_.find(id);
  if (change == "new" && open_.size() < Toplevels::kMaxWindows) {
    Opened(id, Number(*container, "pid"));
    pending_[id] = *container;
    table_.Appeared(id);
    // Before the first tree its answer decides them.
    if (started_ && !asked_) {
      asked_ = true;
      Send(kGetVersion, "");
    }
  } else if (change == "title") {
    table_.SetTitle(id, Text(*container, "name"));
    if (pending != pending_.end()) pending->second = *container;
  } else if (change == "floating" && pending != pending_.end()) {
    pending->second = *container;
  } else if (change == "close") {
    // Its events all came before its close.
    if (pending != pending_.end()) {
      Decide(id, pending->second, false);
      pending_.erase(pending);
    }
    table_.Gone(id);
    Closed(id);
    own_.erase(id);
  }
}

void SwayWindows::Opened(std::int64_t id, std::int64_t pid) {
  if (!open_.emplace(id, pid).second) return;
  if (pid > 0) ++perProcess_[pid];
}

void SwayWindows::Closed(std::int64_t id) {
  const auto it = open_.find(id);
  if (it == open_.end()) return;
  if (const auto count = perProcess_.find(it->second);
      count != perProcess_.end() && --count->second == 0) {
    perProcess_.erase(count);
  }
  open_.erase(it);
}

void SwayWindows::Decide(std::int64_t id, const Json& view, bool adopt) {
  table_.SetTitle(id, Text(view, "name"));
  std::string appId = Text(view, "app_id");
  if (const auto props = view.find("window_properties");
      appId.empty() && props != view.end() && props->is_object()) {
    appId = Text(*props, "class");
  }
  table_.SetAppId(id, appId);
  if (IsOwnAppId(appId)) own_.insert(id);
  table_.SetParent(id, Dialog(view, perProcess_));
  if (adopt) {
    table_.Adopt(id);
  } else {
    table_.Done(id);
  }
}

void SwayWindows::DecidePending() {
  for (const auto& [id, view] : pending_) Decide(id, view, false);
  pending_.clear();
  asked_ = false;
}

// The windows of the first tree that no event announced existed before
// the watch.
void SwayWindows::OnTree(const Json& tree) {
  if (started_) return;
  started_ = true;
  std::vector<const Json*> views;
  CollectViews(tree, views);
  for (const Json* view : views) {
    const std::int64_t id = Number(*view, "id");
    if (id < 0 || pending_.contains(id) || open_.size() >= Toplevels::kMaxWindows) continue;
    Opened(id, Number(*view, "pid"));
  }
  for (const Json* view : views) {
    const std::int64_t id = Number(*view, "id");
    if (id < 0 || pending_.contains(id) || !open_.contains(id)) continue;
    table_.Appeared(id);
    Decide(id, *view, true);
  }
  DecidePending();
}

bool SwayWindows::Setup(std::string& why) {
  Send(kSubscribe, R"(["window"])");
  Send(kGetTree, "");
  const auto end = SourceClock::now() + kAnswerBudget;
  while (!started_ && !lost_) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - SourceClock::now()).count();
    pollfd fd{fd_, static_cast<short>(POLLIN | (out_.empty() ? 0 : POLLOUT)), 0};
    if (left <= 0 || poll(&fd, 1, static_cast<int>(left)) <= 0) break;
    SendQueued();
    if (!lost_ && !Read()) lost_ = true;
    HandleMessages();
  }
  if (!started_) {
    why = "Sway's IPC does not answer";
    return false;
  }
  return true;
}

void SwayWindows::Dispatch() {
  SendQueued();
  // What came before the end still counts.
  if (!lost_ && !Read()) lost_ = true;
  HandleMessages();
  if (!lost_) table_.CheckDeadlines();
  table_.Flush();
}

std::optional<SourceClock::time_point> SwayWindows::NextDeadline() const {
  std::optional<SourceClock::time_point> next = table_.NextDeadline();
  // The socket was full: only the loop coming back sends the rest.
  if (!out_.empty()) {
    const auto retry = SourceClock::now() + kSendRetry;
    if (!next || retry < *next) next = retry;
  }
  return next;
}

// Sway focuses a window on request, no more: it comes forward, but nothing
// keeps it above the others.
bool SwayWindows::KeepAbove(bool above) {
  if (!above || own_.empty() || lost_) return false;
  std::string command;
  for (const std::int64_t id : own_) command += "[con_id=" + std::to_string(id) + "] focus;";
  Send(kRunCommand, command);
  return !lost_;
}

}  // namespace

std::string SwaySocket(pid_t pid, uid_t uid) {
  if (const char* set = std::getenv("SWAYSOCK"); set && *set) return set;
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/sway-ipc." + std::to_string(uid) + "." +
         std::to_string(pid) + ".sock";
}

std::unique_ptr<WindowSource> StartSwayWindows(Toplevels::Deliver deliver,
                                               const std::string& socket, std::string& why) {
  why = "Sway's IPC does not answer";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket.size() >= sizeof address.sun_path) return nullptr;
  std::memcpy(address.sun_path, socket.c_str(), socket.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return nullptr;
  }
  auto source = std::make_unique<SwayWindows>(fd, std::move(deliver));
  if (!source->Setup(why)) return nullptr;
  return source;
}

bool IsSwayDialog(std::string_view tree, std::int64_t id) {
  const Json parsed = Json::parse(tree.begin(), tree.end(), nullptr, false);
  std::vector<const Json*> views;
  CollectViews(parsed, views);
  const PerProcess perProcess = CountPerProcess(views);
  for (const Json* view : views) {
    if (Number(*view, "id") == id) return Dialog(*view, perProcess);
  }
  return false;
}

}  // namespace hr::hook
