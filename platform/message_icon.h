// The icon of a message box, for code that asks for a message without
// showing it itself.
#pragma once

namespace hr::platform {

enum class MessageIcon { kNone, kInformation, kExclamation, kStop, kQuestion };

}  // namespace hr::platform
