// The two rules the application-punch tests share: a Notepad window opening
// punches in to Letters with its title as comment, its closing punches out;
// and the project list that holds rules for a test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apppunch/app_list.h"
#include "platform/settings_file.h"
#include "projects/project_box.h"
#include "projects/project_list_file.h"
#include "support/no_window_list_view.h"
#include "support/test_support.h"

namespace hr::test {

inline const AppObject kNotepadIn{RuleEvent::kStart,
                                  "Notepad",
                                  RuleAction::kPunchIn,
                                  "Letters",
                                  CommentMode::kApplicationTitle,
                                  ""};
inline const AppObject kNotepadOut{RuleEvent::kClose,  "Notepad", RuleAction::kPunchOut, "",
                                   CommentMode::kNone, ""};

// A project list at `path` with the project "Letters" and `rules`; a
// message the list would show fails the test.
inline void WriteRulesList(const std::string& path, const std::vector<AppObject>& rules,
                           const std::vector<std::string>& projects = {"Letters"}) {
  NoWindowListView view;
  TempDir scratch;
  SettingsFile settings(scratch.File("HRLOG.INI"));
  MemoryProjectBox box;
  ProjectListFile file(view, box, settings);
  file.NewList(path);
  for (const std::string& name : projects) {
    box.AddSorted(name, std::make_unique<Project>(name, false));
  }
  for (const AppObject& rule : rules) file.Rules().Add(rule);
  ASSERT_TRUE(file.SaveList());
}

}  // namespace hr::test
