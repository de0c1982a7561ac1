/*
 * Lets the user choose a report's kind, format, rounding, dates and file name, then writes it and
 * can open it in a viewer. The constructor fills the controls from defaults and settings, and the
 * Selected functions translate their state back into report values. All the work happens in
 * accept: it checks the input, keeps a changed rounding, writes the file from the database and
 * only then closes the dialog. Several lists are matched to enums by position alone, so their
 * orders must change together.
 */
#include "reports/calendar.h"
#include "reports/ui/create_report_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "database/deletion.h"
#include "platform/locale_clock.h"
#include "platform/process.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/list_controls.h"
#include "platform/qt/message_box.h"
#include "platform/qt/translation.h"
#include "reports/report_output.h"
#include "reports/rounding.h"
#include "reports/targets.h"
#include "reports/ui/report_settings.h"
#include "reports/ui/targets_dialog.h"
#include "resources/resource.h"

namespace hr {

namespace {

using platform::ControlKind;

// The name offered for each format, in the order of ReportFormat.
constexpr const char* kDefaultNames[] = {"default.txt", "default.csv", "default.json",
                                         "default.html"};
// Must equal the text entry of kDefaultNames, or FormatChanged would take the first name for a
// typed one.
constexpr const char* kDefaultText = "default.txt";
// The rounding offered, in the order of the list.
constexpr int kRoundMinutes[] = {0, 6, 15, 30};
// The order must also be that of the RoundMode values: the constructor selects an entry by the
// enum's number, and SelectedRounding reads the mode back from here by list position.
constexpr RoundMode kRoundModes[] = {RoundMode::kNearest, RoundMode::kUp, RoundMode::kDown};

// Built on the first call and shared by every dialog after it. The style kStyleGroup on the first
// report type and on the first format parts the radio buttons into two groups, so that one of each
// can be checked at once; a new button belongs among those of its own group.
const platform::DialogTemplate& Template() {
  static const platform::DialogTemplate dialog{
      res::kDialogCreateReport,
      "Create Report",
      300,
      225,
      {
          {-1, ControlKind::kStatic, "Report Type:", 8, 6, 100, 8},
          {res::kReportOverall, ControlKind::kAutoRadioButton, "&Overall Summary by Project", 16,
           18, 160, 10, platform::kStyleGroup},
          {res::kReportDaily, ControlKind::kAutoRadioButton, "&Daily Summary by Project", 16, 30,
           160, 10},
          {res::kReportDetailed, ControlKind::kAutoRadioButton, "Detailed &Report", 16, 42, 160,
           10},
          {res::kReportWeek, ControlKind::kAutoRadioButton, "&Week Timesheet", 190, 18, 100, 10},
          {res::kReportBalance, ControlKind::kAutoRadioButton, "&Balance against Targets", 190, 30,
           104, 10},
          {-1, ControlKind::kStatic, "Report Format:", 8, 58, 100, 8},
          {res::kReportText, ControlKind::kAutoRadioButton, "Formatted &Text", 16, 70, 160, 10,
           platform::kStyleGroup},
          {res::kReportCsv, ControlKind::kAutoRadioButton, "&CSV", 16, 82, 60, 10},
          {res::kReportHtml, ControlKind::kAutoRadioButton, "&HTML with Charts", 80, 82, 96, 10},
          {res::kReportRoundLabel, ControlKind::kStatic, "Ro&unding:", 190, 58, 100, 8},
          {res::kReportRound, ControlKind::kDropDownList, "", 190, 70, 100, 60,
           platform::kStyleGroup},
          {res::kReportRoundModeLabel, ControlKind::kStatic, "Rounding &mode:", 190, 88, 100, 8},
          {res::kReportRoundMode, ControlKind::kDropDownList, "", 190, 100, 100, 60},
          {res::kReportTargets, ControlKind::kPushButton, "Tar&gets...", 190, 126, 60, 14},
          {res::kReportDatesLabel, ControlKind::kStatic, "Report Dates:", 8, 98, 100, 8},
          {res::kReportStartLabel, ControlKind::kStatic, "&Starting Date:", 16, 112, 60, 8},
          {res::kReportStartDate, ControlKind::kEdit, "", 80, 110, 52, 12},
          {res::kReportEndLabel, ControlKind::kStatic, "&Ending Date:", 16, 128, 60, 8},
          {res::kReportEndDate, ControlKind::kEdit, "", 80, 126, 52, 12},
          {res::kReportFileLabel, ControlKind::kStatic, "Report &Filename:", 8, 146, 100, 8},
          {res::kReportFileName, ControlKind::kEdit, "", 8, 158, 120, 12},
          {res::kReportBrowse, ControlKind::kPushButton, "Browse...", 134, 157, 44, 14},
          {res::kReportViewInEditor, ControlKind::kAutoCheckBox, "&View in Editor", 8, 178, 100,
           10},
          {res::kIdOk, ControlKind::kDefPushButton, "OK", 92, 200, 50, 14},
          {res::kIdCancel, ControlKind::kPushButton, "Cancel", 158, 200, 50, 14},
      }};
  return dialog;
}

// Shows the wait cursor for its lifetime.
class WaitCursor {
 public:
  // Qt keeps override cursors on a stack, so this push needs exactly one restore, which the
  // destructor gives on every way out of the scope.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  // A copy would restore the cursor a second time and take off one that someone else had set.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// The order matters in the body: the lists are filled first, then the stored rounding is selected
// in them, and only then is storedRounding_ read back from the selection.
CreateReportDialog::CreateReportDialog(QWidget* owner, const DialogContext& context)
    : platform::TemplateDialog(owner, Template()),
      context_(context),
      durationFormat_(DurationFormatFromSetting(
          context.settings.ReadInt(report_settings::kSection, report_settings::kTimeFormat, 0))),
      use24Hour_(context.use24Hour) {
  ControlAs<QLineEdit>(res::kReportEndDate)->setText(QString::fromStdString(DefaultEndDateText()));
  ControlAs<QLineEdit>(res::kReportStartDate)
      ->setText(QString::fromStdString(DefaultStartDateText()));
  ControlAs<QRadioButton>(res::kReportOverall)->setChecked(true);
  ControlAs<QRadioButton>(res::kReportText)->setChecked(true);
  ControlAs<QLineEdit>(res::kReportFileName)->setText(kDefaultText);
  ControlAs<QCheckBox>(res::kReportViewInEditor)->setChecked(true);

  auto* round = ControlAs<platform::DropDownBox>(res::kReportRound);
  for (int minutes : kRoundMinutes) {
    round->AddString(
        minutes == 0 ? platform::Translated("None")
                     : platform::Translated(platform::Counted("%n minute", "%n minutes", minutes)));
  }
  // Chosen by position: the shown words may follow the language.
  auto* mode = ControlAs<platform::DropDownBox>(res::kReportRoundMode);
  for (RoundMode each : kRoundModes) mode->AddString(platform::Translated(RoundModeName(each)));
  const int storedMinutes =
      context.settings.ReadInt(report_settings::kSection, report_settings::kRoundMinutes, 0);
  // "None" is selected first, so a stored number of minutes that the list does not offer, such as
  // 10, shows as no rounding.
  round->setCurrentIndex(0);
  for (int i = 0; i < static_cast<int>(std::size(kRoundMinutes)); ++i) {
    if (kRoundMinutes[i] == storedMinutes) round->setCurrentIndex(i);
  }
  // The parse's result is not looked at, so the variable starts with a valid mode for the case
  // that the stored text names none.
  RoundMode storedMode = RoundMode::kNearest;
  ParseRoundMode(
      context.settings.ReadText(report_settings::kSection, report_settings::kRoundMode, "nearest"),
      storedMode);
  mode->setCurrentIndex(static_cast<int>(storedMode));
  // Taken from the lists, not from the settings, so that accept compares like with like. With 10
  // minutes stored the list shows "None" and this holds 0; a report made without touching the list
  // then leaves the stored 10 alone.
  storedRounding_ = SelectedRounding();
  // The targets dialog gets the same settings, and accept reads the targets from them afresh, so
  // nothing needs to be handed back here.
  connect(ControlAs<QPushButton>(res::kReportTargets), &QPushButton::clicked, this,
          [this] { TargetsDialog(this, context_.settings).Run(); });

  // The clicked signal comes from the user's action and not from setChecked, so checking a button
  // in code does not touch the file name.
  for (int id : {res::kReportText, res::kReportCsv, res::kReportHtml}) {
    connect(ControlAs<QRadioButton>(id), &QRadioButton::clicked, this,
            &CreateReportDialog::FormatChanged);
  }
  connect(ControlAs<QPushButton>(res::kReportBrowse), &QPushButton::clicked, this,
          &CreateReportDialog::Browse);
  connect(ControlAs<QPushButton>(res::kIdOk), &QPushButton::clicked, this,
          &CreateReportDialog::accept);
  connect(ControlAs<QPushButton>(res::kIdCancel), &QPushButton::clicked, this, &QDialog::reject);
}

bool CreateReportDialog::Run() { return exec() == QDialog::Accepted; }

// Daily is what remains when none of the other buttons is checked, so a new kind needs a test of
// its own here, or it would come out as a daily report.
ReportKind CreateReportDialog::SelectedKind() const {
  if (ControlAs<QRadioButton>(res::kReportDetailed)->isChecked()) return ReportKind::kDetailed;
  if (ControlAs<QRadioButton>(res::kReportWeek)->isChecked()) return ReportKind::kWeek;
  if (ControlAs<QRadioButton>(res::kReportBalance)->isChecked()) return ReportKind::kBalance;
  if (ControlAs<QRadioButton>(res::kReportOverall)->isChecked()) return ReportKind::kSummary;
  return ReportKind::kDaily;
}

// CSV is the fallback. JSON is a ReportFormat too, but no button offers it, so this does not
// return it.
ReportFormat CreateReportDialog::SelectedFormat() const {
  if (ControlAs<QRadioButton>(res::kReportHtml)->isChecked()) return ReportFormat::kHtml;
  return ControlAs<QRadioButton>(res::kReportText)->isChecked() ? ReportFormat::kText
                                                                : ReportFormat::kCsv;
}

Rounding CreateReportDialog::SelectedRounding() const {
  const int minutes = ControlAs<platform::DropDownBox>(res::kReportRound)->currentIndex();
  const int mode = ControlAs<platform::DropDownBox>(res::kReportRoundMode)->currentIndex();
  // An empty selection has index -1, which the clamp turns into the first entry: no rounding, or
  // nearest. The upper bounds 3 and 2 are the last positions of the two arrays and must grow with
  // them.
  return {kRoundMinutes[std::clamp(minutes, 0, 3)], kRoundModes[std::clamp(mode, 0, 2)]};
}

void CreateReportDialog::FormatChanged() {
  // Only the offered name follows the format; a typed one stays.
  auto* name = ControlAs<QLineEdit>(res::kReportFileName);
  // The name is compared with every offered one, not just that of the format before, which is not
  // remembered. "default.txt" becomes "default.html" when HTML is clicked, while "june.txt"
  // matches nothing and stays.
  for (const char* offered : kDefaultNames) {
    if (name->text() == offered) {
      name->setText(kDefaultNames[static_cast<int>(SelectedFormat())]);
      return;
    }
  }
}

// Only fills in the name field. The file is created in accept, where a name chosen here goes
// through the same checks as a typed one.
void CreateReportDialog::Browse() {
  platform::FileDialogRequest request;
  request.owner = this;
  request.kind = platform::FileDialogRequest::Kind::kSave;
  request.title = "Report File";
  request.filter = res::ResourceString(res::kStringReportFilter);
  // In the order of ReportFormat, like kDefaultNames, since the format's number is the index.
  static constexpr const char* kExtensions[] = {"TXT", "CSV", "JSON", "HTML"};
  request.defaultExtension = kExtensions[static_cast<int>(SelectedFormat())];
  request.overwritePrompt = true;
  request.hideReadOnly = true;
  // Without a choice, as after a cancel, the name field keeps its text.
  if (const std::optional<QString> chosen = platform::TitledFileDialog(request)) {
    ControlAs<QLineEdit>(res::kReportFileName)->setText(*chosen);
  }
}

void CreateReportDialog::Show(const char* caption, const char* text) {
  platform::ShowMessageBox(this, caption, text, platform::MessageIcon::kExclamation,
                           platform::MessageButtons::kOk);
}

// Runs when OK is clicked, in place of the base class's accept. Each check that fails returns
// without calling QDialog::accept, so the dialog stays open with the input for another try. The
// checks must all stand before the output file is opened, because opening it empties what was
// there.
void CreateReportDialog::accept() {
  ReportRequest request;
  request.kind = SelectedKind();
  request.format = SelectedFormat();
  request.durationFormat = durationFormat_;
  request.use24Hour = use24Hour_;
  request.rounding = SelectedRounding();
  request.weekStart = LocaleWeekStart();
  request.targets = ReadTargets(context_.settings);
  const ReportDateError dateError =
      SetReportDates(ControlAs<QLineEdit>(res::kReportStartDate)->text().toStdString(),
                     ControlAs<QLineEdit>(res::kReportEndDate)->text().toStdString(), request);
  if (dateError != ReportDateError::kNone) {
    Show(ReportDateErrorCaption(dateError), ReportDateErrorText(dateError));
    return;
  }

  // The whole name: a path cut short would write somewhere else.
  const std::string name =
      QFile::encodeName(ControlAs<QLineEdit>(res::kReportFileName)->text()).toStdString();
  if (name.empty()) {
    Show("Chronotallyware", "You must specify a report file name.");
    return;
  }
  // Creating the file empties it: never one of the program's own files.
  const std::string& database = context_.database.FileName();
  // Without a database name there is no name to derive; the empty string is then skipped in the
  // loop below.
  const std::string deletedData = database.empty() ? "" : DeletedDataFileName(database);
  for (const std::string& own :
       {database, deletedData, context_.settings.Path(), context_.projectList.FileName()}) {
    // The user sees the same message as when the file cannot be created.
    if (!own.empty() && ReachesFile(name, own)) {
      Show("File error", "Error creating file.");
      return;
    }
  }
  // Stored as the time format is, for the next report; only a change is
  // written, so a report leaves the settings file as it was.
  if (request.rounding.minutes != storedRounding_.minutes ||
      request.rounding.mode != storedRounding_.mode) {
    // Written before the report file is opened, so the choice is kept even when creating the file
    // or reading the database fails.
    context_.settings.WriteInt(report_settings::kSection, report_settings::kRoundMinutes,
                               request.rounding.minutes);
    context_.settings.WriteText(report_settings::kSection, report_settings::kRoundMode,
                                RoundModeName(request.rounding.mode));
  }
  // Binary mode keeps the line ends as the report writer puts them out, with no translation by the
  // platform.
  std::ofstream file(name, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!file) {
    Show("File error", "Error creating file.");
    return;
  }
  std::error_code ec;
  // The overload with an error code reports a failure by an empty path instead of throwing;
  // ViewInEditor checks for that. The report itself is already open under the name as given.
  const std::string absolutePath = std::filesystem::absolute(name, ec).string();

  ReportResult result;
  std::uint64_t skipped = 0;
  {
    // The inner block ends the wait cursor before any message box or editor appears.
    WaitCursor wait;
    result = WriteReportFromDatabase(request, context_.database, file, &skipped);
    // Closing flushes what is still buffered, so a write error that shows only then is seen by the
    // file.fail() test below. It also makes the file complete before an editor opens it.
    file.close();
  }
  // Passed on whatever the result, so damaged bytes met before a read error are noted too.
  context_.database.NoteSkippedBytes(skipped);
  // One message at most: a read error goes before a write error, and the editor starts only after
  // neither.
  if (result != ReportResult::kWritten) {
    Show("File error", "Error reading database file.");
  } else if (file.fail()) {
    // A full disk or an I/O error: the file is cut, so no editor shows it.
    Show("File error", "Error writing report file.");
  } else if (ControlAs<QCheckBox>(res::kReportViewInEditor)->isChecked()) {
    ViewInEditor(absolutePath, request.format == ReportFormat::kHtml);
  }
  // Reached after a read or write error as well: once the report file has been opened, the dialog
  // closes, unlike after the failed checks above.
  QDialog::accept();
}

// The HTML report goes to the fixed browser program, the others to the editor named in the
// settings or else the default one. A failed start is only reported; the report is already written
// and stays.
void CreateReportDialog::ViewInEditor(const std::string& absolutePath, bool inBrowser) {
  // A page is read in the browser, whatever edits the text reports.
  const std::string editor =
      inBrowser ? std::string(report_settings::kBrowser)
                : context_.settings.ReadText(report_settings::kSection, report_settings::kEditor,
                                             report_settings::kDefaultEditor);
  // One program name, never split or handed to a shell; the file as an
  // absolute path, so no name can pass for an option.
  platform::ProcessRequest start;
  start.program = editor;
  // Lets the setting be a bare program name, found through the search path, as well as a full
  // path.
  start.searchPath = true;
  start.arguments = {absolutePath};
  std::string error;
  // The empty path is tested first, so no program is started without a file. The error text is
  // collected but not shown; the user gets the general message.
  if (absolutePath.empty() || !platform::StartDetachedProcess(start, &error)) {
    Show("Chronotallyware", "Could not load report into editor");
  }
}

}  // namespace hr
