#include "projects/ui/combo_project_box.h"

#include <QListWidget>

#include "platform/qt/shown_text.h"
#include "platform/qt/simple_combo_box.h"
#include "projects/project_names.h"

namespace hr {

struct ComboProjectBox::Entry {
  std::string text;
  std::unique_ptr<Project> project;
};

namespace {

// Items added to the widget directly (none of ours) have no entry; their
// text is all there is.
std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

ComboProjectBox::ComboProjectBox(platform::SimpleComboBox& box) : box_(box) {
  // The display texts read back to names that compare as the stored ones
  // do, so ordering the widget's texts orders the names.
  box_.SetOrder(
      [](const QString& a, const QString& b) { return CompareProjectNames(Utf8(a), Utf8(b)); });
}

ComboProjectBox::~ComboProjectBox() { Clear(); }

QString ComboProjectBox::DisplayText(std::string_view name) { return platform::ShownText(name); }

ComboProjectBox::Entry* ComboProjectBox::EntryAt(int index) const {
  return static_cast<Entry*>(box_.DataAt(index));
}

int ComboProjectBox::Count() const { return box_.Count(); }

std::string ComboProjectBox::Text(int index) const {
  if (const Entry* entry = EntryAt(index)) return entry->text;
  return Utf8(box_.TextAt(index));
}

Project* ComboProjectBox::ProjectAt(int index) const {
  const Entry* entry = EntryAt(index);
  return entry ? entry->project.get() : nullptr;
}

int ComboProjectBox::AddSorted(std::string text, std::unique_ptr<Project> project) {
  const QString shown = DisplayText(text);
  auto entry = std::make_unique<Entry>(Entry{std::move(text), std::move(project)});
  const int index = box_.AddSorted(shown, entry.get());
  entry.release();  // the item's payload owns it now
  return index;
}

void ComboProjectBox::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  const bool selected = index == Selection();
  std::unique_ptr<Entry> entry(EntryAt(index));
  box_.SetDataAt(index, nullptr);
  box_.DeleteAt(index);
  // The list would move the selection to a neighbour; the edit field keeps
  // its text.
  if (selected) SelectOnly(-1);
}

void ComboProjectBox::Clear() {
  for (int i = 0, n = Count(); i < n; ++i) {
    delete EntryAt(i);
    box_.SetDataAt(i, nullptr);
  }
  box_.Clear();
}

int ComboProjectBox::Selection() const { return box_.CurrentIndex(); }

void ComboProjectBox::SetSelection(int index) {
  if (index < 0 || index >= Count()) {
    box_.SetCurrentIndex(-1);
    box_.SetEditText(QString());
    return;
  }
  box_.SetCurrentIndex(index);
}

std::string ComboProjectBox::EditText() const {
  const QString shown = box_.EditText();
  // The selected entry first: of two names that show alike, the one picked.
  if (const Entry* selected = EntryAt(Selection());
      selected && DisplayText(selected->text) == shown)
    return selected->text;
  return StoredProjectName(*this, Utf8(shown));
}

void ComboProjectBox::SetEditText(std::string text) { box_.SetEditText(DisplayText(text)); }

bool ComboProjectBox::SelectTypedEntry() {
  const int typed = FindProjectEntry(*this, EditText());
  if (typed == Selection()) return false;
  SelectOnly(typed);
  return true;
}

void ComboProjectBox::SelectOnly(int index) {
  QListWidget* list = box_.List();
  if (index < 0) {
    list->clearSelection();
    list->setCurrentItem(nullptr);
  } else {
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    list->scrollToItem(list->item(index));
  }
}

}  // namespace hr
