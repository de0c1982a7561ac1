#include "platform/qt/alt_letters.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

namespace hr::platform {

namespace {

class AltLetterFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Shortcuts and mnemonics see the key before the focused widget does: a
  // key press that still arrives found none.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
      const bool letter = (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) ||
                          (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9);
      if (letter && (mods == Qt::AltModifier || mods == (Qt::AltModifier | Qt::ShiftModifier))) {
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void SwallowUnboundAltLetters(QCoreApplication& application) {
  application.installEventFilter(new AltLetterFilter(&application));
}

}  // namespace hr::platform
