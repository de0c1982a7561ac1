// The dialog colours of the whole program: every dialog, the main window
// and the message boxes included, is light grey (192, 192, 192) with black
// text.
#pragma once

class QApplication;

namespace hr::platform {

void ApplyDialogColours(QApplication& app);

}  // namespace hr::platform
