#include "platform/qt/channel_listener.h"

#include <QPointer>
#include <QSocketNotifier>
#include <utility>

namespace hr::platform {

ChannelListener::ChannelListener(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

ChannelListener::~ChannelListener() { Close(); }

ChannelServer::ListenResult ChannelListener::Listen() {
  Close();
  const ChannelServer::ListenResult result = server_.Listen();
  if (result != ChannelServer::ListenResult::kListening) return result;
  notifier_ = new QSocketNotifier(server_.Fd(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &ChannelListener::OnReadable);
  return result;
}

void ChannelListener::Close() {
  if (notifier_) {
    notifier_->setEnabled(false);
    // Closing may happen inside the notifier's own signal.
    notifier_->deleteLater();
    notifier_ = nullptr;
  }
  server_.Close();
}

void ChannelListener::OnReadable() {
  ChannelServer::Message message;
  if (!server_.Receive(message)) return;
  QPointer<ChannelListener> self(this);
  const std::uint32_t result = handler_(message.number, std::move(message.block));
  // The answer goes out even when the listener went away meanwhile: the
  // sender waits for it.
  if (self) {
    server_.Reply(message, result);
  } else {
    ChannelServer().Reply(message, result);
  }
}

}  // namespace hr::platform
