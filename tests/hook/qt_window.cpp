// Native Qt windows for the desktop tests and the watch's benchmark: one
// titled argv[1] from the start (when given), then one more per line
// "open TITLE" on standard input and "close" for the newest; each line is
// answered "ok" once the window is shown or gone. Runs until ended.
#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<QWidget> Open(const QString& title) {
  auto window = std::make_unique<QWidget>();
  window->setWindowTitle(title);
  window->resize(320, 200);
  window->show();
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  std::vector<std::unique_ptr<QWidget>> windows;
  if (argc > 1) windows.push_back(Open(QString::fromUtf8(argv[1])));
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    std::string line;
    if (!std::getline(std::cin, line)) {
      input.setEnabled(false);
      return;
    }
    if (line.starts_with("open ")) {
      windows.push_back(Open(QString::fromStdString(line.substr(5))));
    } else if (line == "close" && !windows.empty()) {
      windows.pop_back();
    }
    QApplication::processEvents();
    std::cout << "ok" << std::endl;
  });
  return app.exec();
}
