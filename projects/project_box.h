// The project box: the main window's list of projects with an edit field
// above it. It is the only copy of the projects in memory. Entries are kept
// in CompareProjectNames order, duplicates allowed, and each entry owns the
// Project it carries.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "projects/project.h"

namespace hr {

class ProjectBox {
 public:
  virtual ~ProjectBox() = default;

  virtual int Count() const = 0;
  // The entry's text; empty for an index out of range.
  virtual std::string Text(int index) const = 0;
  // The entry's project; nullptr for an index out of range.
  virtual Project* ProjectAt(int index) const = 0;

  // Inserts an entry at its place in the order, behind the entries that
  // compare equal to it, and returns its index. A selected entry stays
  // selected.
  virtual int AddSorted(std::string text, std::unique_ptr<Project> project) = 0;
  // Removes the entry and destroys its project; an index out of range is
  // ignored. Removing the selected entry leaves nothing selected.
  virtual void Delete(int index) = 0;
  // Removes every entry, destroying the projects, and empties the edit field.
  virtual void Clear() = 0;

  // The selected entry, -1 for none.
  virtual int Selection() const = 0;
  // Selects an entry and shows its text in the edit field; -1 (or an index
  // out of range) selects nothing and empties the edit field.
  virtual void SetSelection(int index) = 0;

  virtual std::string EditText() const = 0;
  virtual void SetEditText(std::string text) = 0;
};

// The first entry whose whole text equals `name` but for letter case; -1
// when there is none.
int FindProjectEntry(const ProjectBox& box, std::string_view name);

// The bytes to store for a project name typed or handed on in UTF-8: those
// of an entry that reads as `name` (a name from an older list may be
// Windows-1252), else `name` itself, so a project keeps one identity.
std::string StoredProjectName(const ProjectBox& box, std::string_view name);

// A project box without a window: the same behaviour, kept in memory.
class MemoryProjectBox : public ProjectBox {
 public:
  int Count() const override { return static_cast<int>(entries_.size()); }
  std::string Text(int index) const override;
  Project* ProjectAt(int index) const override;
  int AddSorted(std::string text, std::unique_ptr<Project> project) override;
  void Delete(int index) override;
  void Clear() override;
  int Selection() const override { return selection_; }
  void SetSelection(int index) override;
  std::string EditText() const override { return editText_; }
  void SetEditText(std::string text) override { editText_ = std::move(text); }

 private:
  struct Entry {
    std::string text;
    std::unique_ptr<Project> project;
  };
  bool Valid(int index) const { return index >= 0 && index < Count(); }

  std::vector<Entry> entries_;
  int selection_ = -1;
  std::string editText_;
};

}  // namespace hr
