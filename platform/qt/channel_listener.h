// The main window's end of the channel, watched by the event loop: each
// message that arrives is handed to the handler, whose result is the answer.
// The handler may run message boxes; further messages are then handled
// inside them, as sent messages are on the original platform.
//
// Connections are read as their bytes come, each by a notifier of its own,
// never by waiting: a peer that connects and stays silent costs the event
// loop nothing, and is dropped when its message is not whole within
// kReceiveWaitMilliseconds. At most kMaxOpenConnections wait at once; a
// newer one pushes out the oldest, so a flood of idle peers cannot keep a
// real command out.
#pragma once

#include <QObject>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "platform/channel.h"

class QSocketNotifier;
class QTimer;

namespace hr::platform {

class ChannelListener : public QObject {
 public:
  // The block is handed over: from the call on it belongs to the handler.
  using Handler = std::function<std::uint32_t(std::uint32_t number, std::string block)>;

  static constexpr std::size_t kMaxOpenConnections = 32;

  explicit ChannelListener(Handler handler, QObject* parent = nullptr);
  ~ChannelListener() override;

  // What a kDatabaseQueryMessage is answered with, at once and never by the
  // handler; without it (or when it gives none) the answer is that the
  // window cannot tell.
  void AnswerDatabaseQueries(std::function<std::optional<file::FileIdentity>()> query) {
    databaseQuery_ = std::move(query);
  }

  ChannelServer::ListenResult Listen();
  bool Listening() const { return notifier_ != nullptr; }
  // Stops listening at once and drops the connections still being read;
  // allowed from inside the handler.
  void Close();
  // Connections accepted whose message is not whole yet.
  std::size_t OpenConnections() const { return connections_.size(); }

 private:
  struct Connection;

  void OnAcceptable();
  void OnReadable(Connection* connection);
  void Drop(Connection* connection);

  Handler handler_;
  std::function<std::optional<file::FileIdentity>()> databaseQuery_;
  ChannelServer server_;
  QSocketNotifier* notifier_ = nullptr;
  // Oldest first.
  std::list<std::unique_ptr<Connection>> connections_;
};

}  // namespace hr::platform
