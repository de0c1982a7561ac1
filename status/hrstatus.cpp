#include "status/hrstatus.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <cstring>
#include <optional>

#include "database/clock.h"
#include "database/time_text.h"
#include "platform/file_util.h"
#include "platform/gnu_options.h"
#include "platform/settings_lookup.h"
#include "platform/stored_text.h"
#include "platform/unique_fd.h"

namespace hr::status {

namespace {

enum LongOption { kDb = 256, kFormat, kTemplate, kFollow, kVersion };

constexpr struct option kLongOptions[] = {
    {"db", required_argument, nullptr, kDb},
    {"format", required_argument, nullptr, kFormat},
    {"template", required_argument, nullptr, kTemplate},
    {"follow", no_argument, nullptr, kFollow},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

constexpr const char* kUsage =
    "Usage: hrstatus [OPTION]...\n"
    "Prints the punch state of Chronotallyware in one line, for a panel.\n"
    "\n"
    "      --db=FILE          the database; default: the one named in HRLOG.INI\n"
    "      --format=FORM      text (\"Alpha 1:23\", or \"\xE2\x80\x94\" when punched out),\n"
    "                         json, or waybar ({\"text\",\"tooltip\",\"class\",\"alt\"},\n"
    "                         the class \"in\" or \"out\"); default: text\n"
    "      --template=TEXT    the line with {project}, {since}, {elapsed}, {today},\n"
    "                         {week}, {target} and {balance} filled in\n"
    "      --follow           a new line at each punch and once a minute while\n"
    "                         punched in, until interrupted\n"
    "  -h, --help             shows this help and ends\n"
    "      --version          shows the version and ends\n"
    "\n"
    "Times are hours and minutes (1:23); the week begins on the locale's first weekday.\n"
    "Exit status: 0 when the state was printed, 1 when the database cannot be\n"
    "read, 2 for a wrong command line.\n";

std::string HoursMinutes(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60));
  return text;
}


std::string Filled(std::string text, const PunchState& state, std::int32_t now) {
  const std::pair<const char*, std::string> fields[] = {
      {"{project}", state.punchedIn ? TextAsUtf8(state.project) : ""},
      {"{since}", state.punchedIn ? FormatTime(state.sessionStart, false, true, false) : ""},
      {"{elapsed}", state.punchedIn ? HoursMinutes(now - state.sessionStart) : ""},
      {"{today}", HoursMinutes(state.todaySeconds)},
      {"{week}", HoursMinutes(state.weekSeconds)},
      // As the tooltip's "Today 5:12 of 8:00 · week +1:35"; empty without targets.
      {"{target}", TargetFigure(state)},
      {"{balance}", BalanceFigure(state)},
  };
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [field, value] : fields) {
      if (text.compare(i, std::strlen(field), field) == 0) {
        out += value;
        i += std::strlen(field);
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

}  // namespace

std::string StatusLine(const PunchState& state, std::int32_t now, StatusFormat format,
                       const std::string& templateText) {
  if (!templateText.empty()) return Filled(templateText, state, now);
  const std::string text =
      state.punchedIn ? Filled("{project} {elapsed}", state, now) : std::string("\xE2\x80\x94");
  switch (format) {
    case StatusFormat::kText:
      return text;
    case StatusFormat::kJson: {
      nlohmann::ordered_json j;
      j["punched_in"] = state.punchedIn;
      j["project"] = state.punchedIn ? TextAsUtf8(state.project) : "";
      j["since"] = state.punchedIn ? nlohmann::ordered_json(state.sessionStart) : nullptr;
      j["elapsed"] = state.punchedIn ? now - std::int64_t{state.sessionStart} : 0;
      j["today"] = state.todaySeconds;
      j["week"] = state.weekSeconds;
      return j.dump();
    }
    case StatusFormat::kWaybar: {
      nlohmann::ordered_json j;
      j["text"] = text;
      j["tooltip"] = (state.punchedIn ? Filled("{project} since {since}", state, now)
                                      : std::string("Punched out")) +
                     Filled(" \xC2\xB7 today {today} \xC2\xB7 week {week}", state, now);
      j["class"] = state.punchedIn ? "in" : "out";
      j["alt"] = state.punchedIn ? "in" : "out";
      return j.dump();
    }
  }
  return text;
}

namespace {

struct Options {
  std::string db;
  StatusFormat format = StatusFormat::kText;
  std::string templateText;
  bool follow = false, help = false, version = false;
};

class OptionParser : public platform::GnuOptions {
 public:
  OptionParser(const std::vector<std::string>& args, std::ostream& err)
      : GnuOptions("hrstatus", args, kLongOptions, kDb, err) {}

  bool Parse(Options& o) {
    int c;
    while ((c = Next(":h")) != -1) {
      switch (c) {
        case kDb:
          o.db = optarg;
          break;
        case kFormat:
          if (!Choose(optarg, "--format", {"text", "json", "waybar"}, o.format,
                      {StatusFormat::kText, StatusFormat::kJson, StatusFormat::kWaybar})) {
            return false;
          }
          break;
        case kTemplate:
          o.templateText = optarg;
          break;
        case kFollow:
          o.follow = true;
          break;
        case 'h':
          o.help = true;
          break;
        case kVersion:
          o.version = true;
          break;
        case ':':
          return Refuse(MissingArgument());
        default:
          return Refuse(UnknownOption());
      }
    }
    const std::vector<std::string> extra = Operands();
    if (!extra.empty()) return Refuse("extra operand '" + extra.front() + "'");
    return true;
  }
};

// Prints the state; false after a one-line message.
bool PrintState(const Options& o, std::ostream& out, std::ostream& err,
                std::optional<std::string>& last) {
  PunchState state;
  const std::int32_t now = Now();
  if (!ReadPunchState(o.db, now, state)) {
    err << "hrstatus: " << o.db << ": cannot be read\n";
    return false;
  }
  // The targets cost a read of the week's records: only when shown.
  if (o.templateText.find("{target}") != std::string::npos ||
      o.templateText.find("{balance}") != std::string::npos) {
    ReadTargetState(SettingsFile(), o.db, state);
  }
  std::string line = StatusLine(state, now, o.format, o.templateText);
  if (last && *last == line) return true;
  out << line << '\n' << std::flush;
  last = std::move(line);
  return static_cast<bool>(out);
}

// Waits up to a minute for `watch` to see a change; drains what it saw.
void WaitForChange(int watch) {
  pollfd p{watch, POLLIN, 0};
  if (::poll(&p, 1, 60'000) <= 0) return;
  alignas(inotify_event) char buffer[4096];
  while (::read(watch, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

int RunHrstatus(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  OptionParser parser(args, err);
  if (!parser.Parse(o)) return 2;
  if (o.help) {
    out << kUsage;
    return out.flush() ? 0 : 1;
  }
  if (o.version) {
    out << "hrstatus (Chronotallyware) " HR_VERSION "\n";
    return out.flush() ? 0 : 1;
  }
  if (o.db.empty()) {
    platform::DatabaseLookup found;
    std::string text;
    if (!platform::LookUpDatabase(found, text)) {
      err << "hrstatus: no database: name one with --db or in HRLOG.INI\n";
      return 1;
    }
    o.db = found.databaseName;
  }
  std::optional<std::string> last;
  if (!o.follow) return PrintState(o, out, err, last) ? 0 : 1;
  UniqueFd watch(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
  if (!watch.Valid()) {
    err << "hrstatus: cannot watch " << o.db << '\n';
    return 1;
  }
  for (;;) {
    // Watched anew each time before reading: a rewrite renames a new file
    // over the old one, and a punch between the read and the watch is not
    // missed.
    const int file = inotify_add_watch(watch.Get(), o.db.c_str(),
                                       IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF);
    if (!PrintState(o, out, err, last)) return 1;
    WaitForChange(watch.Get());
    if (file >= 0) inotify_rm_watch(watch.Get(), file);
  }
}

}  // namespace hr::status
