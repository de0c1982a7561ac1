// The numbers of the main program's resources: dialogs, the menu, strings
// and icons, and the control and command numbers that the code uses to
// find controls and to bind commands to handlers.
#pragma once

namespace hr::res {

// --- Dialogs ---------------------------------------------------------------
inline constexpr int kDialogAbout = 100;
// The About box's line of what the window watch sees.
inline constexpr int kAboutSeen = 1034;
inline constexpr int kDialogPunchOutEarlier = 101;
inline constexpr int kDialogMain = 102;
inline constexpr int kDialogPunchInEarlier = 103;
inline constexpr int kDialogSelectEditor = 104;
inline constexpr int kDialogTimeFormat = 105;
inline constexpr int kDialogAppSetup = 106;
inline constexpr int kDialogComment = 108;
inline constexpr int kDialogTargets = 109;
inline constexpr int kDialogCreateReport = 200;
inline constexpr int kDialogEditDatabase = 400;
inline constexpr int kDialogProjectPopup = 600;
inline constexpr int kDialogActiveProject = 800;
inline constexpr int kDialogAway = 900;
inline constexpr int kDialogAwayDetection = 901;

// --- Menu ------------------------------------------------------------------
inline constexpr int kMenuMain = 103;

// --- Strings ---------------------------------------------------------------
inline constexpr int kStringProjectListFilter = 500;
inline constexpr int kStringDatabaseFilter = 501;
inline constexpr int kStringReportFilter = 502;
// The four string numbers are case labels in ResourceString, so they must differ from one another
// or the switch does not compile. A new string needs both a number here and a case there, else it
// reads as empty.
inline constexpr int kStringEditorFilter = 503;

// The string resource of that number; empty for an unknown one.
constexpr const char* ResourceString(int id) {
  // Each filter is a row of label and pattern pairs split by "|", with "||" at the end. In the
  // report filter the first label is "Report Files (*.txt;*.csv)" and its patterns are
  // "*.txt;*.csv", parted by a semicolon. The pair order matters to callers:
  // SelectEditorDialog::Browse starts on the second pair of its filter by position. The results
  // are string literals, so the pointers stay valid for the whole run and are never null.
  switch (id) {
    case kStringProjectListFilter:
      return "Project List Files (*.HRP)|*.hrp|All Files (*.*)|*.*||";
    case kStringDatabaseFilter:
      return "Database Files (*.HRD)|*.hrd|All Files (*.*)|*.*||";
    case kStringReportFilter:
      return "Report Files (*.txt;*.csv)|*.txt;*.csv|All Files (*.*)|*.*||";
    case kStringEditorFilter:
      return "Executable Files (*.EXE)|*.exe|All Files (*.*)|*.*||";
    default:
      return "";
  }
}

// --- Icons -----------------------------------------------------------------
inline constexpr const char* kIconPunchedIn = "TIMEICON";
// Icons go by text names, unlike the numbered resources above.
inline constexpr const char* kIconPunchedOut = "OUTICON";

// --- Dialog buttons --------------------------------------------------------
inline constexpr int kIdOk = 1;
// These are button numbers, not dialog results: kIdOk happens to equal QDialog::Accepted (1), but
// QDialog::Rejected is 0, not 2. Code that runs a dialog through exec should compare with the
// QDialog values.
inline constexpr int kIdCancel = 2;

// --- Main window (dialog 102) ------------------------------------------------
inline constexpr int kProjectBox = 107;
// Shares 1026 with kSetupChange of dialog 106. Control numbers need to be unique only within one
// dialog, so a lookup has to go to the right one.
inline constexpr int kPromptForComment = 1026;
inline constexpr int kButtonIn = 109;
inline constexpr int kButtonOut = 110;
inline constexpr int kButtonAdd = 108;
inline constexpr int kButtonDelete = 111;
inline constexpr int kButtonCancel = 112;
inline constexpr int kStatusLine = 113;
// Equal to kCmdCreateReports, which is a menu command. Code that handles both controls and
// commands by number has to know which of the two it was given.
inline constexpr int kStatusLabel = 104;

// --- Commands of menu 103 and the system menu ------------------------------
inline constexpr int kCmdNewProjectList = 114;
inline constexpr int kCmdOpenProjectList = 115;
inline constexpr int kCmdNewDatabase = 116;
inline constexpr int kCmdOpenDatabase = 117;
inline constexpr int kCmdGetStatus = 40001;
inline constexpr int kCmdExit = 105;
inline constexpr int kCmdSelectEditor = 40004;
inline constexpr int kCmdTimeFormat = 40005;
inline constexpr int kCmdCreateReports = 104;
inline constexpr int kCmdPunchInEarlier = 126;
inline constexpr int kCmdPunchOutEarlier = 127;
inline constexpr int kCmdPunchOutOnExit = 125;
inline constexpr int kCmdWarnIfActive = 121;
inline constexpr int kCmdEnableAppPunch = 40007;
inline constexpr int kCmdAppSetup = 40006;
inline constexpr int kCmdEditDatabase = 118;
inline constexpr int kCmdHelpContents = 700;
inline constexpr int kCmdHelpSearch = 40008;
inline constexpr int kCmdAbout = 101;
inline constexpr int kCmdAlwaysOnTop = 602;  // the system menu's item
inline constexpr int kCmdAwayDetection = 40009;
inline constexpr int kCmdEditSessions = 40010;

// --- Punch Out Earlier (dialog 101) ------------------------------------------
inline constexpr int kPunchOutProject = 1000;
inline constexpr int kPunchOutPunchedIn = 1001;
inline constexpr int kPunchOutDate = 1003;
// Equal to kPunchInPrevious in dialog 103, so the two Punch Earlier dialogs cannot share a lookup
// by bare number.
inline constexpr int kPunchOutTime = 1004;

// --- Punch In Earlier (dialog 103) -------------------------------------------
inline constexpr int kPunchInPrevious = 1004;
inline constexpr int kPunchInPunchedAt = 1005;
inline constexpr int kPunchInProject = 1014;
inline constexpr int kPunchInDate = 1008;
// Here the time comes before the date (1007, 1008), while Punch Out Earlier has the date first
// (1003, 1004). Shared code must be given both numbers and not derive one from the other.
inline constexpr int kPunchInTime = 1007;

// --- Project popup (dialog 600) ----------------------------------------------
inline constexpr int kPopupIn = 603;
inline constexpr int kPopupOut = 601;
// Shares 402 with kEditDatabaseName in dialog 400.
inline constexpr int kPopupLabel = 402;
inline constexpr int kPopupList = 300;
// The popup's result for In: a project was chosen.
inline constexpr int kPopupChosen = kIdOk;

// --- Comment dialog (dialog 108) ---------------------------------------------
inline constexpr int kCommentBox = 1028;

// --- Application Setup (dialog 106) -----------------------------------------
inline constexpr int kSetupEvent = 1019;
inline constexpr int kSetupAction = 1020;
inline constexpr int kSetupTitle = 1021;
inline constexpr int kSetupProject = 1022;
inline constexpr int kSetupRules = 1023;
inline constexpr int kSetupAdd = 1024;
inline constexpr int kSetupDelete = 1025;
// See kPromptForComment, which has the same number in the main window.
inline constexpr int kSetupChange = 1026;
inline constexpr int kSetupCommentNone = 1029;
inline constexpr int kSetupCommentAppTitle = 1030;
inline constexpr int kSetupCommentSelect = 1031;
inline constexpr int kSetupComment = 1032;
// What the window watch sees, under the rule list.
inline constexpr int kSetupSeen = 1033;

// --- Edit Database (dialog 400) ---------------------------------------------
inline constexpr int kEditDatabaseLabel = 401;
inline constexpr int kEditDatabaseName = 402;
inline constexpr int kEditDatabaseRangeLabel = 403;
inline constexpr int kEditDatabaseRange = 404;
inline constexpr int kEditDatabaseFrom = 406;
inline constexpr int kEditDatabaseTo = 407;
inline constexpr int kEditDatabaseModeRange = 408;
// The three mode numbers are not one run: 408 and 409 are followed by 413, with other controls
// between them. A loop from first to last would touch those too.
inline constexpr int kEditDatabaseModeUpTo = 409;
inline constexpr int kEditDatabaseUpTo = 410;
inline constexpr int kEditDatabaseStore = 411;
inline constexpr int kEditDatabaseStoreName = 412;
inline constexpr int kEditDatabaseModeLast = 413;
// Lies outside the 400s used by the rest of this dialog, so a range test on the number misses it.
inline constexpr int kEditDatabaseLastRecord = 1013;

// --- Active-project warning (dialog 800) -------------------------------------
inline constexpr int kActiveIntro = 801;
inline constexpr int kActiveProjectName = 802;
// The numbers in this group do not follow the listing: 807 stands between 802 and 803. Neither
// order can be taken from the other.
inline constexpr int kActivePunchedIn = 807;
inline constexpr int kActiveSelectionLabel = 803;
inline constexpr int kActiveRemain = 804;
inline constexpr int kActivePunchOutNow = 805;
inline constexpr int kActivePunchOutEarlier = 806;
inline constexpr int kActiveDateLabel = 808;
inline constexpr int kActiveDate = 810;
inline constexpr int kActiveTimeLabel = 809;
inline constexpr int kActiveTime = 811;

// --- Create Report (dialog 200) ----------------------------------------------
inline constexpr int kReportStartLabel = 201;
inline constexpr int kReportEndLabel = 202;
inline constexpr int kReportStartDate = 203;
inline constexpr int kReportEndDate = 204;
inline constexpr int kReportFileLabel = 205;
inline constexpr int kReportFileName = 206;
inline constexpr int kReportDetailed = 207;
inline constexpr int kReportOverall = 208;
inline constexpr int kReportDaily = 209;
inline constexpr int kReportDatesLabel = 210;
inline constexpr int kReportBrowse = 211;
inline constexpr int kReportText = 212;
inline constexpr int kReportCsv = 213;
inline constexpr int kReportViewInEditor = 1009;
inline constexpr int kReportWeek = 214;
inline constexpr int kReportBalance = 215;
inline constexpr int kReportHtml = 216;
inline constexpr int kReportRoundLabel = 217;
inline constexpr int kReportRound = 218;
inline constexpr int kReportRoundModeLabel = 219;
inline constexpr int kReportRoundMode = 220;
inline constexpr int kReportTargets = 221;

// --- Targets (dialog 109) ------------------------------------------------------
inline constexpr int kTargetDaily = 1050;
inline constexpr int kTargetWeekly = 1051;
// TargetSunday … TargetSaturday: kTargetDay + weekday.
inline constexpr int kTargetDay = 1060;

// --- Select Editor (dialog 104) ----------------------------------------------
inline constexpr int kEditorProgram = 1010;
inline constexpr int kEditorBrowse = 1012;

// --- Report Time Format (dialog 105) -----------------------------------------
inline constexpr int kTimeFormatHms = 1017;
// The settings hold the button's position in kButtons, 0 or 1, and not this number. Renumbering
// the controls therefore leaves stored choices valid, while reordering kButtons would change their
// meaning.
inline constexpr int kTimeFormatDecimal = 1018;

// --- Away (dialog 900) and Away Detection (dialog 901) -----------------------
inline constexpr int kAwayText = 901;
inline constexpr int kAwayReason = 902;
inline constexpr int kAwayKeep = 903;
inline constexpr int kAwayPunchOut = 904;
inline constexpr int kAwayPunchOutIn = 905;
inline constexpr int kAwayDetectOn = 911;
inline constexpr int kAwayMinutes = 912;
inline constexpr int kAwayOnLock = 913;
inline constexpr int kAwayOnSleep = 914;
inline constexpr int kAwayRemindHours = 915;
inline constexpr int kAwaySources = 916;
inline constexpr int kAwayAfterLabel = 917;
inline constexpr int kAwayMinutesLabel = 918;

}  // namespace hr::res
