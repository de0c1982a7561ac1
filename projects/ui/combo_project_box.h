// The project box of the main window: the ProjectBox seam over the simple
// combo box (control 107). Each list item carries, as its payload, the
// entry that owns its Project; the box sorts with CompareProjectNames, so
// it orders exactly as MemoryProjectBox does.
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <string_view>

#include "projects/project_box.h"

namespace hr::platform {
class SimpleComboBox;
}

namespace hr {

class ComboProjectBox final : public ProjectBox {
 public:
  // The widget must outlive the object and, from now on, change only
  // through it: items removed behind its back would keep their projects.
  explicit ComboProjectBox(platform::SimpleComboBox& box);
  // Destroys the projects still in the box and empties it.
  ~ComboProjectBox() override;
  ComboProjectBox(const ComboProjectBox&) = delete;
  ComboProjectBox& operator=(const ComboProjectBox&) = delete;

  int Count() const override;
  // Exactly the text the entry was added with, bytes that are no UTF-8
  // included.
  std::string Text(int index) const override;
  Project* ProjectAt(int index) const override;
  int AddSorted(std::string text, std::unique_ptr<Project> project) override;
  void Delete(int index) override;
  void Clear() override;
  int Selection() const override;
  void SetSelection(int index) override;
  // The edit field's text as stored: the bytes of the entry it shows (a
  // name read as Windows-1252 keeps them), else the typed text in UTF-8.
  std::string EditText() const override;
  void SetEditText(std::string text) override;

  // Selects the first entry the edit field names, whole but for letter
  // case, or none, leaving the typed text as it is; true when the selection
  // changed. Keeps the selection from pointing at an entry the field no
  // longer shows.
  bool SelectTypedEntry();

  // How a name shows in the widget: platform::ShownText, as every view and
  // CompareProjectNames read it.
  static QString DisplayText(std::string_view name);

  platform::SimpleComboBox& Widget() const { return box_; }

 private:
  struct Entry;
  Entry* EntryAt(int index) const;
  void SelectOnly(int index);

  platform::SimpleComboBox& box_;
};

}  // namespace hr
