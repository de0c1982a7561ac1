#include "platform/qt/dialog_colours.h"

#include <QApplication>
#include <QPalette>

namespace hr::platform {

namespace {

// Every role the styles paint with, so that nothing of a dark system theme
// (a dark field, light text on a light menu) shows through the grey look.
QPalette GreyPalette() {
  const QColor grey(192, 192, 192);
  const QColor white(255, 255, 255);
  const QColor navy(0, 0, 128);
  QPalette palette;
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = group == QPalette::Disabled;
    // Disabled text dark enough to read on the grey (4.7:1), yet not black.
    const QColor text = disabled ? QColor(76, 76, 76) : QColor(Qt::black);
    palette.setColor(group, QPalette::Window, grey);
    palette.setColor(group, QPalette::Button, grey);
    palette.setColor(group, QPalette::WindowText, text);
    palette.setColor(group, QPalette::ButtonText, text);
    palette.setColor(group, QPalette::Text, text);
    // Fields and lists are white, grey while disabled.
    palette.setColor(group, QPalette::Base, disabled ? grey : white);
    palette.setColor(group, QPalette::AlternateBase, QColor(224, 224, 224));
    palette.setColor(group, QPalette::PlaceholderText, QColor(96, 96, 96));
    palette.setColor(group, QPalette::Highlight, disabled ? QColor(76, 76, 76) : navy);
    palette.setColor(group, QPalette::HighlightedText, white);
    palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(group, QPalette::ToolTipText, Qt::black);
    palette.setColor(group, QPalette::BrightText, white);
    palette.setColor(group, QPalette::Link, QColor(0, 0, 255));
    palette.setColor(group, QPalette::LinkVisited, QColor(128, 0, 128));
    // The bevels of buttons and frames.
    palette.setColor(group, QPalette::Light, white);
    palette.setColor(group, QPalette::Midlight, QColor(223, 223, 223));
    palette.setColor(group, QPalette::Mid, QColor(160, 160, 160));
    palette.setColor(group, QPalette::Dark, QColor(128, 128, 128));
    palette.setColor(group, QPalette::Shadow, Qt::black);
  }
  return palette;
}

// The classes a platform theme may give palettes of their own.
constexpr const char* kThemedClasses[] = {
    "QAbstractButton", "QToolButton", "QCheckBox",  "QRadioButton", "QHeaderView",
    "QAbstractItemView", "QMessageBoxLabel", "QTabBar", "QLabel",  "QGroupBox",
    "QMenu",           "QMenuBar",    "QTextEdit",  "QTextControl", "QLineEdit",
    "QComboBox",       "QComboMenuItem", "QToolTip", "QTipLabel",  "QListView",
};

}  // namespace

void ApplyDialogColours(QApplication& app) {
  const QPalette palette = GreyPalette();
  QApplication::setPalette(palette);
  for (const char* className : kThemedClasses) QApplication::setPalette(palette, className);
  (void)app;
}

}  // namespace hr::platform
