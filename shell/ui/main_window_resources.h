// The main window's resources: dialog 102 and menu 103.
#pragma once

#include <span>

#include "platform/qt/dialog_template.h"

namespace hr {

const platform::DialogTemplate& MainWindowTemplate();

// One line of menu 103, in menu order. A line with command 0 and no text is
// a separator; `submenu` names the pop-up the item sits in, if any.
struct MenuEntry {
  const char* menu;
  const char* submenu;
  const char* text;
  int command;
  bool checkable;
};
std::span<const MenuEntry> MainMenu();

}  // namespace hr
