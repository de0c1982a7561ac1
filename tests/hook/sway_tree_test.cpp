// Which windows of Sway's tree count as dialogs: trees shaped as get_tree
// answers them, tiled windows under "nodes", floating ones under
// "floating_nodes".
#include <gtest/gtest.h>

#include <string>

#include "hook/sway/sway_source.h"

namespace hr::hook {
namespace {

// A workspace holding `tiled` and `floating` (JSON objects, comma-separated).
std::string Tree(const std::string& tiled, const std::string& floating) {
  return R"({"id": 1, "type": "root", "nodes": [{"id": 2, "type": "output", "nodes": [)"
         R"({"id": 3, "type": "workspace", "nodes": [)" +
         tiled + R"(], "floating_nodes": [)" + floating + "]}]}]}";
}

std::string Native(int id, int pid, bool floating) {
  return R"({"id": )" + std::to_string(id) + R"(, "type": ")" +
         (floating ? "floating_con" : "con") + R"(", "pid": )" + std::to_string(pid) +
         R"(, "shell": "xdg_shell", "app_id": "editor", "nodes": [], "floating_nodes": []})";
}

std::string X(int id, const std::string& properties) {
  return R"({"id": )" + std::to_string(id) +
         R"(, "type": "con", "pid": 90, "shell": "xwayland", "app_id": null,)"
         R"( "window_properties": {"class": "Editor")" +
         properties + "}}";
}

TEST(SwayTreeTest, ADialogIsWhatFloatsBesideItsProgramOrWhatXWaylandSaysIsOne) {
  struct Case {
    const char* name;
    std::string tree;
    bool dialog;  // window 10
  } cases[] = {
      {"a tiled native window", Tree(Native(10, 50, false), ""), false},
      {"a native window floating beside another of its program",
       Tree(Native(11, 50, false), Native(10, 50, true)), true},
      {"a native window floating alone", Tree("", Native(10, 50, true)), false},
      {"a native window floating beside another program's",
       Tree(Native(11, 51, false), Native(10, 50, true)), false},
      {"a tiled native window beside another of its program",
       Tree(Native(11, 50, false) + "," + Native(10, 50, false), ""), false},
      {"an XWayland window", Tree(X(10, R"(, "transient_for": null)"), ""), false},
      {"an XWayland window with an owner", Tree(X(10, R"(, "transient_for": 4194304)"), ""), true},
      {"an XWayland window typed normal", Tree(X(10, R"(, "window_type": "normal")"), ""), false},
      {"an XWayland dialog by its type", Tree(X(10, R"(, "window_type": "dialog")"), ""), true},
      {"an XWayland splash screen", Tree(X(10, R"(, "window_type": "splash")"), ""), true},
      {"a window the tree does not hold", Tree(Native(11, 50, false), ""), false},
      {"no tree", "not JSON", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsSwayDialog(c.tree, 10), c.dialog) << c.tree;
  }
}

}  // namespace
}  // namespace hr::hook
