// The project-list file (.HRP): the projects of the project box and the
// application rules, saved whole after every change, in the form of
// project_list_format.h.
//
// A file without the signature is a list of the earlier plain-text form
// (one name per line) and is rewritten in the present form once read. A
// file whose contents could not be taken in (unreadable, damaged, or
// neither form) is never written over: saves to it are refused until New
// Project List names a file afresh, so choosing the wrong file in Open
// Project List cannot destroy it.
#pragma once

#include <string>
#include <string_view>

#include "apppunch/app_list.h"
#include "platform/message_icon.h"
#include "platform/settings_file.h"
#include "projects/project_box.h"
#include "projects/project_list_format.h"

namespace hr {

inline constexpr const char* kProjectListSection = "Project List";
inline constexpr const char* kProjectListKey = "Filename";
inline constexpr const char* kDefaultProjectList = "DEFAULT.HRP";
inline constexpr const char* kFileErrorCaption = "File error";
inline constexpr const char* kCannotLoadProjectFile = "Cannot load project file.";
inline constexpr const char* kCannotSaveProjectFile = "Cannot save project file.";

// What the project list needs of the main window besides its project box.
class ProjectListView {
 public:
  virtual ~ProjectListView() = default;
  // The state of the "&Prompt for Comment" check box (control 1026).
  virtual bool PromptForCommentChecked() const = 0;
  // A modal message box owned by the main window, with an OK button.
  virtual void ShowMessage(const std::string& caption, const std::string& text,
                           platform::MessageIcon icon) = 0;
};

// The view, the box and the settings must outlive the object; destruction
// empties the box.
class ProjectListFile {
 public:
  // Takes the file name from the settings; reads no file yet.
  ProjectListFile(ProjectListView& view, ProjectBox& box, const SettingsFile& settings);
  ~ProjectListFile();
  ProjectListFile(const ProjectListFile&) = delete;
  ProjectListFile& operator=(const ProjectListFile&) = delete;

  const std::string& FileName() const { return fileName_; }
  // Owned; the Application Setup dialog edits it in place and saves with
  // SaveList.
  AppList& Rules() { return rules_; }
  const AppList& Rules() const { return rules_; }

  // LoadList of the current file name; the settings are not written.
  bool ReloadList();
  // Empties the list and takes `fileName` as the file the next save creates;
  // stores the name in the settings. Writes no file.
  void NewList(const std::string& fileName);
  // Takes `fileName` as the current file, loads it and stores the name in
  // the settings, whether or not the load succeeded.
  void OpenList(const std::string& fileName);
  // Replaces the file whole with the box's projects and the rules. On
  // failure shows "Cannot save project file." and leaves file and memory as
  // they were.
  bool SaveList();

  // Adds the edit field's text (its first 78 characters, when not empty) as
  // a project whose prompt follows the check box; saves in any case.
  void AddProject();
  // Removes the selected entry and saves; nothing without a selection.
  void DeleteProject();
  // Sets the selected project's prompt and saves; nothing without a
  // selection.
  void SetCommentPrompt(bool checked);
  // The selected project's prompt; the check box without a selection.
  bool CommentPromptForSelection() const;
  // The prompt of the first entry named `name` but for letter case; false
  // when no entry has that name.
  bool CommentPromptForName(std::string_view name) const;

  // Empties the project box (destroying its projects) and the rules.
  void ClearList();
  // Replaces the box and the rules with the contents of `fileName`. A
  // missing file gives an empty list and true. A plain-text list is taken in
  // and saved in the present form. On false "Cannot load project file." has
  // been shown and the box and the rules are empty; a file holding bytes no
  // list holds is neither taken in nor written.
  bool LoadList(const std::string& fileName);

 private:
  void StoreFileName(const std::string& fileName);
  void LoadFailed(const std::string& fileName);
  void LoadSucceeded(const std::string& fileName);
  // Empties the list and reads `fileName` whole: a missing file is an empty
  // list, one that cannot be opened or read has failed (with its message).
  enum class Read { kMissing, kRead, kFailed };
  Read ReadForLoading(const std::string& fileName, std::string& bytes);

  ProjectListView& view_;
  ProjectBox& box_;
  const SettingsFile& settings_;
  std::string fileName_;
  AppList rules_;
  // A file whose contents were not taken in; saves must not replace it.
  std::string keptFile_;
};

}  // namespace hr
