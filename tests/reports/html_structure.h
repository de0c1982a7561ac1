// A structural check of the HTML reports: every element closed in the
// order opened, void elements never closed, attribute values quoted, no
// markup the report does not write (script, links, sources from
// elsewhere).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hr::test {

// The first fault found, or "" for a sound page.
inline std::string HtmlStructureFault(std::string_view page) {
  static const std::vector<std::string_view> kVoid = {"meta", "br", "hr", "img", "input", "link"};
  static const std::vector<std::string_view> kAllowed = {
      "html",  "head",  "meta",    "title",  "style",      "body",  "h1",
      "h2",    "p",     "section", "figure", "figcaption", "table", "caption",
      "thead", "tbody", "tfoot",   "tr",     "th",         "td",    "span",
      "bdi",   "svg",   "desc",    "rect",   "line",       "text",  "polyline"};
  std::vector<std::string> open;
  std::size_t at = 0;
  if (page.rfind("<!DOCTYPE html>\n", 0) != 0) return "no doctype";
  at = page.find('\n') + 1;
  while ((at = page.find('<', at)) != std::string_view::npos) {
    const std::size_t end = page.find('>', at);
    if (end == std::string_view::npos) return "unclosed tag";
    std::string_view tag = page.substr(at + 1, end - at - 1);
    at = end + 1;
    const bool closing = !tag.empty() && tag.front() == '/';
    if (closing) tag.remove_prefix(1);
    const bool selfClosing = !tag.empty() && tag.back() == '/';
    const std::string name(tag.substr(0, tag.find_first_of(" /")));
    if (std::find(kAllowed.begin(), kAllowed.end(), name) == kAllowed.end()) {
      return "element <" + name + ">";
    }
    // Quotes in attributes come in pairs, and no '<' hides in a tag.
    if (std::count(tag.begin(), tag.end(), '"') % 2 != 0) return "quotes in <" + name + ">";
    if (tag.find('<') != std::string_view::npos) return "'<' in <" + name + ">";
    for (std::string_view bad : {" src=", " href=", "url(", " on"}) {
      if (tag.find(bad) != std::string_view::npos) return std::string(bad) + " in <" + name + ">";
    }
    const bool isVoid = std::find(kVoid.begin(), kVoid.end(), name) != kVoid.end();
    if (closing) {
      if (isVoid) return "closed void <" + name + ">";
      if (open.empty() || open.back() != name) return "</" + name + "> closes nothing open";
      open.pop_back();
    } else if (!isVoid && !selfClosing) {
      open.push_back(name);
    }
    if (name == "style" && !closing) {
      at = page.find("</style>", at);
      if (at == std::string_view::npos) return "unclosed style";
    }
  }
  if (!open.empty()) return "<" + open.back() + "> left open";
  return "";
}

}  // namespace hr::test
