#include "platform/qt/state_icons.h"

#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QSvgRenderer>

namespace hr::platform {

namespace {

// Rendered here rather than through the SVG icon engine plugin, so the
// icons never depend on a plugin being installed.
QIcon Render(const QString& resource) {
  QSvgRenderer renderer(resource);
  if (!renderer.isValid()) return QIcon();
  QIcon icon;
  for (int side : {16, 22, 24, 32, 48, 64, 128}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

QIcon StateIcon(const char* name) {
  const QString key = QString::fromLatin1(name ? name : "");
  QString resource;
  if (key == "TIMEICON") {
    resource = ":/chronotallyware/icons/timeicon.svg";
  } else if (key == "OUTICON") {
    resource = ":/chronotallyware/icons/outicon.svg";
  } else {
    return QIcon();
  }
  return Render(resource);
}

}  // namespace hr::platform
