#include "platform/qt/state_tray.h"

#include <QCursor>
#include <QSystemTrayIcon>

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
                case QSystemTrayIcon::Context:
                  emit contextRequested(QCursor::pos());
                  break;
                default:
                  break;
              }
            });
  }
  if (tray_) tray_->setVisible(shown);
}

bool StateTray::Shown() const { return tray_ && tray_->isVisible(); }

bool StateTray::ShowMessage(const QString& title, const QString& text) {
  if (!Shown()) return false;
  tray_->showMessage(title, text, QSystemTrayIcon::Information);
  return true;
}

}  // namespace hr::platform
