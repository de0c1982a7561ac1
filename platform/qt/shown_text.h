// Stored texts in widgets: the one decoding of TextAsUtf8 on the way in,
// StoredSpelling on the way back.
#pragma once

#include <QString>
#include <span>
#include <string>
#include <string_view>

namespace hr::platform {

// How a stored text shows: UTF-8 as it is, anything else as Windows-1252.
QString ShownText(std::string_view stored);

// The bytes to store for a text a widget shows: those of the first of
// `known` that shows as `shown`, else the text as UTF-8.
std::string StoredText(const QString& shown, std::span<const std::string> known = {});

}  // namespace hr::platform
