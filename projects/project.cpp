/*
 * Writes and reads projects and their list as tagged archive objects. Store and Load handle a
 * project's body, in the same field order, while the list's methods handle the tags and the count
 * around it. LoadObject gathers the elements in a local vector and hands them over only once the
 * last one has been read.
 */
#include "projects/project.h"

#include <span>

#include "database/stored_text.h"

namespace hr {

namespace {

bool Is(const archive::ClassInfo* cls, const archive::ClassInfo& expected) {
  return cls && cls->name == expected.name && cls->schema == expected.schema;
}

}  // namespace

void Project::Store(archive::ArchiveWriter& out) const {
  out.Text(name);
  out.Byte(promptForComment ? 1 : 0);
}

bool Project::Load(archive::ArchiveReader& in) {
  std::uint8_t flag;
  if (!in.Text(name) || !in.Byte(flag)) return false;
  // A list file is outside input: its name goes into records as typed
  // names do.
  name = StoredText(name);
  promptForComment = flag != 0;
  return true;
}

void ListofProj::StoreObject(archive::ArchiveWriter& out) const {
  out.ObjectTag(kClass);
  out.Word(static_cast<std::uint16_t>(projects_.size()));
  for (const Project* project : projects_) {
    out.ObjectTag(Project::kClass);
    project->Store(out);
  }
}

bool ListofProj::LoadObject(archive::ArchiveReader& in,
                            std::vector<std::unique_ptr<Project>>& projects) {
  projects.clear();
  if (!Is(in.ObjectTag(std::span(&kClass, 1)), kClass)) return false;
  std::uint16_t count;
  if (!in.Word(count)) return false;
  std::vector<std::unique_ptr<Project>> read;
  for (std::uint16_t i = 0; i < count; ++i) {
    const archive::ClassInfo* cls = in.ObjectTag(std::span(&Project::kClass, 1));
    // A null element and a failed read both give no class; only LastTagWasNull tells them apart.
    // The null keeps its place in the list and counts towards `count`.
    if (!cls && in.LastTagWasNull()) {
      read.push_back(nullptr);
      continue;
    }
    if (!Is(cls, Project::kClass)) return false;
    auto project = std::make_unique<Project>();
    if (!project->Load(in)) return false;
    read.push_back(std::move(project));
  }
  projects = std::move(read);
  return true;
}

}  // namespace hr
