/*
 * Lets the user pick a project from a sorted list, and shows the About box. The list is sorted by
 * shown text while the names live in the project box, so each line carries its entry index, and
 * TakeSelection uses that index to fetch the stored name. The buttons and the double click end the
 * popup with a result code, which Run narrows to three values. The caller reads Name and Entry
 * after that.
 */
#include "dialogs/ui/project_popup.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "dialogs/popup_choice.h"
#include "platform/qt/list_controls.h"
#include "projects/project_names.h"
#include "projects/ui/combo_project_box.h"
#include "resources/resource.h"

namespace hr {

namespace {

using platform::ControlKind;

const platform::DialogTemplate& PopupTemplate() {
  static const platform::DialogTemplate dialog{
      res::kDialogProjectPopup,
      "",
      108,
      100,
      {
          {res::kPopupLabel, ControlKind::kStatic, "&Select project:", 4, 4, 62, 8},
          {res::kPopupList, ControlKind::kListBox, "", 4, 14, 62, 82, platform::kStyleSort},
          {res::kPopupIn, ControlKind::kDefPushButton, "&In", 70, 14, 34, 14},
          {res::kPopupOut, ControlKind::kPushButton, "&Out", 70, 34, 34, 14},
          {res::kIdCancel, ControlKind::kPushButton, "Cancel", 70, 54, 34, 14},
      },
      platform::kDialogNoCaption};
  return dialog;
}

// Parts numbered -1 are never looked up; the text line and OK have numbers because the constructor
// needs them.
const platform::DialogTemplate& AboutTemplate() {
  static const platform::DialogTemplate dialog{
      res::kDialogAbout,
      "About Chronotallyware",
      200,
      108,
      {
          {-1, ControlKind::kIcon, res::kIconPunchedIn, 88, 6, 24, 24},
          {-1, ControlKind::kStatic, "Chronotallyware", 8, 38, 184, 8, platform::kStyleCenter},
          {-1, ControlKind::kStatic, "Version 1.2", 8, 50, 184, 8, platform::kStyleCenter},
          {res::kAboutSeen, ControlKind::kStatic, "", 8, 64, 184, 18, platform::kStyleCenter},
          {res::kIdOk, ControlKind::kDefPushButton, "OK", 75, 86, 50, 14},
      }};
  return dialog;
}

// Orders lines by what the user reads, which can differ from the stored name.
int CompareShownNames(const QString& a, const QString& b) {
  return CompareProjectNames(a.toUtf8().toStdString(), b.toUtf8().toStdString());
}

}  // namespace

ProjectPopup::ProjectPopup(QWidget* owner, DialogContext& context, std::string name)
    : platform::TemplateDialog(owner, PopupTemplate()), context_(context), name_(std::move(name)) {
  // No caption is drawn; window lists still name the program.
  setWindowTitle(QStringLiteral("Chronotallyware"));
  auto* list = ControlAs<platform::ListBox>(res::kPopupList);
  // Sorted as the project box sorts: the lines come in its order, and each
  // carries the index of its entry.
  list->SetOrder(&CompareShownNames);
  const std::vector<std::string> names = EntryNames(context_.projects);
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    list->AddString(ComboProjectBox::DisplayText(names[i]), i);
  }
  // This is an index into names, not a row, so the loop below compares the carried values. If
  // entries 0 and 1 sort into rows 1 and 0, a result of 0 selects row 1. A negative result matches
  // no row, and nothing gets selected.
  const int preselected = FirstNameBeginningWith(names, name_);
  for (int row = 0; row < list->count(); ++row) {
    if (list->ValueAt(row).toInt() == preselected) list->SetSelection(row);
  }
  list->setFocus();

  connect(ControlAs<QPushButton>(res::kPopupIn), &QPushButton::clicked, this,
          &ProjectPopup::accept);
  // Out needs no project, so it skips the selection check that accept makes.
  connect(ControlAs<QPushButton>(res::kPopupOut), &QPushButton::clicked, this,
          [this] { done(res::kPopupOut); });
  connect(ControlAs<QPushButton>(res::kIdCancel), &QPushButton::clicked, this,
          &ProjectPopup::reject);
  connect(list, &platform::ListBox::doubleClickedAt, this, &ProjectPopup::OnDoubleClick);
}

void ProjectPopup::PlaceNear(QPoint globalPosition) {
  // Must come first: the clamping below uses the final width and height.
  adjustSize();
  QScreen* screen = QGuiApplication::screenAt(globalPosition);
  // screenAt gives null for a point on no screen. If there is no primary screen either, the
  // position is used unclamped.
  if (!screen) screen = QGuiApplication::primaryScreen();
  QPoint corner = globalPosition;
  if (screen) {
    // A tray sits at an edge: the popup opens towards the screen's middle.
    const QRect area = screen->availableGeometry();
    // The inner max keeps the upper bound from dropping below the lower one when the popup is
    // larger than the screen, which std::clamp does not allow. On an area from 0 to 1919 with a
    // width of 200, an x of 1900 becomes 1719.
    corner.setX(std::clamp(corner.x(), area.left(), std::max(area.left(), area.right() - width())));
    corner.setY(std::clamp(corner.y(), area.top(), std::max(area.top(), area.bottom() - height())));
  }
  move(corner);
}

void ProjectPopup::TakeSelection() {
  const auto* list = ControlAs<platform::ListBox>(res::kPopupList);
  const int row = list->Selection();
  // With no line selected, name_ stays the name given to the constructor and entry_ stays -1.
  if (row < 0) return;
  entry_ = list->ValueAt(row).toInt();
  // Takes the stored name, not the shown line. The index holds only as long as the project box
  // keeps its entries while the popup is open.
  name_ = context_.projects.Text(entry_);
}

void ProjectPopup::accept() {
  // In (and Enter) wants a selected line; without one the popup stays open.
  if (ControlAs<platform::ListBox>(res::kPopupList)->Selection() < 0) return;
  TakeSelection();
  done(res::kPopupChosen);
}

// Does not insist on a selection as accept does; the popup then closes with the name it was opened
// with, and Run sorts out an empty one.
void ProjectPopup::OnDoubleClick() {
  TakeSelection();
  done(res::kPopupChosen);
}

int ProjectPopup::Run() {
  const int result = exec();
  switch (result) {
    case res::kPopupChosen:
      return name_.empty() ? res::kIdCancel : result;
    case res::kPopupOut:
      return result;
    // Whatever other code closed the popup becomes kIdCancel, so callers have one value to test
    // for.
    default:
      return res::kIdCancel;
  }
}

AboutDialog::AboutDialog(QWidget* owner, const QString& seen)
    : platform::TemplateDialog(owner, AboutTemplate()) {
  ControlAs<QLabel>(res::kAboutSeen)->setText(seen);
  connect(ControlAs<QPushButton>(res::kIdOk), &QPushButton::clicked, this, &AboutDialog::accept);
}

}  // namespace hr
