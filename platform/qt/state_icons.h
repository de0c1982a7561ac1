// The icon resources "TIMEICON" (punched in) and "OUTICON" (punched out),
// drawn from SVG built into the program.
#pragma once

#include <QIcon>

namespace hr::platform {

// The icon of that resource name; an unknown name gives the null icon.
QIcon StateIcon(const char* name);

}  // namespace hr::platform
