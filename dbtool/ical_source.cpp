// KTimeTracker's iCalendar file: tasks are VTODOs nested through
// RELATED-TO, recorded time is VEVENTs tied to their task.
#include <libical/ical.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "dbtool/interval_table.h"
#include "dbtool/sources.h"
#include "platform/unique_fd.h"

namespace hr::dbtool {

namespace {

struct FreeComponent {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, FreeComponent>;
struct FreeParser {
  void operator()(icalparser* p) const { icalparser_free(p); }
};
using Parser = std::unique_ptr<icalparser, FreeParser>;

// The file handed to libical's line reader as fgets would hand it: up to
// `size - 1` bytes, ending after a '\n', from pieces of 64 KiB read from
// the descriptor (or the text given whole).
struct LineSource {
  int fd = -1;
  const char* data = nullptr;
  std::size_t at = 0, length = 0;
  std::vector<char> buffer;
  bool failed = false;

  bool Refill() {
    if (fd < 0 || failed) return false;
    if (buffer.empty()) buffer.resize(std::size_t{1} << 16);
    ssize_t got;
    do {
      got = ::read(fd, buffer.data(), buffer.size());
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
      failed = got < 0;
      return false;
    }
    data = buffer.data();
    at = 0;
    length = static_cast<std::size_t>(got);
    return true;
  }
};

char* NextChunk(char* out, std::size_t size, void* data) {
  auto* source = static_cast<LineSource*>(data);
  if (size < 2) return nullptr;
  std::size_t n = 0;
  while (n + 1 < size) {
    if (source->at == source->length && !source->Refill()) break;
    std::size_t take = std::min(size - 1 - n, source->length - source->at);
    const char* from = source->data + source->at;
    const void* newline = std::memchr(from, '\n', take);
    if (newline) take = static_cast<std::size_t>(static_cast<const char*>(newline) - from) + 1;
    std::memcpy(out + n, from, take);
    n += take;
    source->at += take;
    if (newline) break;
  }
  if (n == 0) return nullptr;
  out[n] = '\0';
  return out;
}

struct FreeLine {
  void operator()(char* line) const { icalmemory_free_buffer(line); }
};
using Line = std::unique_ptr<char, FreeLine>;

struct Task {
  std::string name, parent;
};
// An event until every task is known: its texts by number, so that half a
// million of them take little room.
struct Event {
  std::int64_t start = 0;
  std::optional<std::int64_t> end;  // none while its timer runs
  std::size_t number = 0;           // "event 12"
  std::uint32_t task = 0, description = 0;
};

// Case-blind, as iCalendar's names are; most lines differ at their first
// letter, which is looked at before the library call.
bool StartsWith(const char* line, const char* prefix) {
  if ((line[0] | 0x20) != (prefix[0] | 0x20)) return false;
  return ::strncasecmp(line, prefix, std::strlen(prefix)) == 0;
}

// The properties of a task or an event that the import uses; libical
// parses only these (KTimeTracker writes twice as many).
bool Used(const char* line, bool event) {
  static constexpr const char* kTask[] = {"UID", "SUMMARY", "RELATED-TO"};
  static constexpr const char* kEvent[] = {"RELATED-TO", "DESCRIPTION", "DTSTART", "DTEND",
                                           "DURATION"};
  // No name used is longer than 11 letters.
  std::size_t name = 0;
  while (name < 12 && line[name] && line[name] != ':' && line[name] != ';') ++name;
  if (name == 12) return false;
  const auto any = [&](const auto& names) {
    for (const char* used : names) {
      if ((line[0] | 0x20) == (used[0] | 0x20) && std::strlen(used) == name &&
          ::strncasecmp(line, used, name) == 0) {
        return true;
      }
    }
    return false;
  };
  return event ? any(kEvent) : any(kTask);
}

std::string Text(const char* text) { return text ? text : ""; }
std::string_view View(const char* text) { return text ? text : ""; }

class IcalReader {
 public:
  IcalReader(const std::string& name, const IntervalSink* take) : name_(name), take_(take) {}

  SourceResult Read(LineSource& source) {
    icalerror_set_errors_are_fatal(0);
    zones_.reset(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    // libical reads and unfolds the lines; each child of the calendar is
    // parsed on its own and let go, so memory holds the intervals, not the
    // tree. One parser serves every component that it gave back whole.
    Parser lines(icalparser_new());
    icalparser_set_gen_data(lines.get(), &source);
    Parser part, spare;  // the one for the component in hand; one to reuse
    bool early = false;  // libical gave the component back before its END
    int depth = 0;
    bool zone = false, event = false;  // a VTIMEZONE goes to libical whole
    while (const Line text{icalparser_get_line(lines.get(), NextChunk)}) {
      char* line = text.get();
      const bool begins = StartsWith(line, "BEGIN:"), ends = StartsWith(line, "END:");
      const bool outside = depth == 0 && *line && !StartsWith(line, "BEGIN:VCALENDAR");
      if (depth == 1 && begins) {
        zone = StartsWith(line, "BEGIN:VTIMEZONE");
        event = StartsWith(line, "BEGIN:VEVENT");
        part.reset(spare ? spare.release() : icalparser_new());
      }
      depth += begins ? 1 : ends ? -1 : 0;
      // Of a task or an event: its own BEGIN and END and the properties used.
      const bool fed = zone || (begins && depth == 2) || (ends && depth == 1) ||
                       (depth == 2 && !begins && !ends && Used(line, event));
      icalcomponent* done = fed && part ? icalparser_add_line(part.get(), line) : nullptr;
      if (depth < 0 || outside) {
        Fail("file", "not an iCalendar file (no BEGIN:VCALENDAR around its components)");
        return std::move(result_);
      }
      if (done && !Take(Component(done))) return std::move(result_);
      if (depth == 1 && ends) {
        // A parser that ended with its component is as good as new.
        if (done && !early) spare = std::move(part);
        part.reset();
        early = false;
        event = false;
      } else if (done) {
        early = true;
      }
    }
    if (source.failed) return {{}, name_ + ": read error", {}};
    if (depth != 0) Fail("file", "a component that never ends");
    if (result_.error.empty()) Finish();
    return std::move(result_);
  }

 private:
  bool Fail(const std::string& where, const std::string& message) {
    result_.intervals.clear();
    result_.error = name_ + ":" + where + ": " + message;
    return false;
  }

  bool Take(Component c) {
    const icalcomponent_kind kind = icalcomponent_isa(c.get());
    if (kind == ICAL_VEVENT_COMPONENT) return TakeEvent(c.get());
    // libical leaves out what it cannot parse and says so in the
    // component; of the properties used, none may go missing that way.
    if (kind != ICAL_VTIMEZONE_COMPONENT) {
      if (icalproperty* e = icalcomponent_get_first_property(c.get(), ICAL_XLICERROR_PROPERTY)) {
        return Fail("task '" + Text(icalcomponent_get_uid(c.get())) + "'",
                    Text(icalproperty_get_xlicerror(e)));
      }
    }
    if (kind == ICAL_VTIMEZONE_COMPONENT) {
      // Kept for the events after it to name by TZID.
      icalcomponent_add_component(zones_.get(), c.release());
    } else if (kind == ICAL_VTODO_COMPONENT) {
      const std::string uid = Text(icalcomponent_get_uid(c.get()));
      tasks_[uid] = {Text(icalcomponent_get_summary(c.get())), RelatedTo(c.get())};
    }
    return true;
  }

  // An event's properties found in one walk over them, the first of each
  // kind as libical's getters take it.
  struct EventProperties {
    icalproperty *error = nullptr, *start = nullptr, *end = nullptr, *duration = nullptr;
    icalproperty *task = nullptr, *description = nullptr;
  };
  static EventProperties Properties(icalcomponent* c) {
    EventProperties found;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
      icalproperty** slot = nullptr;
      switch (icalproperty_isa(p)) {
        case ICAL_XLICERROR_PROPERTY:
          slot = &found.error;
          break;
        case ICAL_DTSTART_PROPERTY:
          slot = &found.start;
          break;
        case ICAL_DTEND_PROPERTY:
          slot = &found.end;
          break;
        case ICAL_DURATION_PROPERTY:
          slot = &found.duration;
          break;
        case ICAL_RELATEDTO_PROPERTY:
          slot = &found.task;
          break;
        case ICAL_DESCRIPTION_PROPERTY:
          slot = &found.description;
          break;
        default:
          break;
      }
      if (slot && !*slot) *slot = p;
    }
    return found;
  }

  bool TakeEvent(icalcomponent* c) {
    const EventProperties p = Properties(c);
    if (p.error) {
      return Fail("event " + std::to_string(events_ + 1),
                  Text(icalproperty_get_xlicerror(p.error)));
    }
    Event e;
    e.number = ++events_;
    const std::string where = "event " + std::to_string(e.number);
    // Interned straight from libical's own copies.
    const std::string_view task = View(p.task ? icalproperty_get_relatedto(p.task) : nullptr);
    e.task = texts_.Intern(task);
    e.description =
        texts_.Intern(View(p.description ? icalproperty_get_description(p.description) : nullptr));
    // KTimeTracker saves a running timer as an event without an end.
    const bool runs = !p.end && !p.duration;
    // Only a TZID needs the file's zones, found through the calendar.
    const auto namesZone = [](icalproperty* q) {
      return q && icalproperty_get_first_parameter(q, ICAL_TZID_PARAMETER);
    };
    const bool named = namesZone(p.start) || namesZone(p.end);
    if (named) icalcomponent_add_component(zones_.get(), c);
    std::int64_t end = 0;
    bool ok = p.start || Fail(where, "an event without its start");
    if (ok) {
      // As icalcomponent_get_dtstart and _get_dtend read them; a duration,
      // or an end beside one, goes to the latter.
      const icaltimetype start = icalproperty_get_datetime_with_component(p.start, c);
      ok = Time(p.start, start, "start", where, e.start);
    }
    if (ok && !runs) {
      const icaltimetype stop = p.end && !p.duration
                                    ? icalproperty_get_datetime_with_component(p.end, c)
                                    : icalcomponent_get_dtend(c);
      ok = Time(p.end, stop, "end", where, end);
      e.end = end;
    }
    if (named) icalcomponent_remove_component(zones_.get(), c);
    if (!ok) return false;
    if (task.empty()) return Fail(where, "an event tied to no task");
    pending_.push_back(e);
    return true;
  }

  static const char* RelatedToText(icalcomponent* c) {
    icalproperty* p = icalcomponent_get_first_property(c, ICAL_RELATEDTO_PROPERTY);
    return p ? icalproperty_get_relatedto(p) : nullptr;
  }
  static std::string RelatedTo(icalcomponent* c) { return Text(RelatedToText(c)); }

  // A time's fields as ISO 8601 text, "Z" for UTC: digits put in place,
  // as a formatted print took a tenth of an import.
  static std::string_view IsoText(const icaltimetype& t, char (&text)[40]) {
    const int fields[] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
    bool plain = t.year >= 0 && t.year <= 9999;
    for (int k = 1; k < 6; ++k) plain = plain && fields[k] >= 0 && fields[k] <= 99;
    const bool utc = icaltime_is_utc(t);
    if (!plain) {
      const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%s", t.year,
                                  t.month, t.day, t.hour, t.minute, t.second, utc ? "Z" : "");
      return {text, static_cast<std::size_t>(std::clamp(n, 0, 39))};
    }
    std::memcpy(text, "0000-00-00T00:00:00Z", 20);
    const auto put = [&](int at, int width, int value) {
      for (int k = width - 1; k >= 0; --k, value /= 10)
        text[at + k] = static_cast<char>('0' + value % 10);
    };
    put(0, 4, t.year);
    put(5, 2, t.month);
    put(8, 2, t.day);
    put(11, 2, t.hour);
    put(14, 2, t.minute);
    put(17, 2, t.second);
    return {text, utc ? 20u : 19u};
  }

  // A start or end in seconds: UTC, in a zone of the file or libical's,
  // or floating and so local time.
  bool Time(icalproperty* p, const icaltimetype& t, const char* what, const std::string& where,
            std::int64_t& time) {
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t) || t.is_date) {
      return Fail(where, std::string("no valid date and time as its ") + what);
    }
    char buffer[40];
    const std::string_view text = IsoText(t, buffer);
    std::string error, note;
    const icalparameter* zone =
        p ? icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) : nullptr;
    if (t.zone && !icaltime_is_utc(t)) {
      // Checked as a calendar date, then converted by the zone's rules.
      if (!ParseIsoTime(std::string(text) + "Z", time, error, note)) return Fail(where, error);
      time = icaltime_as_timet_with_zone(t, t.zone);
      return true;
    }
    if (zone && !t.zone) {
      return Fail(where,
                  std::string("an unknown time zone '") + Text(icalparameter_get_tzid(zone)) + "'");
    }
    if (!ParseIsoTime(text, time, error, note)) return Fail(where, error);
    if (!note.empty()) result_.notes.push_back(name_ + ":" + where + ": " + note);
    return true;
  }

  // A task's path from the top: "Parent/Child"; a loop is refused.
  bool Path(const std::string& uid, const std::string& where, std::string& path) {
    if (const auto known = paths_.find(uid); known != paths_.end()) {
      path = known->second;
      return true;
    }
    std::vector<const std::string*> chain;
    std::unordered_set<std::string> seen;
    for (const std::string* at = &uid; !at->empty();) {
      const auto task = tasks_.find(*at);
      if (task == tasks_.end()) {
        return Fail(where, "tied to the task '" + *at + "', which the file does not hold");
      }
      if (!seen.insert(*at).second) {
        return Fail(where, "its task '" + task->second.name + "' is its own ancestor (RELATED-TO)");
      }
      chain.push_back(at);
      at = &task->second.parent;
    }
    path.clear();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      path += (path.empty() ? "" : "/") + tasks_[**it].name;
    }
    paths_[uid] = path;
    return true;
  }

  void Finish() {
    for (const Event& e : pending_) {
      Interval interval;
      interval.where = "event " + std::to_string(e.number);
      interval.start = e.start;
      interval.end = e.end;
      if (!Path(std::string(texts_.Text(e.task)), interval.where, interval.project)) return;
      interval.comment = texts_.Text(e.description);
      if (const std::string fault = IntervalFault(interval); !fault.empty()) {
        Fail(interval.where, fault);
        return;
      }
      if (take_) {
        (*take_)(std::move(interval));
      } else {
        result_.intervals.push_back(std::move(interval));
      }
    }
  }

  const std::string& name_;
  const IntervalSink* take_;
  Component zones_;
  TextPool texts_;
  std::unordered_map<std::string, Task> tasks_;
  std::unordered_map<std::string, std::string> paths_;
  std::vector<Event> pending_;
  std::size_t events_ = 0;
  SourceResult result_;
};

}  // namespace

SourceResult ParseKtimetracker(std::string_view text, const std::string& name,
                               const IntervalSink* take) {
  LineSource source;
  source.data = text.data();
  source.length = text.size();
  return IcalReader(name, take).Read(source);
}

SourceResult ReadKtimetrackerFile(const std::string& path, const IntervalSink* take) {
  SourceResult result;
  int raw = -1;
  if (!OpenSourceFile(path, raw, result.error)) return result;
  const UniqueFd fd(raw);
  LineSource source;
  source.fd = fd.Get();
  return IcalReader(path, take).Read(source);
}

}  // namespace hr::dbtool
