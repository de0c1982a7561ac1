// The view of a project-list file read or written without any window: the
// comment check box is off, and a message the list would show fails the
// test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "projects/project_list_file.h"

namespace hr::test {

class NoWindowListView : public ProjectListView {
 public:
  bool PromptForCommentChecked() const override { return false; }
  void ShowMessage(const std::string& caption, const std::string& text,
                   platform::MessageIcon) override {
    ADD_FAILURE() << caption << ": " << text;
  }
};

}  // namespace hr::test
