// Native Qt windows for the desktop tests and the watch's benchmark: one
// titled argv[1] from the start (when given), then one more per line on
// standard input: "open TITLE", "fixed TITLE" (of a size that cannot
// change), "dialog TITLE" (a dialog of the newest window, transient for
// it as a message box is); "close" closes the newest. Each line is
// answered "ok" once the window is shown or gone. Runs until ended. With
// --app-id ID first, its windows carry that app id (the desktop file name
// Qt hands on).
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

std::unique_ptr<QWidget> Open(const QString& title, QWidget* parent = nullptr, bool fixed = false) {
  std::unique_ptr<QWidget> window;
  if (parent) {
    window = std::make_unique<QDialog>(parent);
  } else {
    window = std::make_unique<QWidget>();
  }
  window->setWindowTitle(title);
  if (fixed) {
    window->setFixedSize(320, 200);
  } else {
    window->resize(320, 200);
  }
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
    const std::size_t blank = line.find(' ');
    const std::string command = line.substr(0, blank);
    const QString title =
        QString::fromStdString(blank == std::string::npos ? "" : line.substr(blank + 1));
    if (command == "open") {
      windows.push_back(Open(title));
    } else if (command == "fixed") {
      windows.push_back(Open(title, nullptr, true));
    } else if (command == "dialog" && !windows.empty()) {
      // Closed before its parent, since "close" takes the newest.
      windows.push_back(Open(title, windows.back().get()));
    } else if (command == "close" && !windows.empty()) {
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
