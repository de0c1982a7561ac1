// Alt with a letter or digit that no mnemonic, menu or shortcut takes is
// swallowed, as dialogs on the desktop do, instead of typing the letter
// into the focused field.
#pragma once

class QCoreApplication;

namespace hr::platform {

// For every window of the application, from now on.
void SwallowUnboundAltLetters(QCoreApplication& application);

}  // namespace hr::platform
