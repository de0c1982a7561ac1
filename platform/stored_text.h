// Texts in files (project names, comments, rule titles, settings values)
// are bytes. Here they are written as UTF-8; files from the original
// platform hold Windows-1252. Every view, report and export reads them with
// TextAsUtf8, and every text typed or matched goes back to the bytes a
// known name was read as with StoredSpelling, so a name keeps one identity.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hr {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The stored text as UTF-8: unchanged when it already is valid UTF-8, else
// every byte decoded as Windows-1252 (the five bytes that code leaves
// unassigned become the control characters of the same number).
std::string TextAsUtf8(std::string_view stored);

// The Windows-1252 bytes that TextAsUtf8 reads as `text` (UTF-8); none when
// no such bytes exist: a character that code lacks, or bytes that would be
// read as UTF-8 instead (all ASCII among them).
std::optional<std::string> Windows1252Spelling(std::string_view text);

// The bytes to store for `text` (typed, or handed on as UTF-8) among the
// names already stored: `text` itself when it is one of them, else the
// first of `known` that reads as `text`, else `text` unchanged.
std::string StoredSpelling(std::string_view text, std::span<const std::string> known);

}  // namespace hr
