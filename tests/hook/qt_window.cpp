// Native Qt windows for the desktop tests and the watch's benchmark: one
// titled argv[1] from the start (when given), then one more per line
// "open TITLE" on standard input, "dialog TITLE" for a dialog of the
// newest, and "close" for the newest; each line is answered "ok" once the
// window is shown or gone. Runs until ended. With --app-id ID first, its
// windows carry that app id (the desktop file name Qt hands on).
//   hook_qt_window [--app-id ID] [TITLE]
#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<QWidget> Open(const QString& title, QWidget* parent = nullptr) {
  std::unique_ptr<QWidget> window;
  if (parent) {
    window = std::make_unique<QDialog>(parent);
  } else {
    window = std::make_unique<QWidget>();
  }
  window->setWindowTitle(title);
  window->resize(320, 200);
  window->show();
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  int first = 1;
  if (argc > 2 && std::string(argv[1]) == "--app-id") {
    QGuiApplication::setDesktopFileName(QString::fromUtf8(argv[2]));
    first = 3;
  }
  std::vector<std::unique_ptr<QWidget>> windows;
  if (argc > first) windows.push_back(Open(QString::fromUtf8(argv[first])));
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    std::string line;
    if (!std::getline(std::cin, line)) {
      input.setEnabled(false);
      return;
    }
    if (line.starts_with("open ")) {
      windows.push_back(Open(QString::fromStdString(line.substr(5))));
    } else if (line.starts_with("dialog ") && !windows.empty()) {
      windows.push_back(Open(QString::fromStdString(line.substr(7)), windows.back().get()));
    } else if (line == "close" && !windows.empty()) {
      windows.pop_back();
    }
    QApplication::processEvents();
    std::cout << "ok" << std::endl;
  });
  const int status = app.exec();
  // A dialog goes before the window it belongs to, which would delete it.
  while (!windows.empty()) windows.pop_back();
  return status;
}
