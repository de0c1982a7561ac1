/*
 * Treats '/' in project names as levels. NameAtDepth does the cutting, and ParentOf, its depth 1
 * case, defines the groups that GroupedBefore keeps together for sorting and subtotals.
 */
#include "reports/sub_projects.h"

#include <fnmatch.h>

#include "projects/project_names.h"

namespace hr {

std::string_view NameAtDepth(std::string_view name, int depth) {
  if (depth <= 0) return name;
  std::size_t at = 0;
  for (int part = 0; part < depth; ++part) {
    at = name.find('/', at);
    if (at == std::string_view::npos) return name;
    // Steps over a '/' only when another part follows, so the cut leaves the last one out: "A/B/C"
    // at depth 2 stops at index 3 and gives "A/B".
    if (part + 1 < depth) ++at;
  }
  return name.substr(0, at);
}

bool MatchesProjectPattern(std::string_view name, std::string_view pattern) {
  if (name == pattern) return true;
  // The '/' check keeps "Acme" from covering "Acme2".
  if (name.size() > pattern.size() && name.substr(0, pattern.size()) == pattern &&
      name[pattern.size()] == '/') {
    return true;
  }
  if (pattern.find_first_of("*?[") == std::string_view::npos) return false;
  // fnmatch wants terminated texts; FNM_PATHNAME is left out so that *
  // also covers the parts below.
  return ::fnmatch(std::string(pattern).c_str(), std::string(name).c_str(), 0) == 0;
}

bool ProjectFilter::Keeps(std::string_view name) const {
  if (patterns_.empty()) return true;
  for (const std::string& pattern : patterns_) {
    if (MatchesProjectPattern(name, pattern)) return true;
  }
  return false;
}

bool GroupedBefore(std::string_view a, std::string_view b) {
  const std::string_view parentA = ParentOf(a), parentB = ParentOf(b);
  if (parentA != parentB) {
    const int byParent = CompareProjectNames(parentA, parentB);
    if (byParent != 0) return byParent < 0;
    // Different parents that compare as equal are parted by their bytes, or their children would
    // mix and break the groups.
    return parentA < parentB;
  }
  // The parent itself first, then its children.
  if (a == parentA || b == parentB) return a == parentA && b != parentB;
  const int order = CompareProjectNames(a, b);
  return order != 0 ? order < 0 : a < b;
}

std::string SubtotalLabel(std::string_view parent) { return "Subtotal " + std::string(parent); }

}  // namespace hr
