/*
 * Looks up names in a project box and implements the box in memory as a sorted vector with a
 * selected index. AddSorted and Delete shift that index so that it follows its entry.
 */
#include "projects/project_box.h"

#include <algorithm>

#include "platform/stored_text.h"
#include "projects/project_names.h"

namespace hr {

int FindProjectEntry(const ProjectBox& box, std::string_view name) {
  for (int i = 0, n = box.Count(); i < n; ++i) {
    if (SameProjectName(box.Text(i), name)) return i;
  }
  return -1;
}

std::string StoredProjectName(const ProjectBox& box, std::string_view name) {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(box.Count()));
  // Copied because StoredSpelling needs the texts side by side in memory.
  for (int i = 0, n = box.Count(); i < n; ++i) names.push_back(box.Text(i));
  return StoredSpelling(name, names);
}

std::string MemoryProjectBox::Text(int index) const {
  return Valid(index) ? entries_[static_cast<std::size_t>(index)].text : std::string();
}

Project* MemoryProjectBox::ProjectAt(int index) const {
  return Valid(index) ? entries_[static_cast<std::size_t>(index)].project.get() : nullptr;
}

int MemoryProjectBox::AddSorted(std::string text, std::unique_ptr<Project> project) {
  // upper_bound relies on entries_ being in this same order, which holds because entries come in
  // only here.
  auto at = std::upper_bound(
      entries_.begin(), entries_.end(), text,
      [](const std::string& t, const Entry& e) { return CompareProjectNames(t, e.text) < 0; });
  const int index = static_cast<int>(at - entries_.begin());
  entries_.insert(at, Entry{std::move(text), std::move(project)});
  // With entry 2 selected, an insert at 2 makes it 3 and one at 3 leaves it; -1 is never raised.
  if (selection_ >= index) ++selection_;
  return index;
}

void MemoryProjectBox::Delete(int index) {
  if (!Valid(index)) return;
  entries_.erase(entries_.begin() + index);
  if (selection_ == index) {
    selection_ = -1;
  } else if (selection_ > index) {
    --selection_;
  }
}

void MemoryProjectBox::Clear() {
  entries_.clear();
  selection_ = -1;
  editText_.clear();
}

void MemoryProjectBox::SetSelection(int index) {
  selection_ = Valid(index) ? index : -1;
  // For -1, Text gives an empty string, which clears the edit field.
  editText_ = Text(selection_);
}

}  // namespace hr
