// Project names with '/' in them as projects below a parent: the level a
// report rolls up to, the groups it subtotals, and the names it keeps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hr {

// The name cut to its first `depth` parts between '/'; the whole name for
// depth 0 or a name with fewer parts.
std::string_view NameAtDepth(std::string_view name, int depth);
// The first part: a name without '/' is its own parent.
inline std::string_view ParentOf(std::string_view name) { return NameAtDepth(name, 1); }

// Whether the name is the pattern, lies below it (a parent covers its
// children), or matches it with * (any text, '/' too) and ? (one
// character). Letter case counts, as it does between projects.
bool MatchesProjectPattern(std::string_view name, std::string_view pattern);

// The projects a report keeps; no patterns keep all.
class ProjectFilter {
 public:
  explicit ProjectFilter(std::vector<std::string> patterns) : patterns_(std::move(patterns)) {}
  bool Keeps(std::string_view name) const;
  bool KeepsAll() const { return patterns_.empty(); }

 private:
  std::vector<std::string> patterns_;
};

// The order of the later reports: parents in the project list's order, each
// parent's names together in that order below it.
bool GroupedBefore(std::string_view a, std::string_view b);

// Where a group of names with one parent ends, from `from` on in grouped
// order; a group of more than one name gets a subtotal.
template <typename Names>
std::size_t GroupEnd(const Names& names, std::size_t from) {
  std::size_t to = from + 1;
  while (to < names.size() && ParentOf(names[to]) == ParentOf(names[from])) ++to;
  return to;
}

// "Subtotal Acme": the subtotal line's label.
std::string SubtotalLabel(std::string_view parent);

}  // namespace hr
