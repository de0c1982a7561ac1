// How project names are ordered, matched and cut. The project box of the
// main window and its in-memory stand-in both sort with CompareProjectNames,
// so every box shows the same order.
//
// Names are byte strings, read for order and likeness as every view reads
// them (TextAsUtf8: UTF-8, else Windows-1252). For prefixes and cuts a byte
// sequence that is valid UTF-8 counts as one character; any other byte
// counts as one character of its own, read as Latin-1.
#pragma once

#include <locale.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace hr {

// The longest name the Add button (and the In command) takes from the edit
// field.
inline constexpr std::size_t kMaxProjectNameLength = 78;

// The order of names in one locale's collation, letter case ignored: both
// names are made small (Unicode's case mapping) and then compared by the C
// library's collation of the locale (wcscoll_l), so accents and letters
// beyond ASCII sort where the user's language puts them. Names the
// collation ties but that differ keep a fixed order by code point.
class ProjectNameOrder {
 public:
  // "" takes the user's LC_COLLATE from the environment; a locale that is
  // not installed gives the C locale's order (code points).
  explicit ProjectNameOrder(const char* localeName);
  ~ProjectNameOrder();
  ProjectNameOrder(const ProjectNameOrder&) = delete;
  ProjectNameOrder& operator=(const ProjectNameOrder&) = delete;

  // <0, 0 or >0 as a sorts before, with or after b; 0 only for names equal
  // but for letter case.
  int Compare(std::string_view a, std::string_view b) const;
  // Whole names equal but for letter case.
  bool Same(std::string_view a, std::string_view b) const;

 private:
  locale_t collation_{};
  locale_t fold_{};
};

// The user's order (ProjectNameOrder("")), read once per program.
int CompareProjectNames(std::string_view a, std::string_view b);
// Whole names equal but for letter case, as CompareProjectNames sees them.
bool SameProjectName(std::string_view a, std::string_view b);
// `name` begins with `prefix` but for letter case (ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic letters); every name begins with the
// empty text.
bool BeginsWithProjectName(std::string_view name, std::string_view prefix);
// The index of the first of `names` that begins with `prefix`, letter case
// ignored; -1 when none does.
int FirstNameBeginningWith(std::span<const std::string> names, std::string_view prefix);

// The first `count` characters of `text`, never splitting a character.
std::string_view FirstCharacters(std::string_view text, std::size_t count);

}  // namespace hr
