/*
 * Parses the project list into memory, finds the old and new names in it, renames or drops the one
 * entry, and replaces the file only once the whole list has been serialized again.
 */
#include "editing/project_list_rename.h"

#include <algorithm>
#include <vector>

#include "platform/file_util.h"
#include "platform/stored_text.h"
#include "projects/project_list_format.h"

namespace hr::editing {

ListRename RenameInProjectList(const std::string& listFile, const std::string& from,
                               const std::string& to, bool dryRun) {
  std::string bytes;
  if (file::ReadWholeFile(listFile, bytes) != file::ReadResult::kRead) return ListRename::kNoList;
  std::optional<ProjectListContents> list = ParseProjectList(
      {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  // A plain-text list is for the main program to convert; it stays.
  if (!list || list->fromText) return ListRename::kNoList;
  auto& projects = list->projects;
  // Both sides are compared as UTF-8, so an entry matches even where its stored bytes differ from
  // those of `name`.
  const auto named = [&](const std::string& name) {
    return std::find_if(projects.begin(), projects.end(),
                        [&](const auto& p) { return TextAsUtf8(p->name) == TextAsUtf8(name); });
  };
  const auto old = named(from);
  if (old == projects.end()) return ListRename::kNoEntry;
  const bool merges = named(to) != projects.end();
  // Leaves before anything is changed or written, so a dry run never reports kFailed.
  if (dryRun) return merges ? ListRename::kMerged : ListRename::kRenamed;
  if (merges) {
    projects.erase(old);
  } else {
    (*old)->name = to;
  }
  // Collected after the erase, so that a dropped entry is not written back; the pointers are
  // borrowed from `projects`.
  std::vector<const Project*> order;
  for (const auto& p : projects) order.push_back(p.get());
  const std::optional<std::string> out = SerializeProjectList(order, list->rules);
  if (!out || !file::ReplaceFile(listFile, *out)) return ListRename::kFailed;
  return merges ? ListRename::kMerged : ListRename::kRenamed;
}

}  // namespace hr::editing
