/*
 * Keeps the project box and the rules in step with one file on disk. Loading empties both, reads
 * and parses the bytes, then fills them; each edit to the box saves the whole list again through
 * SaveList. The state that ties the two paths together is keptFile_: a failed load puts the file's
 * name there, and SaveList refuses to write to that name until a later load of it succeeds or
 * NewList clears it.
 */
#include "projects/project_list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/file_util.h"
#include "projects/project_names.h"

namespace hr {

namespace {

// Other stat errors, such as a denied directory, don't count as missing: the read is then tried,
// and if it fails the name is guarded against saves instead of passing for an empty list.
bool Missing(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace

ProjectListFile::ProjectListFile(ProjectListView& view, ProjectBox& box,
                                 const SettingsFile& settings)
    : view_(view), box_(box), settings_(settings) {
  fileName_ = settings_.ReadText(kProjectListSection, kProjectListKey, kDefaultProjectList);
  if (fileName_.empty()) fileName_ = kDefaultProjectList;
}

ProjectListFile::~ProjectListFile() { ClearList(); }

bool ProjectListFile::ReloadList() { return LoadList(fileName_); }

void ProjectListFile::NewList(const std::string& fileName) {
  ClearList();
  // The new file was chosen to be written, over an old one only after the
  // file dialog asked.
  keptFile_.clear();
  StoreFileName(fileName);
}

void ProjectListFile::OpenList(const std::string& fileName) {
  // Set before loading because LoadList may call SaveList to rewrite a text list, and SaveList
  // writes to fileName_, not to the name LoadList was given.
  fileName_ = fileName.empty() ? kDefaultProjectList : fileName;
  LoadList(fileName_);
  StoreFileName(fileName_);
}

void ProjectListFile::StoreFileName(const std::string& fileName) {
  fileName_ = fileName.empty() ? kDefaultProjectList : fileName;
  settings_.WriteText(kProjectListSection, kProjectListKey, fileName_);
}

bool ProjectListFile::SaveList() {
  // The names are compared as spelled. With keptFile_ "A.HRP", a save to "A.HRP" is refused while
  // one to "B.HRP" goes ahead.
  bool ok = keptFile_.empty() || keptFile_ != fileName_;
  if (ok) {
    std::vector<const Project*> projects;
    for (int i = 0, n = box_.Count(); i < n; ++i) {
      if (const Project* project = box_.ProjectAt(i)) projects.push_back(project);
    }
    // A list past the table's index range is refused rather than written
    // as a file that loads wrongly.
    const std::optional<std::string> bytes = SerializeProjectList(projects, rules_);
    // Without bytes the && stops here, so the old file isn't touched.
    ok = bytes && file::ReplaceFile(fileName_, *bytes);
  }
  if (!ok)
    view_.ShowMessage(kFileErrorCaption, kCannotSaveProjectFile,
                      platform::MessageIcon::kExclamation);
  return ok;
}

void ProjectListFile::AddProject() {
  const std::string text = box_.EditText();
  // Counts characters, not bytes: 80 two-byte letters are cut to 78, which take 156 bytes.
  const std::string name(FirstCharacters(text, kMaxProjectNameLength));
  if (!name.empty()) {
    box_.AddSorted(name, std::make_unique<Project>(name, view_.PromptForCommentChecked()));
  }
  SaveList();
}

void ProjectListFile::DeleteProject() {
  const int selection = box_.Selection();
  if (selection < 0) return;
  box_.Delete(selection);
  SaveList();
}

void ProjectListFile::SetCommentPrompt(bool checked) {
  Project* project = box_.ProjectAt(box_.Selection());
  if (!project) return;
  project->promptForComment = checked;
  SaveList();
}

bool ProjectListFile::CommentPromptForSelection() const {
  if (const Project* project = box_.ProjectAt(box_.Selection())) return project->promptForComment;
  return view_.PromptForCommentChecked();
}

bool ProjectListFile::CommentPromptForName(std::string_view name) const {
  const Project* project = box_.ProjectAt(FindProjectEntry(box_, name));
  return project && project->promptForComment;
}

void ProjectListFile::ClearList() {
  box_.Clear();
  rules_.Clear();
}

void ProjectListFile::LoadFailed(const std::string& fileName) {
  ClearList();
  keptFile_ = fileName;
  view_.ShowMessage(kFileErrorCaption, kCannotLoadProjectFile, platform::MessageIcon::kExclamation);
}

ProjectListFile::Read ProjectListFile::ReadForLoading(const std::string& fileName,
                                                      std::string& bytes) {
  ClearList();
  if (Missing(fileName)) {
    // A file that is gone has nothing left to protect, so its guard is lifted and the next save
    // can create it.
    LoadSucceeded(fileName);
    return Read::kMissing;
  }
  if (file::ReadWholeFile(fileName, bytes) == file::ReadResult::kRead) return Read::kRead;
  LoadFailed(fileName);
  return Read::kFailed;
}

// The file's contents were taken in, so saves may replace it again.
void ProjectListFile::LoadSucceeded(const std::string& fileName) {
  // Loading another file leaves the guard on the earlier one in place.
  if (keptFile_ == fileName) keptFile_.clear();
}

bool ProjectListFile::LoadList(const std::string& fileName) {
  std::string bytes;
  if (Read read = ReadForLoading(fileName, bytes); read != Read::kRead) {
    return read == Read::kMissing;
  }
  // Parsed in full before the box is touched, so a damaged file never leaves half a list.
  std::optional<ProjectListContents> contents = ParseProjectList(AsBytes(bytes));
  if (!contents) {
    LoadFailed(fileName);
    return false;
  }
  for (auto& project : contents->projects) {
    // Copied, since the project moves into the box in the same call and keeps its own name.
    std::string name = project->name;
    box_.AddSorted(std::move(name), std::move(project));
  }
  rules_.Swap(contents->rules);
  // Must come before the rewrite below, which SaveList would refuse while keptFile_ still held
  // this name.
  LoadSucceeded(fileName);
  // The earlier form is rewritten in the present one once read.
  if (contents->fromText) SaveList();
  // True even if the rewrite failed: the list is loaded, and SaveList has shown its own message.
  return true;
}

}  // namespace hr
