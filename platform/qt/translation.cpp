#include "platform/qt/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "platform/qt/shown_text.h"

namespace hr::platform {

namespace {

std::unique_ptr<QTranslator>& Ours() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

std::unique_ptr<QTranslator>& Qts() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

// Beside the program both in a build (bin/../share) and installed
// (libexec/chronotallyware/../../share), as the help book is.
QString TranslationDirectory() {
  const QDir programDir(QCoreApplication::applicationDirPath());
  for (const char* relative :
       {"../share/chronotallyware/translations", "../../share/chronotallyware/translations"}) {
    const QString candidate = QDir::cleanPath(programDir.filePath(relative));
    if (QFileInfo(candidate).isDir()) return candidate;
  }
  return QString();
}

QString& Installed() {
  static QString language;
  return language;
}

void Remove(std::unique_ptr<QTranslator>& translator) {
  if (!translator) return;
  QCoreApplication::removeTranslator(translator.get());
  translator.reset();
}

}  // namespace

QString Translated(const char* english) {
  if (!english || !*english) return QString::fromUtf8(english ? english : "");
  return QCoreApplication::translate(kTextContext, english);
}

QString Translated(const QString& english) {
  if (english.isEmpty()) return english;
  const QByteArray utf8 = english.toUtf8();
  return QCoreApplication::translate(kTextContext, utf8.constData());
}

QString Translated(const MessageText& text) {
  // Data are stored texts (a name from an older file may be
  // Windows-1252), shown the way every stored text is.
  const QString english = ShownText(text.english);
  if (Installed().isEmpty() || text.pattern.empty()) return english;
  const int count = text.count ? static_cast<int>(*text.count) : -1;
  const QString translated =
      QCoreApplication::translate(kTextContext, text.pattern.c_str(), nullptr, count);
  // Qt hands back the pattern, its %n filled, when it has no translation.
  QString untranslated = QString::fromStdString(text.pattern);
  if (text.count) untranslated.replace(QLatin1String("%n"), QString::number(count));
  if (translated == untranslated) return english;
  // One pass, as the core fills it: a name holding "%2" stays as it is.
  QString filled;
  for (qsizetype i = 0; i < translated.size(); ++i) {
    const QChar next = i + 1 < translated.size() ? translated[i + 1] : QChar();
    const int index = next.unicode() - '1';
    if (translated[i] == '%' && index >= 0 && index < 9 &&
        static_cast<std::size_t>(index) < text.args.size()) {
      filled += Translated(text.args[static_cast<std::size_t>(index)]);
      ++i;
    } else {
      filled += translated[i];
    }
  }
  return filled;
}

QString MessageLanguage() {
  const QString list = qEnvironmentVariable("LANGUAGE");
  const QString first = list.section(':', 0, 0);
  if (!first.isEmpty()) return first;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty()) continue;
    if (value == "C" || value.startsWith("C.") || value == "POSIX") return QString();
    return value;
  }
  return QString();
}

bool InstallTranslations(QCoreApplication& app, const QString& language) {
  Remove(Ours());
  Remove(Qts());
  Installed().clear();
  // "de_DE.UTF-8@euro" is looked up as de_DE, then de.
  QString name = language.section('.', 0, 0).section('@', 0, 0);
  if (name.isEmpty() || name == "C" || name == "POSIX" || name.startsWith("en")) return false;

  bool found = false;
  if (const QString directory = TranslationDirectory(); !directory.isEmpty()) {
    auto ours = std::make_unique<QTranslator>();
    if (ours->load("chronotallyware_" + name, directory)) {
      app.installTranslator(ours.get());
      // "de" of chronotallyware_de.qm, whichever of de_DE or de it came from.
      Installed() = QFileInfo(ours->filePath()).completeBaseName().section('_', 1);
      Ours() = std::move(ours);
      found = true;
    }
  }
  // Qt's own texts (the standard buttons, the file dialog) to match.
  auto qts = std::make_unique<QTranslator>();
  if (qts->load("qtbase_" + name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    app.installTranslator(qts.get());
    Qts() = std::move(qts);
  }
  return found;
}

QString InstalledLanguage() { return Installed(); }

}  // namespace hr::platform
