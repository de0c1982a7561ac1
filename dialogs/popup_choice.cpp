/*
 * Finds the box entry for a popup choice in up to three steps, each tried only when the one before
 * found nothing, and selects it.
 */
#include "dialogs/popup_choice.h"

#include "projects/project_names.h"

namespace hr {

std::vector<std::string> EntryNames(const ProjectBox& box) {
  std::vector<std::string> names;
  names.reserve(box.Count());
  for (int i = 0; i < box.Count(); ++i) names.push_back(box.Text(i));
  return names;
}

int SelectChosenProject(ProjectBox& box, int entry, std::string_view name) {
  // The range test must come first, since Text(entry) is read only for a valid index.
  int chosen = entry >= 0 && entry < box.Count() && box.Text(entry) == name ? entry : -1;
  const std::vector<std::string> names = EntryNames(box);
  for (int i = 0; chosen < 0 && i < static_cast<int>(names.size()); ++i) {
    if (names[i] == name) chosen = i;
  }
  if (chosen < 0) chosen = FirstNameBeginningWith(names, name);
  if (chosen >= 0) box.SetSelection(chosen);
  return chosen;
}

}  // namespace hr
