// The tray icon of the minimized main window: the same picture as the
// window's icon, the minimized title and the day's state as tooltip. Where the desktop has no
// tray nothing is shown and nothing else changes.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>

class QSystemTrayIcon;

namespace hr::platform {

class StateTray : public QObject {
  Q_OBJECT

 public:
  explicit StateTray(QObject* parent = nullptr);
  ~StateTray() override;

  void SetIcon(const QIcon& icon);
  void SetToolTip(const QString& text);
  const QString& ToolTip() const { return toolTip_; }
  // Shown while the window is minimized.
  void SetShown(bool shown);
  bool Shown() const;
  // A balloon message from the shown icon; false when no icon is shown.
  bool ShowMessage(const QString& title, const QString& text);

 signals:
  // A left click or double click: the user wants the window back.
  void restoreRequested();
  // A right click, at that screen position: the click on the minimized
  // window's icon.
  void contextRequested(QPoint globalPosition);

 private:
  QSystemTrayIcon* tray_ = nullptr;  // only where a tray exists
  QIcon icon_;
  QString toolTip_;
};

}  // namespace hr::platform
