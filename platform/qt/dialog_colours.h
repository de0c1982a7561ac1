// The dialog colours of the whole program: every dialog, the main window
// and the message boxes included, is light grey (192, 192, 192) with black
// text, white fields and lists, a navy selection and menus of the same
// grey. The palette is complete and set for the classes a platform theme
// colours on its own, so a dark system theme leaves every text readable.
#pragma once

class QApplication;

namespace hr::platform {

void ApplyDialogColours(QApplication& app);

}  // namespace hr::platform
