#include "platform/qt/channel_listener.h"

#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <utility>

namespace hr::platform {

struct ChannelListener::Connection {
  int fd = -1;
  IncomingMessage message;
  QSocketNotifier* notifier = nullptr;
  QTimer* deadline = nullptr;

  ~Connection() {
    // Either may be the sender of the signal being handled.
    notifier->setEnabled(false);
    notifier->deleteLater();
    deadline->stop();
    deadline->deleteLater();
    if (fd >= 0) ::close(fd);
  }
};

ChannelListener::ChannelListener(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

ChannelListener::~ChannelListener() { Close(); }

ChannelServer::ListenResult ChannelListener::Listen() {
  // Starting over drops the old notifier and the half-read connections, so a repeated call never
  // leaves two notifiers behind.
  Close();
  const ChannelServer::ListenResult result = server_.Listen();
  if (result != ChannelServer::ListenResult::kListening) return result;
  notifier_ = new QSocketNotifier(server_.Fd(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &ChannelListener::OnAcceptable);
  return result;
}

void ChannelListener::Close() {
  if (notifier_) {
    notifier_->setEnabled(false);
    // Closing may happen inside the notifier's own signal.
    notifier_->deleteLater();
    notifier_ = nullptr;
  }
  connections_.clear();
  server_.Close();
}

void ChannelListener::OnAcceptable() {
  // One wake-up may stand for several waiting connections, so this accepts until Accept has none
  // to give.
  for (int fd; (fd = server_.Accept()) >= 0;) {
    if (connections_.size() >= kMaxOpenConnections) connections_.pop_front();
    auto connection = std::make_unique<Connection>();
    Connection* raw = connection.get();
    raw->fd = fd;
    raw->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    raw->deadline = new QTimer(this);
    raw->deadline->setSingleShot(true);
    // The raw pointer holds for both lambdas while the entry is in the list: its destructor
    // disables the notifier and stops the timer.
    connect(raw->notifier, &QSocketNotifier::activated, this, [this, raw] { OnReadable(raw); });
    connect(raw->deadline, &QTimer::timeout, this, [this, raw] { Drop(raw); });
    raw->deadline->start(kReceiveWaitMilliseconds);
    // Bytes that came with the connection wake the notifier at once.
    connections_.push_back(std::move(connection));
  }
}

void ChannelListener::Drop(Connection* connection) {
  connections_.remove_if([connection](const auto& c) { return c.get() == connection; });
}

void ChannelListener::OnReadable(Connection* connection) {
  switch (connection->message.ReadAvailable(connection->fd)) {
    case IncomingMessage::State::kPartial:
      return;
    case IncomingMessage::State::kBroken:
      Drop(connection);
      return;
    case IncomingMessage::State::kComplete:
      break;
  }
  ChannelServer::Message message;
  message.number = connection->message.Number();
  message.block = connection->message.TakeBlock();
  message.connection = std::exchange(connection->fd, -1);
  Drop(connection);
  if (message.number == kDatabaseQueryMessage) {
    ChannelServer::ReplyDatabase(message, databaseQuery_ ? databaseQuery_() : std::nullopt);
    return;
  }

  // The handler may close or destroy this listener; the answer goes out all
  // the same, since the sender waits for it.
  const Handler handler = handler_;
  const std::uint32_t result = handler(message.number, std::move(message.block));
  ChannelServer::Reply(message, result);
}

}  // namespace hr::platform
