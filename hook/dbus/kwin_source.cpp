// KWin runs scripts only from files, so the script is written with this
// connection's unique name in it to a private file in the runtime
// directory, loaded (org.kde.kwin.Scripting.loadScript) and started. It calls
// the methods of kPath on this connection; a call counts only when it
// comes from the unique name that owns org.kde.KWin now, since any client
// on the bus could call them. Plasma 5 names the workspace's signals
// clientAdded and clientRemoved, Plasma 6 windowAdded and windowRemoved;
// the script takes whichever there is.
#include "hook/dbus/kwin_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "hook/dbus/bus_source.h"

namespace hr::hook {

namespace {

constexpr const char* kKWinName = "org.kde.KWin";
constexpr const char* kPath = "/org/chronotallyware/Windows";
constexpr const char* kInterface = "org.chronotallyware.Windows";
constexpr const char* kPluginName = "chronotallyware-window-watch";
constexpr std::size_t kMaxIds = 2 * Toplevels::kMaxWindows;

constexpr std::string_view kScript = R"JS(// Chronotallyware's window watch: reports windows to the program over D-Bus.
const service = "@SERVICE@";
const path = "/org/chronotallyware/Windows";
const iface = "org.chronotallyware.Windows";

function report(method, ...args) {
    callDBus(service, path, iface, method, ...args);
}
function idOf(w) { return String(w.internalId); }
function appIdOf(w) { return String(w.desktopFileName || w.resourceClass || ""); }
// A dialog of another window, or no ordinary application window at all.
function dialogOf(w) { return !!w.transient || !w.normalWindow; }
function watch(w) {
    w.captionChanged.connect(function () { report("TitleChanged", idOf(w), String(w.caption)); });
}

const added = workspace.windowAdded || workspace.clientAdded;
const removed = workspace.windowRemoved || workspace.clientRemoved;
const existing = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (let i = 0; i < existing.length; ++i) {
    const w = existing[i];
    watch(w);
    report("WindowExists", idOf(w), String(w.caption), appIdOf(w), dialogOf(w));
}
added.connect(function (w) {
    watch(w);
    report("WindowOpened", idOf(w), String(w.caption), appIdOf(w), dialogOf(w));
});
removed.connect(function (w) { report("WindowClosed", idOf(w)); });
report("Started");
)JS";

// Run once per Activate rule and its release: the program's own windows,
// and no others, above the rest (or not any more).
constexpr std::string_view kKeepAboveScript = R"JS(// Chronotallyware: keeps its own window above the others, or lets it go.
const above = @ABOVE@;
const own = ["chronotallyware", "hrmain", "org.chronotallyware.Chronotallyware"];
const list = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (let i = 0; i < list.length; ++i) {
    const w = list[i];
    if (own.indexOf(String(w.desktopFileName || w.resourceClass || "")) < 0) continue;
    w.keepAbove = above;
    if (above) {
        if ("activeWindow" in workspace) workspace.activeWindow = w;
        else workspace.activeClient = w;
    }
}
)JS";
constexpr const char* kKeepAboveName = "chronotallyware-keep-above";

class KWinWindows final : public BusWindows {
 public:
  KWinWindows(sd_bus* bus, Toplevels::Deliver deliver)
      : BusWindows(bus, std::move(deliver), kKWinName) {}
  ~KWinWindows() override;

  bool Setup(std::string& why);
  std::string Seen() const override;
  bool KeepAbove(bool above) override;

 private:
  static int OnCall(sd_bus_message* m, void* data, sd_bus_error* error);
  static int OnLoaded(sd_bus_message* m, void* data, sd_bus_error*);
  void OnOwner() override;
  void Unload(const char* name);
  // Loads the script file under `name` and starts it, in two calls that
  // are not waited for; `slot` holds the first.
  void LoadAndStart(const std::string& file, const char* name, sd_bus_slot** slot);
  std::uint64_t Key(const char* id);
  void TakeWindow(sd_bus_message* m, bool adopt);

  sd_bus_slot* object_ = nullptr;
  sd_bus_slot* pending_ = nullptr;
  sd_bus_slot* abovePending_ = nullptr;
  std::string scriptFile_;
  std::string aboveFiles_[2];  // let go, keep above
  std::string aboveName_;      // the last run's
  unsigned aboveRuns_ = 0;
  std::unordered_map<std::string, std::uint64_t> keys_;
  std::uint64_t nextKey_ = 1;
  bool started_ = false;  // the script called back
};

// A file only this user can read, in the runtime directory.
std::string WriteScript(const std::string& text) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string path = std::string(runtime && *runtime ? runtime : "/tmp") +
                     "/chronotallyware-kwin-XXXXXX.js";
  const int fd = mkstemps(path.data(), 3);
  if (fd < 0) return {};
  bool written = true;
  for (std::string_view left = text; written && !left.empty();) {
    const ssize_t n = write(fd, left.data(), left.size());
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) left.remove_prefix(static_cast<std::size_t>(n));
  }
  if (close(fd) != 0 || !written) {
    unlink(path.c_str());
    return {};
  }
  return path;
}

KWinWindows::~KWinWindows() {
  Unload(kPluginName);
  if (!aboveName_.empty()) Unload(aboveName_.c_str());
  sd_bus_slot_unref(pending_);
  sd_bus_slot_unref(abovePending_);
  sd_bus_slot_unref(object_);
  for (const std::string& file : {scriptFile_, aboveFiles_[0], aboveFiles_[1]}) {
    if (!file.empty()) unlink(file.c_str());
  }
}

bool KWinWindows::Setup(std::string& why) {
  const char* unique = nullptr;
  if (sd_bus_get_unique_name(bus_, &unique) < 0 || !unique) {
    why = "the session bus gives no name";
    return false;
  }
  scriptFile_ = WriteScript(KWinScript(unique));
  for (int above = 0; above < 2; ++above) {
    aboveFiles_[above] = WriteScript(KWinKeepAboveScript(above != 0));
  }
  if (scriptFile_.empty() || aboveFiles_[0].empty() || aboveFiles_[1].empty()) {
    why = "the KWin script cannot be written";
    return false;
  }
  if (sd_bus_add_object(bus_, &object_, kPath, &OnCall, this) < 0 || !FollowOwner()) {
    why = "the session bus refuses the watch";
    return false;
  }
  return true;
}

std::string KWinWindows::Seen() const {
  if (Broken()) return "none: the session bus connection was lost";
  if (owner_.empty()) return "none: KWin is not running";
  if (!started_) return "none: KWin has not run the Chronotallyware script";
  return "all applications (KDE Plasma)";
}

bool KWinWindows::KeepAbove(bool above) {
  if (owner_.empty() || !started_) return false;
  // The last one is done by now. KWin lets a script's name go only later,
  // so each run has a name of its own.
  if (!aboveName_.empty()) Unload(aboveName_.c_str());
  aboveName_ = std::string(kKeepAboveName) + "-" + std::to_string(++aboveRuns_);
  LoadAndStart(aboveFiles_[above ? 1 : 0], aboveName_.c_str(), &abovePending_);
  return true;
}

void KWinWindows::LoadAndStart(const std::string& file, const char* name, sd_bus_slot** slot) {
  *slot = sd_bus_slot_unref(*slot);
  sd_bus_call_method_async(bus_, slot, owner_.c_str(), "/Scripting", "org.kde.kwin.Scripting",
                           "loadScript", &OnLoaded, this, "ss", file.c_str(), name);
  sd_bus_flush(bus_);
}

void KWinWindows::Unload(const char* name) {
  if (owner_.empty()) return;
  // Sent, not waited for: the watch is stopping, or the script is done.
  sd_bus_message* call = nullptr;
  if (sd_bus_message_new_method_call(bus_, &call, owner_.c_str(), "/Scripting",
                                     "org.kde.kwin.Scripting", "unloadScript") >= 0 &&
      sd_bus_message_append(call, "s", name) >= 0) {
    sd_bus_message_set_expect_reply(call, 0);
    sd_bus_send(bus_, call, nullptr);
    sd_bus_flush(bus_);
  }
  sd_bus_message_unref(call);
}

void KWinWindows::OnOwner() {
  started_ = false;
  keys_.clear();
  pending_ = sd_bus_slot_unref(pending_);
  abovePending_ = sd_bus_slot_unref(abovePending_);
  aboveName_.clear();
  if (owner_.empty()) return;
  // A script of that name left by a program that ended without stopping
  // it goes first; KWin takes the calls in order.
  Unload(kPluginName);
  LoadAndStart(scriptFile_, kPluginName, &pending_);
}

int KWinWindows::OnLoaded(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* self = static_cast<KWinWindows*>(data);
  std::int32_t id = -1;
  if (sd_bus_message_is_method_error(m, nullptr) || !self->FromOwner(m) ||
      sd_bus_message_read(m, "i", &id) < 0 || id < 0) {
    return 0;
  }
  // Runs the scripts loaded and not yet running: ours.
  sd_bus_call_method_async(self->bus_, nullptr, self->owner_.c_str(), "/Scripting",
                           "org.kde.kwin.Scripting", "start", nullptr, nullptr, "");
  return 0;
}

std::uint64_t KWinWindows::Key(const char* id) {
  auto it = keys_.find(id);
  if (it != keys_.end()) return it->second;
  if (keys_.size() >= kMaxIds) return 0;
  return keys_[id] = nextKey_++;
}

void KWinWindows::TakeWindow(sd_bus_message* m, bool adopt) {
  const char *id = nullptr, *title = nullptr, *appId = nullptr;
  int dialog = 0;
  if (sd_bus_message_read(m, "sssb", &id, &title, &appId, &dialog) < 0 || !id) return;
  const std::uint64_t key = Key(id);
  if (key == 0) return;
  table_.Appeared(key);
  table_.SetTitle(key, title ? title : "");
  table_.SetAppId(key, appId ? appId : "");
  table_.SetParent(key, dialog != 0);
  if (adopt) {
    table_.Adopt(key);
  } else {
    table_.Done(key);
  }
}

int KWinWindows::OnCall(sd_bus_message* m, void* data, sd_bus_error* error) {
  auto* self = static_cast<KWinWindows*>(data);
  if (!sd_bus_message_is_method_call(m, kInterface, nullptr)) {
    return 0;  // not ours: the bus answers that no such method exists
  }
  if (!self->FromOwner(m)) {
    return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, "only KWin reports windows");
  }
  if (sd_bus_message_is_method_call(m, kInterface, "Started")) {
    self->started_ = true;
  } else if (sd_bus_message_is_method_call(m, kInterface, "WindowExists")) {
    self->TakeWindow(m, true);
  } else if (sd_bus_message_is_method_call(m, kInterface, "WindowOpened")) {
    self->TakeWindow(m, false);
  } else if (sd_bus_message_is_method_call(m, kInterface, "TitleChanged")) {
    const char *id = nullptr, *title = nullptr;
    if (sd_bus_message_read(m, "ss", &id, &title) >= 0 && id) {
      auto it = self->keys_.find(id);
      if (it != self->keys_.end()) self->table_.SetTitle(it->second, title ? title : "");
    }
  } else if (sd_bus_message_is_method_call(m, kInterface, "WindowClosed")) {
    const char* id = nullptr;
    if (sd_bus_message_read(m, "s", &id) >= 0 && id) {
      auto it = self->keys_.find(id);
      if (it != self->keys_.end()) {
        self->table_.Gone(it->second);
        self->keys_.erase(it);
      }
    }
  } else {
    return 0;
  }
  return sd_bus_reply_method_return(m, nullptr);
}

}  // namespace

std::string KWinScript(const std::string& service) {
  std::string text(kScript);
  const std::string mark = "@SERVICE@";
  // A unique bus name is ':' and digits and dots: nothing to escape.
  text.replace(text.find(mark), mark.size(), service);
  return text;
}

std::string KWinKeepAboveScript(bool above) {
  std::string text(kKeepAboveScript);
  const std::string mark = "@ABOVE@";
  text.replace(text.find(mark), mark.size(), above ? "true" : "false");
  return text;
}

std::unique_ptr<WindowSource> StartKWinWindows(Toplevels::Deliver deliver, std::string& why) {
  sd_bus* bus = OpenSessionBus();
  if (!bus) {
    why = "no session bus";
    return nullptr;
  }
  auto source = std::make_unique<KWinWindows>(bus, std::move(deliver));
  if (!source->Setup(why)) return nullptr;
  return source;
}

}  // namespace hr::hook
