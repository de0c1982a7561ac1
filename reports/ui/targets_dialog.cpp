/*
 * Shows the target hours from the settings in a fixed dialog and stores them again on OK. Fields()
 * pairs the edit controls with their settings keys, and both the constructor and accept() walk
 * that one list, so a field is loaded and saved under the same key. accept() parses the whole list
 * first and writes afterwards.
 */
#include "reports/ui/targets_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "platform/qt/message_box.h"
#include "reports/targets.h"
#include "resources/resource.h"

namespace hr {

namespace {

using platform::ControlKind;

// The weekdays from Monday, as a working week is read.
constexpr int kWeekdays[] = {1, 2, 3, 4, 5, 6, 0};
// Parallel to kWeekdays: label i names weekday kWeekdays[i], so the two lists have to be reordered
// together.
constexpr const char* kDayLabels[] = {
    "&Monday:", "&Tuesday:", "W&ednesday:", "T&hursday:", "&Friday:", "&Saturday:", "S&unday:"};

const platform::DialogTemplate& Template() {
  static const platform::DialogTemplate dialog = [] {
    platform::DialogTemplate t{res::kDialogTargets, "Target Hours", 170, 190, {}};
    t.controls.push_back({-1, ControlKind::kStatic,
                          "Hours as H:MM (8:00), 0 for a free day; an empty day follows the "
                          "daily target.",
                          8, 6, 154, 18});
    t.controls.push_back({-1, ControlKind::kStatic, "&Daily target:", 8, 30, 70, 8});
    t.controls.push_back({res::kTargetDaily, ControlKind::kEdit, "", 84, 28, 40, 12});
    t.controls.push_back({-1, ControlKind::kStatic, "&Weekly target:", 8, 46, 70, 8});
    t.controls.push_back({res::kTargetWeekly, ControlKind::kEdit, "", 84, 44, 40, 12});
    for (int i = 0; i < 7; ++i) {
      // Rows start at 66 and are 14 units apart, so the seventh sits at 150 and its edit ends at
      // 162, just above the buttons at 170.
      const int y = 66 + i * 14;
      t.controls.push_back({-1, ControlKind::kStatic, kDayLabels[i], 16, y + 2, 62, 8});
      // The id follows the weekday number, not the row: the first row is kTargetDay + 1 and the
      // last, Sunday, is kTargetDay + 0.
      t.controls.push_back({res::kTargetDay + kWeekdays[i], ControlKind::kEdit, "", 84, y, 40, 12});
    }
    t.controls.push_back({res::kIdOk, ControlKind::kDefPushButton, "OK", 26, 170, 50, 14});
    t.controls.push_back({res::kIdCancel, ControlKind::kPushButton, "Cancel", 94, 170, 50, 14});
    return t;
  }();
  return dialog;
}

// Each field with the key it is stored under.
std::vector<std::pair<int, const char*>> Fields() {
  std::vector<std::pair<int, const char*>> fields = {
      {res::kTargetDaily, target_settings::kDaily}, {res::kTargetWeekly, target_settings::kWeekly}};
  for (int day : kWeekdays) fields.push_back({res::kTargetDay + day, target_settings::DayKey(day)});
  return fields;
}

}  // namespace

TargetsDialog::TargetsDialog(QWidget* owner, const SettingsFile& settings)
    : platform::TemplateDialog(owner, Template()), settings_(settings) {
  for (const auto& [id, key] : Fields()) {
    // Stored text that does not parse appears as an empty field, and OK then stores it as empty.
    const std::optional<std::int32_t> stored =
        ParseTargetText(settings_.ReadText(target_settings::kSection, key, ""));
    ControlAs<QLineEdit>(id)->setText(stored ? QString::fromStdString(TargetText(*stored)) : "");
  }
  connect(ControlAs<QPushButton>(res::kIdOk), &QPushButton::clicked, this, &TargetsDialog::accept);
  connect(ControlAs<QPushButton>(res::kIdCancel), &QPushButton::clicked, this, &QDialog::reject);
}

bool TargetsDialog::Run() { return exec() == QDialog::Accepted; }

void TargetsDialog::accept() {
  std::vector<std::pair<const char*, std::string>> values;
  for (const auto& [id, key] : Fields()) {
    auto* field = ControlAs<QLineEdit>(id);
    const std::string text = field->text().trimmed().toStdString();
    const std::optional<std::int32_t> seconds = ParseTargetText(text);
    // Empty text passes. The first bad field in the order of Fields() gets the message and the
    // focus.
    if (!text.empty() && !seconds) {
      platform::ShowMessageBox(this, "Chronotallyware", "Enter the hours as H:MM, such as 8:00.",
                               platform::MessageIcon::kExclamation, platform::MessageButtons::kOk);
      field->setFocus();
      field->selectAll();
      return;
    }
    // Tests whether there is a value, not whether it is nonzero: a parsed 0 is stored as a target,
    // an empty field as empty text.
    values.emplace_back(key, seconds ? TargetText(*seconds) : "");
  }
  // Reached once all nine fields have passed, so a single bad entry leaves the stored targets as
  // they were.
  for (const auto& [key, value] : values)
    settings_.WriteText(target_settings::kSection, key, value);
  QDialog::accept();
}

}  // namespace hr
