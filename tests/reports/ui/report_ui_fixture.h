// A scratch world for the report dialogs: the settings directory, a
// database and a project list in a directory of their own, handed over as
// the main window hands them, a fixed zone, and a way to work a modal
// dialog from inside its loop.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/profile.h"
#include "projects/dialog_context.h"
#include "qt_test_support.h"
#include "support/test_support.h"

namespace hr::test {

class ReportUiTest : public ::testing::Test, private ProjectListView {
 protected:
  ReportUiTest()
      : config_("XDG_CONFIG_HOME", Made(dir_.File("config")).c_str()),
        settings_(Made(dir_.File("config/chronotallyware")) + "/HRLOG.INI"),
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
    // Near the left edge: a check box or radio button takes clicks only on
    // its indicator and text, not across its whole width.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }

  std::string Ini(const std::string& key) const {
    return platform::PrivateProfile(settings_.Path()).Find("Options", key).value_or("(missing)");
  }

  static std::string Made(const std::string& path) {
    std::filesystem::create_directories(path);
    return path;
  }

  TempDir dir_;
  ScopedEnv config_;
  ScopedEnv tz_{"TZ", "EST5EDT,M3.2.0,M11.1.0"};
  SettingsFile settings_;
  TimeDatabase database_;
  MemoryProjectBox box_;
  ProjectListFile projectList_;
  CommentHistory comments_;
  DialogContext context_;
  MessageBoxScript boxes_;

 private:
  bool PromptForCommentChecked() const override { return false; }
  void ShowMessage(const std::string&, const std::string&, platform::MessageIcon) override {}
};

}  // namespace hr::test
