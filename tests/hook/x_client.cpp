// A scripted X client for the hook tests. Reads one command a line from
// standard input, carries it out, waits until the server has handled it,
// and answers "ok" (or "error ...") on standard output:
//
//   create NAME              a top-level window, not mapped
//   override NAME            an override-redirect one (a menu, a tooltip)
//   inputonly NAME           an InputOnly one
//   transient NAME OWNER     a dialog of OWNER (WM_TRANSIENT_FOR)
//   type NAME KIND           _NET_WM_WINDOW_TYPE: dock, desktop, splash, normal
//   title NAME TEXT          _NET_WM_NAME (UTF-8) and WM_NAME (STRING)
//   netname NAME TEXT        _NET_WM_NAME only
//   wmname NAME TEXT         WM_NAME only
//   map NAME | unmap NAME | destroy NAME
//   managed NAME             waits until a window manager has taken it on
//   storm NAME SECONDS       retitles NAME without pause for that long, then
//                            names it "Storm end"
//   crowd NAME COUNT         COUNT mapped windows NAME0, NAME1, ..., each
//                            titled "NAME<i>"
//   crowdstorm NAME SECONDS  retitles the windows of crowd NAME in turn
//                            without pause for that long, then names each
//                            "NAME<i> end"
//   quieted COUNT            waits until COUNT top-level windows are watched
//                            (another client hears their end) but not for
//                            their properties
//
// TEXT runs to the end of the line; \xHH stands for any byte, \\ for one
// backslash.
#include <unistd.h>
#include <xcb/xcb.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

xcb_connection_t* conn;
xcb_screen_t* screen;
std::map<std::string, xcb_window_t> windows;
std::map<std::string, std::vector<xcb_window_t>> crowds;

xcb_atom_t Atom(const char* name) {
  auto* reply = xcb_intern_atom_reply(
      conn, xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      out += static_cast<char>(std::strtol(text.substr(i + 2, 2).c_str(), nullptr, 16));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

xcb_window_t Create(const std::string& name, bool overrideRedirect, bool inputOnly) {
  const xcb_window_t w = xcb_generate_id(conn);
  const std::uint32_t values[] = {overrideRedirect ? 1u : 0u};
  xcb_create_window(conn, inputOnly ? 0 : XCB_COPY_FROM_PARENT, w, screen->root, 10, 10, 120, 80,
                    inputOnly ? 0 : 1,
                    inputOnly ? XCB_WINDOW_CLASS_INPUT_ONLY : XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
  windows[name] = w;
  return w;
}

void SetText(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const std::string& text) {
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, w, property, type, 8,
                      static_cast<std::uint32_t>(text.size()), text.data());
}

// Answers an error text, or empty when done.
std::string Run(const std::string& line) {
  std::istringstream in(line);
  std::string command, name;
  in >> command >> name;
  std::string rest;
  std::getline(in, rest);
  if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
  const std::string text = Unescape(rest);

  if (command == "create") {
    Create(name, false, false);
  } else if (command == "override") {
    Create(name, true, false);
  } else if (command == "inputonly") {
    Create(name, false, true);
  } else if (command == "crowd") {
    const xcb_atom_t netName = Atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom("UTF8_STRING");
    std::vector<xcb_window_t>& crowd = crowds[name];
    for (long i = 0, count = std::stol(rest); i < count; ++i) {
      const std::string member = name + std::to_string(i);
      const xcb_window_t w = Create(member, false, false);
      SetText(w, netName, utf8, member);
      SetText(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, member);
      xcb_map_window(conn, w);
      crowd.push_back(w);
    }
  } else if (command == "crowdstorm") {
    if (!crowds.count(name)) return "no crowd " + name;
    const std::vector<xcb_window_t>& crowd = crowds[name];
    const xcb_atom_t netName = Atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom("UTF8_STRING");
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(std::stod(rest));
    for (unsigned long i = 0; std::chrono::steady_clock::now() < end; ++i) {
      const std::string title = "Storm " + std::to_string(i);
      const xcb_window_t w = crowd[i % crowd.size()];
      SetText(w, netName, utf8, title);
      SetText(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, title);
    }
    for (std::size_t i = 0; i < crowd.size(); ++i) {
      const std::string title = name + std::to_string(i) + " end";
      SetText(crowd[i], netName, utf8, title);
      SetText(crowd[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, title);
    }
  } else if (command == "quieted") {
    const long wanted = std::stol(name);
    long quiet = 0;
    for (int tries = 0; tries < 500 && quiet < wanted; ++tries, usleep(20000)) {
      auto* tree = xcb_query_tree_reply(conn, xcb_query_tree(conn, screen->root), nullptr);
      if (!tree) return "no tree";
      const xcb_window_t* children = xcb_query_tree_children(tree);
      std::vector<xcb_get_window_attributes_cookie_t> cookies;
      for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        cookies.push_back(xcb_get_window_attributes(conn, children[i]));
      }
      std::free(tree);
      quiet = 0;
      for (auto cookie : cookies) {
        auto* attrs = xcb_get_window_attributes_reply(conn, cookie, nullptr);
        if (attrs && (attrs->all_event_masks & XCB_EVENT_MASK_STRUCTURE_NOTIFY) &&
            !(attrs->all_event_masks & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
          ++quiet;
        }
        std::free(attrs);
      }
    }
    if (quiet < wanted) return "only " + std::to_string(quiet) + " quieted";
  } else {
    if (!windows.count(name)) return "no window " + name;
    const xcb_window_t w = windows[name];
    if (command == "transient") {
      if (!windows.count(rest)) return "no window " + rest;
      const xcb_window_t owner = windows[rest];
      xcb_change_property(conn, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_TRANSIENT_FOR,
                          XCB_ATOM_WINDOW, 32, 1, &owner);
    } else if (command == "type") {
      const std::string atomName = "_NET_WM_WINDOW_TYPE_" + [&] {
        std::string upper = rest;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return upper;
      }();
      const xcb_atom_t kind = Atom(atomName.c_str());
      xcb_change_property(conn, XCB_PROP_MODE_REPLACE, w, Atom("_NET_WM_WINDOW_TYPE"),
                          XCB_ATOM_ATOM, 32, 1, &kind);
    } else if (command == "title" || command == "netname" || command == "wmname") {
      if (command != "wmname") SetText(w, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), text);
      if (command != "netname") SetText(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, text);
    } else if (command == "managed") {
      const xcb_atom_t wmState = Atom("WM_STATE");
      for (int tries = 0;; ++tries) {
        auto* state = xcb_get_property_reply(
            conn, xcb_get_property(conn, 0, w, wmState, wmState, 0, 1), nullptr);
        const bool managed = state && state->type == wmState;
        std::free(state);
        if (managed) break;
        if (tries == 500) return "not managed";
        usleep(10000);
      }
    } else if (command == "storm") {
      const xcb_atom_t netName = Atom("_NET_WM_NAME");
      const xcb_atom_t utf8 = Atom("UTF8_STRING");
      const auto end =
          std::chrono::steady_clock::now() + std::chrono::duration<double>(std::stod(rest));
      for (unsigned long i = 0; std::chrono::steady_clock::now() < end; ++i) {
        const std::string title = "Storm " + std::to_string(i);
        SetText(w, netName, utf8, title);
        SetText(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, title);
      }
      SetText(w, netName, utf8, "Storm end");
      SetText(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Storm end");
    } else if (command == "map") {
      xcb_map_window(conn, w);
    } else if (command == "unmap") {
      xcb_unmap_window(conn, w);
    } else if (command == "destroy") {
      xcb_destroy_window(conn, w);
      windows.erase(name);
    } else {
      return "unknown command " + command;
    }
  }
  // A round trip: every request before it has been carried out.
  std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
  return xcb_connection_has_error(conn) ? "connection lost" : "";
}

}  // namespace

int main() {
  conn = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(conn)) {
    std::cout << "error no display" << std::endl;
    return 1;
  }
  screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
  std::cout << "ready" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "quit") break;
    const std::string error = Run(line);
    std::cout << (error.empty() ? "ok" : "error " + error) << std::endl;
  }
  xcb_disconnect(conn);
  return 0;
}
