// Watson's two files: `frames`, a list of [start, stop, project, id, tags,
// updated], and `state`, the running frame or {}.
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "dbtool/exports.h"
#include "dbtool/sources.h"
#include "reports/detailed_json.h"

namespace hr::dbtool {

namespace {

std::uint64_t Fnv64(const std::string& text, std::uint64_t h) {
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Watson names frames by 32 hex digits; the same session gets the same
// name each time, so an export written twice is the same file.
std::string FrameId(const Interval& s) {
  const std::string key = std::to_string(s.start) + "\n" + s.project;
  char id[40];
  std::snprintf(id, sizeof id, "%016llx%016llx",
                static_cast<unsigned long long>(Fnv64(key, 14695981039346656037ull)),
                static_cast<unsigned long long>(Fnv64(key, 0x9e3779b97f4a7c15ull)));
  return id;
}

// A label, not prose: Watson's tags are short words.
bool Label(std::string_view part) {
  if (part.empty() || part.size() > 40 || part.front() == ' ' || part.back() == ' ') return false;
  if (part.find_first_of(";!?\n") != std::string_view::npos) return false;
  return std::count(part.begin(), part.end(), ' ') <= 2;
}

// The comment as tags where it came from tags: Hamster's "#one #two" at
// its end, or a `, `-separated list of labels as our Watson and
// Timewarrior imports write them. Anything else is no tags.
std::vector<std::string> TagsOf(const std::string& comment) {
  std::vector<std::string> tags;
  std::size_t end = comment.size();
  while (end > 0) {
    const std::size_t blank = comment.rfind(' ', end - 1);
    const std::size_t from = blank == std::string::npos ? 0 : blank + 1;
    if (end - from < 2 || comment[from] != '#') break;
    tags.insert(tags.begin(), comment.substr(from + 1, end - from - 1));
    if (blank == std::string::npos) break;
    end = blank;
  }
  if (!tags.empty()) return tags;
  for (std::size_t from = 0; from <= comment.size() && !comment.empty();) {
    std::size_t comma = comment.find(", ", from);
    if (comma == std::string::npos) comma = comment.size();
    if (!Label(std::string_view(comment).substr(from, comma - from))) return {};
    tags.push_back(comment.substr(from, comma - from));
    from = comma + 2;
  }
  return tags;
}

nlohmann::json TagList(const Interval& s) {
  nlohmann::json tags = nlohmann::json::array();
  for (const std::string& tag : TagsOf(s.comment)) tags.push_back(TextAsUtf8(tag));
  return tags;
}

}  // namespace

SourceResult ParseWatsonState(std::string_view text, const std::string& name, TagMode tags,
                              const IntervalSink* take) {
  SourceResult r;
  const auto fail = [&](const std::string& message) {
    r.error = name + ": " + message;
    return r;
  };
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception&) {
    return fail("not valid JSON");
  }
  if (!json.is_object()) return fail("not a JSON object");
  if (json.empty()) return r;  // nothing runs
  if (!json.contains("project") || !json["project"].is_string() || !json.contains("start") ||
      !json["start"].is_number_integer() ||
      (json.contains("tags") && !json["tags"].is_array() && !json["tags"].is_null())) {
    return fail("a state that is not {\"project\", \"start\", \"tags\"}");
  }
  std::vector<std::string> tagList{json["project"].get<std::string>()};
  if (json.contains("tags") && json["tags"].is_array()) {
    for (const nlohmann::json& tag : json["tags"]) {
      if (!tag.is_string()) return fail("a tag that is no text");
      tagList.push_back(tag.get<std::string>());
    }
  }
  // Read as the frames file's one frame would be: project first, the
  // tags after it.
  const std::vector<std::string> rest(tagList.begin() + 1, tagList.end());
  const nlohmann::json frame =
      nlohmann::json::array({json["start"], json["start"], tagList.front(), "", rest, 0});
  r = ParseWatsonFrames(nlohmann::json::array({frame}).dump(), name, tags);
  if (!r.error.empty()) {
    if (const std::size_t at = r.error.find(":line 1"); at != std::string::npos) {
      r.error.erase(at, 7);
    }
    return r;
  }
  r.intervals.front().end.reset();
  r.intervals.front().where = "state";
  if (take) {
    (*take)(std::move(r.intervals.front()));
    r.intervals.clear();
  }
  return r;
}

void WriteWatsonFrames(const std::vector<Interval>& sessions, std::ostream& out) {
  std::vector<const Interval*> order;
  for (const Interval& s : sessions) {
    if (s.end) order.push_back(&s);  // a running one goes to the state file
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const Interval* a, const Interval* b) { return a->start < b->start; });
  out << "[";
  for (std::size_t k = 0; k < order.size(); ++k) {
    const Interval& s = *order[k];
    const nlohmann::json frame = {s.start,    *s.end,     TextAsUtf8(s.project),
                                  FrameId(s), TagList(s), *s.end};
    out << (k ? ",\n " : "\n ") << frame.dump();
  }
  out << (order.empty() ? "]\n" : "\n]\n");
}

std::string WatsonStateText(const std::vector<Interval>& sessions) {
  for (const Interval& s : sessions) {
    if (s.end) continue;
    nlohmann::ordered_json state;
    state["project"] = TextAsUtf8(s.project);
    state["start"] = s.start;
    state["tags"] = TagList(s);
    return state.dump() + "\n";
  }
  return "{}\n";
}

}  // namespace hr::dbtool
