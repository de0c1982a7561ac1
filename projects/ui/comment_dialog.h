// CommentDialog (dialog 108): asks for the comment of the session a punch
// in opens, offering the comments of the history, newest first. OK takes
// the text as typed and remembers it in the history; Cancel, Escape and
// closing change nothing.
#pragma once

#include <string>

#include "platform/qt/dialog_template.h"
#include "projects/comment_history.h"

namespace hr {

class CommentDialog : public platform::TemplateDialog {
  Q_OBJECT

 public:
  // The history must outlive the dialog.
  CommentDialog(QWidget* owner, CommentHistory& history);

  // Runs the dialog modally; true with OK, false otherwise.
  bool Run();
  // The text entered, set by OK; empty otherwise.
  const std::string& Comment() const { return comment_; }

  void accept() override;

 private:
  void KeepStorable();

  CommentHistory& history_;
  std::string comment_;
};

}  // namespace hr
