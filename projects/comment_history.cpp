/*
 * Keeps the recent comments in a vector, newest at the front, and maps index n to key n + 1 in the
 * settings file. LoadCommentHistory replaces the vector, RememberComment reorders it, and
 * SaveCommentHistory writes it out without changing it.
 */
#include "projects/comment_history.h"

#include <algorithm>

namespace hr {

namespace {

std::string KeyFor(std::size_t position) { return "Comment" + std::to_string(position); }

}  // namespace

void CommentHistory::LoadCommentHistory() {
  comments_.clear();
  for (std::size_t position = 1; position <= kMaxComments; ++position) {
    std::string value = settings_.ReadText(kCommentListSection, KeyFor(position), "");
    // A stored text ends at a NUL, as the older program read the file.
    value.erase(std::min(value.find('\0'), value.size()));
    if (!value.empty()) comments_.push_back(std::move(value));
  }
}

void CommentHistory::RememberComment(std::string_view text) {
  if (text.empty()) return;
  auto same = std::find(comments_.begin(), comments_.end(), text);
  if (same != comments_.end()) {
    comments_.erase(same);
  } else if (comments_.size() >= kMaxComments) {
    // Makes room for the insert below, so a full list stays at ten.
    comments_.resize(kMaxComments - 1);
  }
  comments_.insert(comments_.begin(), std::string(text));
}

void CommentHistory::SaveCommentHistory() const {
  for (std::size_t position = 1; position <= kMaxComments; ++position) {
    // Positions past the end write empty values, which blank keys left from a longer list.
    std::string value = position <= comments_.size() ? comments_[position - 1] : std::string();
    std::replace_if(
        value.begin(), value.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    settings_.WriteText(kCommentListSection, KeyFor(position), value);
  }
}

}  // namespace hr
