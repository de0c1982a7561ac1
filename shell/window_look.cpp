/*
 * Turns the punch state into an icon name and a title; the project shows only when minimized and
 * punched in.
 */
#include "shell/window_look.h"

namespace hr {

const char* StateIconName(PunchView::StateIcon icon) {
  return icon == PunchView::StateIcon::kPunchedIn ? kTimeIcon : kOutIcon;
}

std::string WindowTitle(bool minimized, bool punchedIn, const std::string& project) {
  if (!minimized) return "Chronotallyware";
  return punchedIn ? "HrLog - " + project : "HrLog";
}

}  // namespace hr
