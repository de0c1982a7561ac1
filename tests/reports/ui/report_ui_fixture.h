// A scratch world for the report dialogs: a settings file, a database and a
// project list in a directory of their own, handed over as the main window
// hands them, and a way to work a modal dialog from inside its loop.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QTest>
#include <functional>
#include <string>

#include "projects/dialog_context.h"
#include "qt_test_support.h"
#include "support/test_support.h"

namespace hr::test {

class ReportUiTest : public ::testing::Test, private ProjectListView {
 protected:
  ReportUiTest()
      : settings_(dir_.File("HRLOG.INI")),
        projectList_(*this, box_, settings_),
        comments_(settings_),
        context_{database_, box_, projectList_, comments_, settings_, false} {
    database_.SetFileName(dir_.File("work.hrd"));
  }

  // Runs `run` (which opens a modal dialog of type T) with `act` working
  // the open dialog; a dialog still open after `act` fails the test.
  template <class T>
  static void WhileOpen(const std::function<void()>& run, const std::function<void(T&)>& act) {
    bool opened = false;
    auto watch = WhenModalOpens<T>([&](T* open) {
      opened = true;
      act(*open);
      if (open->isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        open->done(QDialog::Rejected);
      }
    });
    run();
    EXPECT_TRUE(opened) << "no dialog opened";
  }

  template <class T>
  static void Click(T& dialog, int id) {
    auto* button = dialog.template ControlAs<QAbstractButton>(id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
  }

  std::string Ini(const std::string& key) const {
    return platform::PrivateProfile(settings_.Path()).Find("Options", key).value_or("(missing)");
  }

  TempDir dir_;
  SettingsFile settings_;
  TimeDatabase database_;
  MemoryProjectBox box_;
  ProjectListFile projectList_;
  CommentHistory comments_;
  DialogContext context_;
  MessageBoxScript boxes_;

 private:
  bool PromptForCommentChecked() const override { return false; }
  void ShowMessage(const std::string&, const std::string&, MessageIcon) override {}
};

}  // namespace hr::test
