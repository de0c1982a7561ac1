// How project names are ordered, matched and cut. The project box of the
// main window and its in-memory stand-in both sort with CompareProjectNames,
// so every box shows the same order.
//
// Names are byte strings. A byte sequence that is valid UTF-8 counts as one
// character; any other byte counts as one character of its own, read as
// Latin-1, so lists written in a single-byte code page still sort and cut
// sensibly.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace hr {

// The longest name the Add button (and the In command) takes from the edit
// field.
inline constexpr std::size_t kMaxProjectNameLength = 78;

// <0, 0 or >0 as a sorts before, with or after b, ignoring letter case
// (ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters).
int CompareProjectNames(std::string_view a, std::string_view b);
// Whole names equal but for letter case.
bool SameProjectName(std::string_view a, std::string_view b);
// `name` begins with `prefix` but for letter case, folded as above; every
// name begins with the empty text.
bool BeginsWithProjectName(std::string_view name, std::string_view prefix);
// The index of the first of `names` that begins with `prefix`, letter case
// ignored; -1 when none does.
int FirstNameBeginningWith(std::span<const std::string> names, std::string_view prefix);

// The first `count` characters of `text`, never splitting a character.
std::string_view FirstCharacters(std::string_view text, std::size_t count);

}  // namespace hr
