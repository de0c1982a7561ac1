/*
 * Fills and reads the date and time fields of a dialog that passes in its own control numbers, and
 * shows its refusals; no state is kept here.
 */
#include "dialogs/ui/earlier_fields.h"

#include <QLineEdit>

#include "database/clock.h"
#include "dialogs/punch_earlier_check.h"
#include "platform/qt/message_box.h"

namespace hr {

void SetEarlierDefaults(platform::TemplateDialog& dialog, int dateId, int timeId, bool use24Hour) {
  // Both texts come from one reading of the clock, so they cannot fall on different sides of
  // midnight.
  const EarlierDefaults defaults = MakeEarlierDefaults(Now(), use24Hour);
  dialog.ControlAs<QLineEdit>(dateId)->setText(QString::fromStdString(defaults.date));
  dialog.ControlAs<QLineEdit>(timeId)->setText(QString::fromStdString(defaults.time));
}

std::string FieldText(const platform::TemplateDialog& dialog, int id) {
  return dialog.ControlAs<QLineEdit>(id)->text().toStdString();
}

void ShowRefusal(QWidget* owner, const CheckMessage& message) {
  platform::ShowMessageBox(owner, message.caption, message.text,
                           platform::MessageIcon::kExclamation, platform::MessageButtons::kOk);
}

}  // namespace hr
