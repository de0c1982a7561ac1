// The last ten different comments given at a punch in, newest first, kept
// in the settings file as "Comment1" (newest) to "Comment10" of section
// "Comment List". Read once when the main window is created, written when
// it closes; in between it changes only in memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_file.h"

namespace hr {

inline constexpr const char* kCommentListSection = "Comment List";

class CommentHistory {
 public:
  static constexpr std::size_t kMaxComments = 10;

  // The settings must outlive the object. The history starts empty.
  explicit CommentHistory(const SettingsFile& settings) : settings_(settings) {}

  // Reads the ten keys in order, skipping empty ones; each value comes back
  // as the settings file reads it, at most 259 characters.
  void LoadCommentHistory();
  // Puts `text` first: an equal entry (letter case counting) moves to the
  // front, otherwise the oldest drops out of a full list. Empty texts are
  // not remembered.
  void RememberComment(std::string_view text);
  // Writes all ten keys, empty values behind the last comment. A line break
  // inside a comment is written as a blank, since it would end the value's
  // line and start a line of its own in the settings file.
  void SaveCommentHistory() const;

  // Newest first.
  const std::vector<std::string>& Comments() const { return comments_; }

 private:
  const SettingsFile& settings_;
  std::vector<std::string> comments_;
};

}  // namespace hr
