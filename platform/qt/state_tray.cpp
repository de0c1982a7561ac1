#include "platform/qt/state_tray.h"

#include <QCursor>
#include <QSystemTrayIcon>
#include <QTimer>

namespace hr::platform {

StateTray::StateTray(QObject* parent) : QObject(parent) {}

StateTray::~StateTray() = default;

void StateTray::SetIcon(const QIcon& icon) {
  icon_ = icon;
  if (tray_) tray_->setIcon(icon);
}

void StateTray::SetToolTip(const QString& text) {
  toolTip_ = text;
  if (tray_) tray_->setToolTip(text);
}

void StateTray::SetShown(bool shown) {
  if (shown && !tray_) {
    // Asked each time: a tray may appear after the program started.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    tray_ = new QSystemTrayIcon(icon_, this);
    tray_->setToolTip(toolTip_);
    connect(tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
              switch (reason) {
                case QSystemTrayIcon::Trigger:
                case QSystemTrayIcon::DoubleClick:
                  emit restoreRequested();
                  break;
                case QSystemTrayIcon::Context: {
                  // A StatusNotifier host's ContextMenu call is answered
                  // once this returns, and the popup runs a loop of its
                  // own: it opens after the answer, not before.
                  const QPoint at = QCursor::pos();
                  QTimer::singleShot(0, this, [this, at] { emit contextRequested(at); });
                  break;
                }
                default:
                  break;
              }
            });
  }
  if (!tray_) return;
  if (shown) {
    tray_->setVisible(true);
    return;
  }
  // Dropped, not hidden: Qt's StatusNotifier item shown again after a hide
  // comes back on the bus connection the hide closed, and no panel sees it.
  // It may be in the middle of its own signal, hence later.
  tray_->hide();
  tray_->deleteLater();
  tray_ = nullptr;
}

bool StateTray::Shown() const { return tray_ && tray_->isVisible(); }

bool StateTray::ShowMessage(const QString& title, const QString& text) {
  if (!Shown()) return false;
  tray_->showMessage(title, text, QSystemTrayIcon::Information);
  return true;
}

}  // namespace hr::platform
