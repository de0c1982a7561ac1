// What the project popup's choice selects in the main window's project box,
// without any window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "projects/project_box.h"

namespace hr {

// The names of the box's entries, in box order.
std::vector<std::string> EntryNames(const ProjectBox& box);

// Selects the entry chosen in the popup: `entry` (an index of the box)
// when the popup named one, so an entry whose name repeats or differs from
// another only by case is never mistaken for that other. Otherwise (the
// preselected name kept) the entry of exactly that name, else the first
// beginning with it, letter case ignored; nothing changes when none does.
// Returns the entry selected, or -1.
int SelectChosenProject(ProjectBox& box, int entry, std::string_view name);

}  // namespace hr
