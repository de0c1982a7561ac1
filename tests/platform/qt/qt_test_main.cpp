// main() of the tests of windows: a QApplication on the offscreen platform
// unless another is asked for, and message boxes that fail a test unless it
// scripts them.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "qt_test_support.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
  ::testing::InitGoogleTest(&argc, argv);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  app.setQuitOnLastWindowClosed(false);
  hr::test::InstallFailingResponders();
  return RUN_ALL_TESTS();
}
