/*
 * Static data for the main window: one table of menu rows and one dialog template, each handed out
 * by a small accessor. A menu row names its menu, an optional pop-up inside it, its text, its
 * command number and whether it carries a check mark. The numbers come from the shared resource
 * header, so the same constants identify commands and controls elsewhere. Nothing here creates a
 * widget or changes after it is built.
 */
#include "shell/ui/main_window_resources.h"

#include "resources/resource.h"

namespace hr {

namespace {

using platform::ControlKind;

// The letters after & in the menu titles are F, R, T and H. They stay clear of P, I, O, A, D and
// C, which the dialog's controls use, since Qt treats a letter claimed twice in one window as
// ambiguous.
constexpr const char* kFile = "&File";
constexpr const char* kReports = "&Reports";
constexpr const char* kDatabase = "Da&tabase";
constexpr const char* kHelp = "&Help";
// A pop-up inside Reports rather than a menu of its own, so it stands in the second column of its
// rows.
constexpr const char* kReportOptions = "Report &Options";

// The system menu belongs to the window manager here, so its item "Icon
// Always On Top" stands with the other switches in the Database menu.
constexpr MenuEntry kMainMenu[] = {
    {kFile, nullptr, "&New Project List", res::kCmdNewProjectList, false},
    {kFile, nullptr, "&Open Project List...", res::kCmdOpenProjectList, false},
    {kFile, nullptr, nullptr, 0, false},
    {kFile, nullptr, "N&ew Database File", res::kCmdNewDatabase, false},
    {kFile, nullptr, "O&pen Database File...", res::kCmdOpenDatabase, false},
    {kFile, nullptr, nullptr, 0, false},
    {kFile, nullptr, "Get &Status...", res::kCmdGetStatus, false},
    {kFile, nullptr, nullptr, 0, false},
    {kFile, nullptr, "E&xit", res::kCmdExit, false},
    {kReports, kReportOptions, "&Select Editor...", res::kCmdSelectEditor, false},
    {kReports, kReportOptions, "&Time Format...", res::kCmdTimeFormat, false},
    {kReports, nullptr, "&Create Reports...", res::kCmdCreateReports, false},
    {kDatabase, nullptr, "Punch &In Earlier...", res::kCmdPunchInEarlier, false},
    {kDatabase, nullptr, "Punch &Out Earlier...", res::kCmdPunchOutEarlier, false},
    {kDatabase, nullptr, nullptr, 0, false},
    {kDatabase, nullptr, "&Punch Out On Exit", res::kCmdPunchOutOnExit, true},
    {kDatabase, nullptr, "&Warn If Active On Startup", res::kCmdWarnIfActive, true},
    {kDatabase, nullptr, "E&nable Application Punch In/Out", res::kCmdEnableAppPunch, true},
    {kDatabase, nullptr, "Icon Always On &Top", res::kCmdAlwaysOnTop, true},
    {kDatabase, nullptr, nullptr, 0, false},
    {kDatabase, nullptr, "&Application Setup...", res::kCmdAppSetup, false},
    {kDatabase, nullptr, "Awa&y Detection...", res::kCmdAwayDetection, false},
    {kDatabase, nullptr, "&Edit Database...", res::kCmdEditDatabase, false},
    {kDatabase, nullptr, "Edit &Sessions...", res::kCmdEditSessions, false},
    {kHelp, nullptr, "&Contents", res::kCmdHelpContents, false},
    {kHelp, nullptr, "&Search for Help On...", res::kCmdHelpSearch, false},
    {kHelp, nullptr, nullptr, 0, false},
    {kHelp, nullptr, "&About Chronotallyware...", res::kCmdAbout, false},
};

}  // namespace

// The four numbers of a control are left, top, width and height, in the units of the dialog size.
// The status line, for example, ends at 34 + 133 = 167 of 174 across and 145 + 12 = 157 of 161
// down, so a larger control needs a larger dialog.
const platform::DialogTemplate& MainWindowTemplate() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const platform::DialogTemplate dialog{
      res::kDialogMain,
      "Chronotallyware",
      174,
      161,
      {
          {res::kProjectBox, ControlKind::kSimpleCombo, "", 13, 15, 77, 106},
          {res::kPromptForComment, ControlKind::kAutoCheckBox, "&Prompt for Comment", 18, 123, 80,
           10},
          {res::kButtonIn, ControlKind::kPushButton, "&In", 115, 16, 40, 14},
          {res::kButtonOut, ControlKind::kPushButton, "&Out", 115, 36, 40, 14},
          {res::kButtonAdd, ControlKind::kPushButton, "&Add", 115, 56, 40, 14},
          {res::kButtonDelete, ControlKind::kPushButton, "&Delete", 115, 76, 40, 14},
          {res::kButtonCancel, ControlKind::kPushButton, "&Cancel", 115, 96, 40, 14},
          {res::kStatusLine, ControlKind::kReadOnlyEdit, "", 34, 145, 133, 12},
          {res::kStatusLabel, ControlKind::kStatic, "Status:", 5, 147, 25, 8},
      }};
  return dialog;
}

// The span takes its length from the array, so a new row needs no count changed.
std::span<const MenuEntry> MainMenu() { return kMainMenu; }

}  // namespace hr
