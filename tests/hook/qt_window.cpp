// A native Qt window titled argv[1], open until the process is ended: an
// ordinary application's window for the desktops whose compositor maps no
// foot window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(argc > 1 ? QString::fromUtf8(argv[1]) : QString());
  window.resize(320, 200);
  window.show();
  return app.exec();
}
