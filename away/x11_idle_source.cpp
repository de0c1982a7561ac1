/*
 * Asks the X server about once a second for the time since the last input and delivers each answer
 * as kIdleFor. At most one query is under way: Dispatch sends it and keeps its sequence number in
 * pending_, and a later Dispatch collects the reply. The timeout wakes the pump when the next
 * query is due, the descriptor when the reply arrives. A connection error makes the descriptor -1,
 * which ends the sampling.
 */
#include "away/x11_idle_source.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace hr {

namespace {

constexpr int kSampleMs = 1000;

class X11IdleSource final : public AwaySource {
 public:
  X11IdleSource(xcb_connection_t* connection, xcb_window_t root, AwayDeliver deliver)
      : connection_(connection), root_(root), deliver_(std::move(deliver)) {}
  ~X11IdleSource() override { xcb_disconnect(connection_); }

  int Descriptor() const override {
    return xcb_connection_has_error(connection_) ? -1 : xcb_get_file_descriptor(connection_);
  }

  int TimeoutMs() const override {
    // While a reply is awaited, the descriptor does the waking and no timer is needed. Otherwise
    // 400 ms before next_ gives 400, and a time already past gives 0.
    if (Descriptor() < 0 || pending_) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        next_ - std::chrono::steady_clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
  }

  void Dispatch() override {
    if (Descriptor() < 0) return;
    // Events are not asked for; anything the server sends is dropped.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
    if (pending_) {
      void* reply = nullptr;
      xcb_generic_error_t* error = nullptr;
      // Gives 0 while there is no answer. An error leaves reply null: no sample is delivered, and
      // the next query still goes out when due.
      if (!xcb_poll_for_reply(connection_, *pending_, &reply, &error)) return;  // not yet
      pending_.reset();
      std::free(error);
      if (reply) {
        auto* info = static_cast<xcb_screensaver_query_info_reply_t*>(reply);
        const std::uint32_t idle = info->ms_since_user_input;
        std::free(reply);
        deliver_({AwayEvent::Kind::kIdleFor, idle});
      }
    }
    if (!pending_ && std::chrono::steady_clock::now() >= next_) {
      pending_ = xcb_screensaver_query_info(connection_, root_).sequence;
      xcb_flush(connection_);
      next_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSampleMs);
    }
  }

  std::string Name() const override { return Descriptor() < 0 ? "" : "X11"; }

 private:
  xcb_connection_t* connection_;
  xcb_window_t root_;
  AwayDeliver deliver_;
  std::optional<unsigned int> pending_;
  // Starts at the clock's epoch, so the first Dispatch sends a query at once.
  std::chrono::steady_clock::time_point next_{};
};

}  // namespace

std::unique_ptr<AwaySource> OpenX11IdleSource(AwayDeliver deliver, std::string& why) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    why = "no X display";
    return nullptr;
  }
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(display, &screenNumber);
  // xcb_connect returns a connection object even on failure, and that must be disconnected too.
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    why = "no X display";
    return nullptr;
  }
  const xcb_query_extension_reply_t* extension =
      xcb_get_extension_data(connection, &xcb_screensaver_id);
  if (!extension || !extension->present) {
    xcb_disconnect(connection);
    why = "the X server has no screensaver extension";
    return nullptr;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // A display such as :0.1 gives screen 1 and so one step; rem is 0 once the list has run out.
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) {
    xcb_disconnect(connection);
    why = "no X screen";
    return nullptr;
  }
  return std::make_unique<X11IdleSource>(connection, it.data->root, std::move(deliver));
}

}  // namespace hr
