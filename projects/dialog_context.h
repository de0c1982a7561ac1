// What a dialog of the main program may use while it is open: references to
// the main program's own objects, which outlive the dialog. A dialog owns
// none of them and keeps none of them after it closes.
#pragma once

#include "database/time_database.h"
#include "platform/settings_file.h"
#include "projects/comment_history.h"
#include "projects/project_box.h"
#include "projects/project_list_file.h"

namespace hr {

struct DialogContext {
  TimeDatabase& database;
  ProjectBox& projects;
  ProjectListFile& projectList;
  CommentHistory& comments;
  const SettingsFile& settings;
  bool use24Hour = false;
};

}  // namespace hr
