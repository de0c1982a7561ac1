// The Sessions window's pictures, written by the screenshots program.
#pragma once

#include <QString>

namespace hr {
class MainWindow;

// Books a past week into the window's database and writes
// sessions-window.png (the week, a session chosen), sessions-drag.png (the
// strip while a bar's end is dragged) and sessions-split.png (a split asked
// about: the strip hatched, the preview over the window) into `out`. False when a picture or a
// session could not be made.
bool SessionsPictures(MainWindow& window, const QString& out);

}  // namespace hr
