/*
 * Stored bytes and widget text are converted through UTF-8 in both directions, with the length
 * passed along, so a zero byte does not cut the text short here.
 */
#include "platform/qt/shown_text.h"

#include "platform/stored_text.h"

namespace hr::platform {

QString ShownText(std::string_view stored) {
  const std::string text = TextAsUtf8(stored);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string StoredText(const QString& shown, std::span<const std::string> known) {
  const QByteArray utf8 = shown.toUtf8();
  return StoredSpelling(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                        known);
}

}  // namespace hr::platform
