// The two Report Options dialogs: Select Editor and Report Time Format.
#include <QLineEdit>
#include <QRadioButton>
#include <optional>

#include "platform/profile.h"
#include "report_ui_fixture.h"
#include "reports/ui/select_editor_dialog.h"
#include "reports/ui/time_format_dialog.h"
#include "resources/resource.h"

namespace hr {
namespace {

using test::ReportUiTest;

// Each Run opens the dialog anew, so the text it shows at the start proves what an earlier run
// left in the settings.
class SelectEditorTest : public ReportUiTest {
 protected:
  static QLineEdit* Edit(SelectEditorDialog& d) {
    return d.ControlAs<QLineEdit>(res::kEditorProgram);
  }
  // Runs the menu command; `act` works the dialog, which starts showing
  // `shown`.
  void Run(const QString& shown, const std::function<void(SelectEditorDialog&)>& act) {
    // SelectEditor returns only when the dialog has closed, so `act` has to end with OK or Cancel;
    // otherwise WhileOpen fails the test.
    WhileOpen<SelectEditorDialog>([&] { SelectEditor(nullptr, context_); },
                                  [&](SelectEditorDialog& d) {
                                    EXPECT_EQ(d.windowTitle(), "Select Editor");
                                    EXPECT_EQ(Edit(d)->text().toStdString(), shown.toStdString());
                                    act(d);
                                  });
  }
};

TEST_F(SelectEditorTest, ShowsTheStoredProgramOrTheDefault) {
  // The case with nothing stored comes first, because a value written by one case stays for the
  // next.
  const struct {
    std::optional<const char*> stored;
    const char* shown;
  } cases[] = {
      {std::nullopt, "xdg-open"},
      {"", ""},  // present but empty is not the default
      {"/usr/bin/mousepad", "/usr/bin/mousepad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    if (c.stored) settings_.WriteText("Options", "Editor", *c.stored);
    Run(c.shown, [](SelectEditorDialog& d) { Click(d, res::kIdCancel); });
  }
}

TEST_F(SelectEditorTest, OkStoresTheTextUnchangedEvenEmptyAndCancelStoresNothing) {
  // The second step must open with the text the first one stored, so every value makes the trip
  // through the settings and back.
  const struct {
    QString shown;
    QString typed;
  } steps[] = {{"xdg-open", "/opt/my tools/editor --wait"}, {"/opt/my tools/editor --wait", ""}};
  for (const auto& step : steps) {
    Run(step.shown, [&](SelectEditorDialog& d) {
      Edit(d)->setText(step.typed);
      Click(d, res::kIdOk);
    });
    EXPECT_EQ(Ini("Editor"), step.typed.toStdString());
  }
  // The dialog opens empty, not with xdg-open, so an empty editor survives being stored. Ini would
  // give "(missing)" if the key were gone.
  Run("", [](SelectEditorDialog& d) {
    Edit(d)->setText("kate");
    Click(d, res::kIdCancel);
  });
  EXPECT_EQ(Ini("Editor"), "");
}

TEST_F(SelectEditorTest, BrowsePicksAProgramAndAddsNothingToIt) {
  test::FileDialogScript files;
  // Captured by reference, so the assignment between the two clicks turns the second reply into a
  // cancel.
  std::optional<QString> answer = "/opt/tools/view report";
  files.answer = [&](const platform::FileDialogRequest&) { return answer; };
  Run("xdg-open", [&](SelectEditorDialog& d) {
    Click(d, res::kEditorBrowse);
    EXPECT_EQ(Edit(d)->text(), "/opt/tools/view report");
    answer = std::nullopt;  // Cancel changes nothing
    Click(d, res::kEditorBrowse);
    EXPECT_EQ(Edit(d)->text(), "/opt/tools/view report");
    Click(d, res::kIdOk);
  });
  EXPECT_EQ(Ini("Editor"), "/opt/tools/view report");

  ASSERT_EQ(files.seen.size(), 2u);
  const platform::FileDialogRequest& request = files.seen[0];
  EXPECT_EQ(request.kind, platform::FileDialogRequest::Kind::kOpen);
  EXPECT_EQ(request.title, "Report Editor");
  EXPECT_EQ(request.filter, "Executable Files (*.EXE)|*.exe|All Files (*.*)|*.*||");
  // Programs without an extension are shown at once and kept as chosen.
  EXPECT_EQ(request.initialFilter, 1);
  // With no default extension, the file dialog has nothing to add to a name like "view report".
  EXPECT_EQ(request.defaultExtension, "");
  EXPECT_EQ(request.initialFile, "");
  EXPECT_TRUE(request.fileMustExist);
  EXPECT_TRUE(request.hideReadOnly);
  EXPECT_NE(request.owner, nullptr);
}

class TimeFormatTest : public ReportUiTest {
 protected:
  // Returns the id of the checked button, or 0 when neither is checked, which the dialog allows
  // for a stored value it does not know.
  static int Checked(TimeFormatDialog& d) {
    for (int id : {res::kTimeFormatHms, res::kTimeFormatDecimal}) {
      if (d.ControlAs<QRadioButton>(id)->isChecked()) return id;
    }
    return 0;
  }
};

// OK stores the position of the checked button: 0 for hours, minutes and seconds, 1 for decimal.
// With neither checked it stores -1, so a stored 2 becomes -1 through OK alone. Cancel keeps the 2
// even after a button was clicked.
TEST_F(TimeFormatTest, PreselectsByTheStoredValueAndStoresThePosition) {
  const struct {
    std::optional<const char*> stored;
    int preselected;  // 0: neither
    int clicked;      // 0: none
    int button;       // OK or Cancel
    const char* after;
  } cases[] = {
      {std::nullopt, res::kTimeFormatHms, 0, res::kIdOk, "0"},
      {"0", res::kTimeFormatHms, res::kTimeFormatDecimal, res::kIdOk, "1"},
      {"1", res::kTimeFormatDecimal, 0, res::kIdOk, "1"},
      {"1", res::kTimeFormatDecimal, res::kTimeFormatHms, res::kIdOk, "0"},
      {"2", 0, 0, res::kIdOk, "-1"},
      {"-1", 0, 0, res::kIdOk, "-1"},
      {"2", 0, res::kTimeFormatHms, res::kIdCancel, "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored.value_or("(missing)")) + " then " +
                 std::to_string(c.clicked));
    // Skipped for the first case, which needs the key to be absent; there the dialog preselects
    // the first button and OK writes "0".
    if (c.stored) settings_.WriteText("Options", "TimeFormat", *c.stored);
    TimeFormatDialog dialog(nullptr, context_);
    EXPECT_EQ(dialog.windowTitle(), "Report Time Format");
    bool ok = false;
    WhileOpen<TimeFormatDialog>([&] { ok = dialog.Run(); },
                                [&](TimeFormatDialog& d) {
                                  EXPECT_EQ(Checked(d), c.preselected);
                                  if (c.clicked) Click(d, c.clicked);
                                  Click(d, c.button);
                                });
    // Run reports how the dialog was closed, not whether the value changed: OK without a click
    // still gives true.
    EXPECT_EQ(ok, c.button == res::kIdOk);
    EXPECT_EQ(Ini("TimeFormat"), c.after);
  }
}

}  // namespace
}  // namespace hr
