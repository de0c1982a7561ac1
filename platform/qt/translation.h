// The user's language for the texts hrmain shows. The tables and the
// Qt-free core hold English; these turn it into the user's language as it
// becomes a QString, so no table or message needs to know of translation.
#pragma once

#include <QString>

#include "platform/message_text.h"

class QCoreApplication;

namespace hr::platform {

// The one context every text is translated in: the tables share texts
// across dialogs, and one text gets one translation.
inline constexpr char kTextContext[] = "Chronotallyware";

// `english` in the installed language; itself when none is installed or
// the text has no translation.
QString Translated(const char* english);
QString Translated(const QString& english);

// A text put together by the core: its pattern in the installed language
// (in the plural form of its count) with the same parts filled in; the
// English text as it is where no translation has the pattern.
QString Translated(const MessageText& text);

// The language messages are in, as a locale name ("de_DE", "fr"): the first
// of LANGUAGE's list, else LC_ALL, LC_MESSAGES, LANG. Empty for C and POSIX.
QString MessageLanguage();

// Installs the program's and Qt's own translations for `language` ("de",
// "fr_FR.UTF-8"), replacing any installed before; empty or English installs
// none. Returns whether the program's own translation was found.
bool InstallTranslations(QCoreApplication& app, const QString& language);

// The language of the program's installed translation ("de"); empty for
// English.
QString InstalledLanguage();

}  // namespace hr::platform
