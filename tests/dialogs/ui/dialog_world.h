// What a dialog of the main program is given, without the main window: a
// database file in a scratch directory, a project box in memory with its
// list file, the comment history, and a fixed zone and clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/clock.h"
#include "projects/dialog_context.h"
#include "qt_test_support.h"
#include "support/no_window_list_view.h"
#include "support/test_support.h"

namespace hr::test {

class DialogWorld : public ::testing::Test {
 protected:
  // 8 March 1993 in UTC.
  static constexpr std::int32_t kNine = 731581200;             // 9:00:00
  static constexpr std::int32_t kNow = kNine + 3 * 3600 + 12;  // 12:00:12

  DialogWorld() {
    SetClockForTesting([this] { return now_; });
    database_.Open(DatabasePath(), /*createNew=*/true, /*warn=*/false);
  }
  ~DialogWorld() override { SetClockForTesting({}); }

  std::string DatabasePath() const { return dir_.File("test.hrd"); }
  void AddProject(const std::string& name, bool prompt = false) {
    box_.AddSorted(name, std::make_unique<Project>(name, prompt));
  }
  // A punch made at `time` by the clock.
  template <class Punch>
  void At(std::int32_t time, Punch punch) {
    const std::int32_t now = now_;
    now_ = time;
    punch(database_);
    now_ = now;
  }
  // "In Alpha@<time>", "Out Alpha@<time>", with "/comment" when there is one.
  std::vector<std::string> Records() const {
    TimeDatabase reader;
    reader.SetFileName(DatabasePath());
    std::vector<std::string> lines;
    if (!reader.LoadRecords()) return lines;
    for (const TimeDBObject& r : reader.Records()) {
      lines.push_back((r.IsPunchIn() ? "In " : "Out ") + r.project +
                      (r.comment.empty() ? "" : "/" + r.comment) + "@" + std::to_string(r.time));
    }
    return lines;
  }
  DialogContext Context() {
    return DialogContext{database_, box_, list_, comments_, settings_, /*use24Hour=*/false};
  }

  TempDir dir_;
  ScopedEnv tz_{"TZ", "UTC0"};
  std::int32_t now_ = kNow;
  SettingsFile settings_{dir_.File("HRLOG.INI")};
  TimeDatabase database_;
  MemoryProjectBox box_;
  NoWindowListView view_;
  ProjectListFile list_{view_, box_, settings_};
  CommentHistory comments_{settings_};
  MessageBoxScript boxes_;
};

}  // namespace hr::test
