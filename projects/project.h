// A project and the stored list of projects.
//
// Stored project body: name (text), then one byte for promptForComment.
// A ListofProj is stored as an object list: its tag, a 16-bit count, then
// every project as an object (the first with the class description, each
// further one with a reference to it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "database/archive.h"

namespace hr {

struct Project {
  static constexpr archive::ClassInfo kClass{"Project", 0};

  Project() = default;
  Project(std::string name, bool promptForComment)
      : name(std::move(name)), promptForComment(promptForComment) {}

  // The body only; the caller writes or reads the tag in front of it.
  void Store(archive::ArchiveWriter& out) const;
  // Any non-zero flag byte reads as set. False when the body is cut short.
  bool Load(archive::ArchiveReader& in);

  std::string name;  // as typed: case kept, not trimmed
  bool promptForComment = false;
};

// Lists projects it does not own: for writing it points at the projects of
// the project box, which must outlive it; reading hands each project read
// to the caller.
class ListofProj {
 public:
  static constexpr archive::ClassInfo kClass{"ListofProj", 0};

  void Add(const Project& project) { projects_.push_back(&project); }
  std::size_t Count() const { return projects_.size(); }

  // Writes the list as one object.
  void StoreObject(archive::ArchiveWriter& out) const;
  // Reads one ListofProj object; on true `projects` holds its elements in
  // list order, nullptr for a null element (no object). On false (damaged,
  // cut short, another class or schema) `projects` is empty.
  static bool LoadObject(archive::ArchiveReader& in,
                         std::vector<std::unique_ptr<Project>>& projects);

 private:
  std::vector<const Project*> projects_;
};

}  // namespace hr
