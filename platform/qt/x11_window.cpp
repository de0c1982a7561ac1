/*
 * Reads and writes properties of one window directly on the X connection Qt already holds.
 * RequestFrameExtents messages the window manager and polls for the property it sets in answer,
 * while SkipTaskbar extends the window's own state list. Both wait for server replies through the
 * same helpers, and both give up quietly when there is no X11 connection.
 */
#include "platform/qt/x11_window.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace hr::platform {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Take(T* reply) {
  // xcb replies come from malloc and belong to the caller, hence free. A failed request gives
  // null, which callers must test before use.
  return Reply<T>(reply, &std::free);
}

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* conn, const char* name) {
  // The 0 tells the server to create a missing atom, so a name nobody has used yet still gets one.
  auto reply = Take(xcb_intern_atom_reply(
      conn, xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t RootOf(xcb_connection_t* conn, xcb_window_t w) {
  auto tree = Take(xcb_query_tree_reply(conn, xcb_query_tree(conn, w), nullptr));
  return tree ? tree->root : xcb_window_t{XCB_WINDOW_NONE};
}

// Whether the running window manager lists `atom` in _NET_SUPPORTED.
bool Supported(xcb_connection_t* conn, xcb_window_t root, xcb_atom_t atom) {
  const xcb_atom_t supported = Atom(conn, "_NET_SUPPORTED");
  auto list = Take(xcb_get_property_reply(
      conn, xcb_get_property(conn, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
  if (!list || list->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
  // The length is in bytes and an atom takes four, so 40 bytes are 10 atoms.
  const int count = xcb_get_property_value_length(list.get()) / 4;
  return std::find(atoms, atoms + count, atom) != atoms + count;
}

}  // namespace

std::optional<QMargins> RequestFrameExtents(QWindow& window, std::chrono::milliseconds budget) {
  xcb_connection_t* conn = Connection();
  if (!conn) return std::nullopt;
  const auto w = static_cast<xcb_window_t>(window.winId());
  const xcb_window_t root = RootOf(conn, w);
  const xcb_atom_t request = Atom(conn, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t extents = Atom(conn, "_NET_FRAME_EXTENTS");
  if (!root || !request || !extents || !Supported(conn, root, request)) return std::nullopt;

  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = w;
  message.type = request;
  // The message goes to the root window, where the window manager listens with these masks; its
  // window field says which window is meant.
  xcb_send_event(conn, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(conn);
  // The answer is a property on the window; Qt's own thread takes the
  // events, so the property is read until it is there.
  const auto deadline = std::chrono::steady_clock::now() + budget;
  // Reads at least once, even with a budget of zero. The sleeps block the calling thread.
  do {
    auto reply = Take(xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, w, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 16) {
      const auto* lrtb = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
      // The property holds left, right, top, bottom, but QMargins takes left, top, right, bottom:
      // 1, 2, 30, 4 becomes QMargins(1, 30, 2, 4).
      return QMargins(static_cast<int>(lrtb[0]), static_cast<int>(lrtb[2]),
                      static_cast<int>(lrtb[1]), static_cast<int>(lrtb[3]));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

// Call this before the window is shown: window managers read the property when a window is mapped,
// and expect a message to the root window for later changes.
void SkipTaskbar(QWindow& window) {
  xcb_connection_t* conn = Connection();
  if (!conn) return;
  const auto w = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t state = Atom(conn, "_NET_WM_STATE");
  const xcb_atom_t wanted[] = {Atom(conn, "_NET_WM_STATE_SKIP_TASKBAR"),
                               Atom(conn, "_NET_WM_STATE_SKIP_PAGER")};
  if (!state || !wanted[0] || !wanted[1]) return;
  // The states already set are read first, because the property is replaced as a whole and would
  // otherwise lose them.
  std::vector<xcb_atom_t> states;
  auto reply = Take(xcb_get_property_reply(
      conn, xcb_get_property(conn, 0, w, state, XCB_ATOM_ATOM, 0, 1024), nullptr));
  if (reply && reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    states.assign(atoms, atoms + xcb_get_property_value_length(reply.get()) / 4);
  }
  for (xcb_atom_t atom : wanted) {
    if (std::find(states.begin(), states.end(), atom) == states.end()) states.push_back(atom);
  }
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(states.size()), states.data());
  xcb_flush(conn);
}

}  // namespace hr::platform
