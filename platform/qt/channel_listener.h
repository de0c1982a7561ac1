// The main window's end of the channel, watched by the event loop: each
// message that arrives is handed to the handler, whose result is the answer.
// The handler may run message boxes; further messages are then handled
// inside them, as sent messages are on the original platform.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/channel.h"

class QSocketNotifier;

namespace hr::platform {

class ChannelListener : public QObject {
 public:
  // The block is handed over: from the call on it belongs to the handler.
  using Handler = std::function<std::uint32_t(std::uint32_t number, std::string block)>;

  explicit ChannelListener(Handler handler, QObject* parent = nullptr);
  ~ChannelListener() override;

  ChannelServer::ListenResult Listen();
  bool Listening() const { return notifier_ != nullptr; }
  // Stops listening at once; allowed from inside the handler.
  void Close();

 private:
  void OnReadable();

  Handler handler_;
  ChannelServer server_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace hr::platform
