// What the two Punch Earlier dialogs share: the date and time fields with
// their defaults, and the message box of a refused check.
#pragma once

#include <string>

#include "dialogs/punch_time_check.h"
#include "platform/qt/dialog_template.h"

namespace hr {

// The present date and time of day (no seconds) in the two fields.
void SetEarlierDefaults(platform::TemplateDialog& dialog, int dateId, int timeId, bool use24Hour);
// An edit field's text in UTF-8.
std::string FieldText(const platform::TemplateDialog& dialog, int id);
// The message box of a refused check: exclamation icon, OK, owned by `owner`.
void ShowRefusal(QWidget* owner, const CheckMessage& message);

}  // namespace hr
