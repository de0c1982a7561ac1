// The project-list file's bytes, without the file: the present form (the
// 32-character signature, then a ListofProj object and an AppList object
// written through one object table) and the earlier plain-text form (one
// name per line).
//
// With N projects the object table reads: 1 ListofProj class, 2 the list,
// 3 Project class, 4 .. 3+N the projects, then the AppList class and
// object, then the AppObject class and the rules. So the class references
// inside the rules shift with N.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apppunch/app_list.h"
#include "projects/project.h"

namespace hr {

inline constexpr std::string_view kProjectListSignature = "Chronotallyware 1.2 Project List";

struct ProjectListContents {
  // Whether the bytes were of the earlier plain-text form, which is to be
  // rewritten in the present one.
  bool fromText = false;
  // In stored order; the project box sorts them. None is null.
  std::vector<std::unique_ptr<Project>> projects;
  AppList rules;
};

// Reads a whole project-list file. Bytes that begin with the signature are
// read in the present form (a null element ends the projects; bytes behind
// the two objects are ignored); any others as a plain-text list, whose
// names have their comment prompt off. None when the bytes are neither: a
// damaged list, or bytes that no text list holds.
std::optional<ProjectListContents> ParseProjectList(std::span<const std::uint8_t> bytes);

// The plain-text form alone: the names, one per piece of a line-by-line
// read of at most 254 characters, or none for bytes that no text list holds
// (a NUL or another control byte; anything but more end-of-text marks after
// the first).
std::optional<std::vector<std::string>> ParseTextList(std::span<const std::uint8_t> bytes);

// The present form of `projects` (in that order) and `rules`. None when the
// object table would pass its index range, as a file that loads wrongly.
std::optional<std::string> SerializeProjectList(std::span<const Project* const> projects,
                                                const AppList& rules);

}  // namespace hr
