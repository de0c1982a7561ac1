// A stand-in Wayland compositor for the watch tests: it has no surfaces,
// only the standard toplevel list (with --wlr the wlroots one too, with
// --wlr-only that one alone), whose windows the test opens, retitles and
// closes by commands on standard input, one a line, each answered "ok"
// once sent to the clients:
//   open ID APP_ID TITLE   a window ("-" for no app id; the title may be
//                          empty or hold blanks)
//   dialog ID OF APP_ID TITLE
//                          a window whose parent is window OF, which only
//                          the wlroots list (from version 3) names
//   title ID TITLE         a new title, then done
//   close ID               closed
//   finish                 finished on every list: the list is over
//   lists                  "ok ext=N wlr=N": the lists bound and not stopped
// It prints "ready SOCKET" once clients can connect to SOCKET in
// $XDG_RUNTIME_DIR, and ends at the end of its input.
#include <unistd.h>
#include <wayland-server.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ext-foreign-toplevel-list-v1-server-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-server-protocol.h"

namespace {

struct Window {
  std::string appId;
  std::string title;
  int parent = 0;
  std::vector<wl_resource*> handles;
  std::vector<wl_resource*> wlrHandles;
};

struct Server {
  wl_display* display = nullptr;
  std::map<int, Window> windows;
  std::vector<wl_resource*> extLists;
  std::vector<wl_resource*> wlrLists;
  std::string input;
};

void Forget(std::vector<wl_resource*>& list, wl_resource* resource) {
  list.erase(std::remove(list.begin(), list.end(), resource), list.end());
}

void DestroyResource(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

// A handle is dropped from its window when the client destroys it.
void OnHandleGone(wl_resource* handle) {
  auto* server = static_cast<Server*>(wl_resource_get_user_data(handle));
  for (auto& [id, window] : server->windows) {
    Forget(window.handles, handle);
    Forget(window.wlrHandles, handle);
  }
}

const struct ext_foreign_toplevel_handle_v1_interface kHandle = {&DestroyResource};

void SendDetails(wl_resource* handle, const Window& window) {
  if (window.appId != "-") ext_foreign_toplevel_handle_v1_send_app_id(handle, window.appId.c_str());
  ext_foreign_toplevel_handle_v1_send_title(handle, window.title.c_str());
  ext_foreign_toplevel_handle_v1_send_done(handle);
}

void Announce(Server& server, wl_resource* list, int id, Window& window) {
  wl_resource* handle =
      wl_resource_create(wl_resource_get_client(list), &ext_foreign_toplevel_handle_v1_interface,
                         wl_resource_get_version(list), 0);
  wl_resource_set_implementation(handle, &kHandle, &server, &OnHandleGone);
  ext_foreign_toplevel_list_v1_send_toplevel(list, handle);
  ext_foreign_toplevel_handle_v1_send_identifier(handle, ("window-" + std::to_string(id)).c_str());
  SendDetails(handle, window);
  window.handles.push_back(handle);
}

void StopExt(wl_client*, wl_resource* list) {
  auto* server = static_cast<Server*>(wl_resource_get_user_data(list));
  const auto live = std::find(server->extLists.begin(), server->extLists.end(), list);
  if (live == server->extLists.end()) return;  // finished already
  server->extLists.erase(live);
  ext_foreign_toplevel_list_v1_send_finished(list);
}

const struct ext_foreign_toplevel_list_v1_interface kExtList = {&StopExt, &DestroyResource};

void OnExtListGone(wl_resource* list) {
  Forget(static_cast<Server*>(wl_resource_get_user_data(list))->extLists, list);
}

// A new list is told every window open now.
void BindExt(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
  auto* server = static_cast<Server*>(data);
  wl_resource* list = wl_resource_create(client, &ext_foreign_toplevel_list_v1_interface,
                                         static_cast<int>(version), id);
  wl_resource_set_implementation(list, &kExtList, server, &OnExtListGone);
  server->extLists.push_back(list);
  for (auto& [windowId, window] : server->windows) Announce(*server, list, windowId, window);
}

// The wlroots handles take the requests a client may send and do nothing.
void Ignore(wl_client*, wl_resource*) {}
void IgnoreSeat(wl_client*, wl_resource*, wl_resource*) {}
void IgnoreRectangle(wl_client*, wl_resource*, wl_resource*, std::int32_t, std::int32_t,
                     std::int32_t, std::int32_t) {}
void IgnoreOutput(wl_client*, wl_resource*, wl_resource*) {}

const struct zwlr_foreign_toplevel_handle_v1_interface kWlrHandle = {
    &Ignore, &Ignore,          &Ignore,          &Ignore,       &IgnoreSeat,
    &Ignore, &IgnoreRectangle, &DestroyResource, &IgnoreOutput, &Ignore};

void AnnounceWlr(Server& server, wl_resource* manager, Window& window) {
  wl_client* client = wl_resource_get_client(manager);
  const int version = wl_resource_get_version(manager);
  wl_resource* handle =
      wl_resource_create(client, &zwlr_foreign_toplevel_handle_v1_interface, version, 0);
  wl_resource_set_implementation(handle, &kWlrHandle, &server, &OnHandleGone);
  zwlr_foreign_toplevel_manager_v1_send_toplevel(manager, handle);
  if (window.appId != "-") {
    zwlr_foreign_toplevel_handle_v1_send_app_id(handle, window.appId.c_str());
  }
  zwlr_foreign_toplevel_handle_v1_send_title(handle, window.title.c_str());
  const auto parent = server.windows.find(window.parent);
  if (parent != server.windows.end() &&
      version >= ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_PARENT_SINCE_VERSION) {
    for (wl_resource* of : parent->second.wlrHandles) {
      if (wl_resource_get_client(of) == client) {
        zwlr_foreign_toplevel_handle_v1_send_parent(handle, of);
      }
    }
  }
  zwlr_foreign_toplevel_handle_v1_send_done(handle);
  window.wlrHandles.push_back(handle);
}

void StopWlr(wl_client*, wl_resource* manager) {
  zwlr_foreign_toplevel_manager_v1_send_finished(manager);
  wl_resource_destroy(manager);
}

const struct zwlr_foreign_toplevel_manager_v1_interface kWlrList = {&StopWlr};

void OnWlrListGone(wl_resource* manager) {
  Forget(static_cast<Server*>(wl_resource_get_user_data(manager))->wlrLists, manager);
}

void BindWlr(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
  auto* server = static_cast<Server*>(data);
  wl_resource* manager = wl_resource_create(client, &zwlr_foreign_toplevel_manager_v1_interface,
                                            static_cast<int>(version), id);
  wl_resource_set_implementation(manager, &kWlrList, server, &OnWlrListGone);
  server->wlrLists.push_back(manager);
  for (auto& [windowId, window] : server->windows) AnnounceWlr(*server, manager, window);
}

std::string Rest(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
  return rest;
}

std::string Run(Server& server, const std::string& line) {
  std::istringstream in(line);
  std::string command;
  int id = 0;
  in >> command;
  int parent = 0;
  if ((command == "open" && in >> id) || (command == "dialog" && in >> id >> parent)) {
    Window& window = server.windows[id];
    window.parent = parent;
    in >> window.appId;
    window.title = Rest(in);
    for (wl_resource* list : server.extLists) Announce(server, list, id, window);
    for (wl_resource* manager : server.wlrLists) AnnounceWlr(server, manager, window);
  } else if (command == "title" && in >> id && server.windows.count(id)) {
    Window& window = server.windows[id];
    window.title = Rest(in);
    for (wl_resource* handle : window.handles) {
      ext_foreign_toplevel_handle_v1_send_title(handle, window.title.c_str());
      ext_foreign_toplevel_handle_v1_send_done(handle);
    }
    for (wl_resource* handle : window.wlrHandles) {
      zwlr_foreign_toplevel_handle_v1_send_title(handle, window.title.c_str());
      zwlr_foreign_toplevel_handle_v1_send_done(handle);
    }
  } else if (command == "close" && in >> id && server.windows.count(id)) {
    for (wl_resource* handle : server.windows[id].handles) {
      ext_foreign_toplevel_handle_v1_send_closed(handle);
    }
    for (wl_resource* handle : server.windows[id].wlrHandles) {
      zwlr_foreign_toplevel_handle_v1_send_closed(handle);
    }
    server.windows.erase(id);
  } else if (command == "finish") {
    for (wl_resource* list : server.extLists) ext_foreign_toplevel_list_v1_send_finished(list);
    server.extLists.clear();
  } else if (command == "lists") {
    return "ok ext=" + std::to_string(server.extLists.size()) +
           " wlr=" + std::to_string(server.wlrLists.size());
  } else {
    return "error " + line;
  }
  return "ok";
}

int OnInput(int fd, std::uint32_t mask, void* data) {
  auto* server = static_cast<Server*>(data);
  char chunk[4096];
  const ssize_t n = (mask & WL_EVENT_READABLE) ? read(fd, chunk, sizeof chunk) : 0;
  if (n <= 0) {
    wl_display_terminate(server->display);
    return 0;
  }
  server->input.append(chunk, static_cast<std::size_t>(n));
  for (std::size_t nl; (nl = server->input.find('\n')) != std::string::npos;) {
    const std::string line = server->input.substr(0, nl);
    server->input.erase(0, nl + 1);
    const std::string answer = Run(*server, line);
    wl_display_flush_clients(server->display);
    std::printf("%s\n", answer.c_str());
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool wlrOnly = argc > 1 && std::strcmp(argv[1], "--wlr-only") == 0;
  const bool wlr = wlrOnly || (argc > 1 && std::strcmp(argv[1], "--wlr") == 0);
  Server server;
  server.display = wl_display_create();
  const char* socket = server.display ? wl_display_add_socket_auto(server.display) : nullptr;
  if (!socket) {
    std::printf("error no socket\n");
    return 1;
  }
  if (!wlrOnly) {
    wl_global_create(server.display, &ext_foreign_toplevel_list_v1_interface, 1, &server, &BindExt);
  }
  if (wlr) {
    wl_global_create(server.display, &zwlr_foreign_toplevel_manager_v1_interface, 3, &server,
                     &BindWlr);
  }
  wl_event_source* input = wl_event_loop_add_fd(wl_display_get_event_loop(server.display),
                                                STDIN_FILENO, WL_EVENT_READABLE, &OnInput, &server);
  std::printf("ready %s\n", socket);
  std::fflush(stdout);
  wl_display_run(server.display);
  wl_event_source_remove(input);
  wl_display_destroy_clients(server.display);
  wl_display_destroy(server.display);
  return 0;
}
