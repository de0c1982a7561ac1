#include "platform/qt/dialog_colours.h"

#include <QApplication>
#include <QPalette>

namespace hr::platform {

void ApplyDialogColours(QApplication& app) {
  QPalette palette = app.palette();
  const QColor grey(192, 192, 192);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Window, grey);
    palette.setColor(group, QPalette::Button, grey);
    palette.setColor(group, QPalette::WindowText, Qt::black);
    palette.setColor(group, QPalette::ButtonText, Qt::black);
    palette.setColor(group, QPalette::Text, Qt::black);
  }
  // Disabled text in the platform's grey text colour, which stays
  // readable on the grey background.
  const QColor greyText(128, 128, 128);
  palette.setColor(QPalette::Disabled, QPalette::Window, grey);
  palette.setColor(QPalette::Disabled, QPalette::Button, grey);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, greyText);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, greyText);
  palette.setColor(QPalette::Disabled, QPalette::Text, greyText);
  app.setPalette(palette);
}

}  // namespace hr::platform
