#include "shell/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <chrono>
#include <cstdio>
#include <string_view>

#include "dialogs/popup_choice.h"
#include "dialogs/punch_earlier_check.h"
#include "dialogs/ui/active_project_dialog.h"
#include "dialogs/ui/edit_database_dialog.h"
#include "dialogs/ui/project_popup.h"
#include "dialogs/ui/punch_in_earlier_dialog.h"
#include "dialogs/ui/punch_out_earlier_dialog.h"
#include "editing/ui/sessions_window.h"
#include "platform/file_identity.h"
#include "platform/locale_clock.h"
#include "platform/paths.h"
#include "platform/qt/channel_listener.h"
#include "platform/qt/translation.h"
#include "platform/qt/dialog_template.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/help_window.h"
#include "platform/qt/message_box.h"
#include "platform/qt/shown_text.h"
#include "platform/qt/simple_combo_box.h"
#include "platform/qt/state_icons.h"
#include "platform/qt/state_tray.h"
#include "platform/qt/x11_window.h"
#include "projects/dialog_context.h"
#include "projects/project_names.h"
#include "projects/ui/combo_project_box.h"
#include "projects/ui/comment_dialog.h"
#include "reports/today_balance.h"
#include "reports/ui/create_report_dialog.h"
#include "reports/ui/select_editor_dialog.h"
#include "reports/ui/time_format_dialog.h"
#include "resources/resource.h"
#include "shell/ui/app_punch.h"
#include "shell/ui/away_punch.h"
#include "shell/ui/balance_tip.h"
#include "shell/ui/main_window_resources.h"
#include "shell/ui/state_bus.h"
#include "shell/window_place.h"

namespace hr {

using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// Texts with stored names in them (status line, title, messages) read as
// every view reads stored text.
QString Text(const std::string& text) { return platform::ShownText(text); }

}  // namespace

// --- Messages and commands ----------------------------------------------------
//
// The window messages of the original platform arrive here as Qt events:
//
//   WM_CREATE, WM_INITDIALOG  Create(): OnCreate(), then OnInitDialog()
//   WM_CLOSE                  closeEvent(): title bar, Alt+F4, "E&xit"
//   WM_ENDSESSION             EndSession(): session end, SIGTERM, SIGINT
//   WM_DESTROY                DestroyWindow(), then the destructor
//   WM_SIZE                   changeEvent(WindowStateChange): OnSize(), releases
//   WM_WININICHANGE           changeEvent(LocaleChange): the clock convention
//   WM_PUNCHCOMMAND           the channel: OnPunchCommand()
//   WM_NCRBUTTONDOWN          the tray's contextRequested: OnIconRightClick()
//   focus gained by 113       eventFilter(): the focus moves on
//
// Every command number is bound to its handler in the table below and
// nowhere else. `release`: ReleaseTopmost runs first. `readyOff`: the ready
// flag is off while the handler runs (and on again after, whatever happened,
// unless the window went). A command without a handler stays disabled until
// its subsystem brings one.
//
// A handler is a function `void Name(MainWindow& window)`, or a member
// function given as `&Member<&M::Name>`. The handler opens its dialog with
// the window (or DialogOwner()) as owner and `Context()`; a dialog that must
// refuse launcher commands though its row keeps the flag on runs through
// RunModal().
struct MainWindow::CommandEntry {
  int command;
  bool release;
  bool readyOff;
  void (*handler)(MainWindow& window);
};

namespace {

// A handler of the table that is a member of the window.
template <void (MainWindow::*kMember)()>
void Member(MainWindow& window) {
  (window.*kMember)();
}

}  // namespace

const MainWindow::CommandEntry* MainWindow::FindCommand(int command) {
  using M = MainWindow;
  // clang-format off
  static constexpr CommandEntry kTable[] = {
    // command                      release  readyOff  handler
    // The dialog's buttons, Enter and Escape.
    {res::kButtonIn,                true,    false,    &Member<&M::OnIn>},
    {res::kButtonOut,               true,    false,    &Member<&M::OutCommand>},
    {res::kButtonAdd,               true,    false,    &Member<&M::OnAddProject>},
    {res::kIdOk,                    true,    false,    &Member<&M::OnAddProject>},  // Enter
    {res::kButtonDelete,            true,    false,    &Member<&M::OnDeleteProject>},
    {res::kButtonCancel,            true,    false,    &Member<&M::OnMinimize>},
    {res::kIdCancel,                true,    false,    &Member<&M::OnMinimize>},  // Escape
    {res::kPromptForComment,        false,   false,    &Member<&M::OnCommentPrompt>},

    // File
    {res::kCmdNewProjectList,       true,    false,    &Member<&M::OnNewProjectList>},
    {res::kCmdOpenProjectList,      true,    false,    &Member<&M::OnOpenProjectList>},
    {res::kCmdNewDatabase,          true,    true,     &Member<&M::OnNewDatabase>},
    {res::kCmdOpenDatabase,         true,    true,     &Member<&M::OnOpenDatabase>},
    {res::kCmdGetStatus,            true,    false,    &Member<&M::OnGetStatus>},
    {res::kCmdExit,                 false,   false,    &Member<&M::OnExit>},

    // Reports
    {res::kCmdCreateReports,        true,    true,     &Member<&M::OnCreateReports>},
    {res::kCmdSelectEditor,         true,    false,    &Member<&M::OnSelectEditor>},
    {res::kCmdTimeFormat,           true,    false,    &Member<&M::OnTimeFormat>},

    // Database: punches at an earlier time
    {res::kCmdPunchInEarlier,       true,    true,     &Member<&M::OnPunchInEarlier>},
    {res::kCmdPunchOutEarlier,      true,    false,    &Member<&M::OnPunchOutEarlier>},

    // Database: switches
    {res::kCmdPunchOutOnExit,       true,    false,    &Member<&M::OnPunchOutOnExit>},
    {res::kCmdWarnIfActive,         true,    false,    &Member<&M::OnWarnIfActive>},
    {res::kCmdEnableAppPunch,       true,    false,    &Member<&M::OnEnableAppPunch>},
    {res::kCmdAlwaysOnTop,          false,   false,    &Member<&M::OnAlwaysOnTop>},  // system menu

    // Database: rules
    {res::kCmdAppSetup,             true,    true,     &ApplicationSetup},
    {res::kCmdAwayDetection,        true,    false,    &AwayDetection},

    // Database: records
    {res::kCmdEditDatabase,         true,    true,     &Member<&M::OnEditDatabase>},
    // A window of its own: the flag stays on while it is open.
    {res::kCmdEditSessions,         true,    false,    &Member<&M::OnEditSessions>},

    // Help
    {res::kCmdHelpContents,         true,    false,    &Member<&M::OnHelpContents>},
    {res::kCmdHelpSearch,           true,    false,    &Member<&M::OnHelpSearch>},
    {res::kCmdAbout,                true,    false,    &Member<&M::OnAbout>},
  };
  // clang-format on
  for (const CommandEntry& entry : kTable) {
    if (entry.command == command) return &entry;
  }
  return nullptr;
}

void MainWindow::OnCommand(int command) {
  const CommandEntry* entry = FindCommand(command);
  if (!entry || !entry->handler) return;
  if (entry->release) ReleaseTopmost();
  if (entry->readyOff) {
    MainState::ReadyOff off(state_);
    entry->handler(*this);
  } else {
    entry->handler(*this);
  }
}

// --- Construction and creation ------------------------------------------------

MainWindow::MainWindow(SettingsFile settings)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      state_(std::move(settings)),
      page_(new platform::DialogPage(MainWindowTemplate(), this)),
      tray_(new platform::StateTray(this)),
      balanceTip_(new BalanceTip(
          [this] {
            return state_.HasDatabase() ? TodayBalanceText(state_.Settings(), state_.Database())
                                        : platform::MessageText();
          },
          [this] { RefreshTitle(); }, this)),
      channel_(new platform::ChannelListener(
          [this](std::uint32_t number, std::string block) -> std::uint32_t {
            if (number != platform::kPunchCommandMessage) return 0;
            return OnPunchCommand(std::move(block));
          },
          this)),
      projectBox_(std::make_unique<ComboProjectBox>(*ProjectBox())) {
  // hrdos keeps off the file this window has open, under any name.
  channel_->AnswerDatabaseQueries([this]() -> std::optional<file::FileIdentity> {
    if (!state_.HasDatabase()) return std::nullopt;
    return file::IdentityOfPath(state_.Database().FileName());
  });
  setWindowTitle(MainWindowTemplate().caption);
  ShowStateIcon(StateIcon::kPunchedOut);
  setCentralWidget(page_);
  BuildMenu();
  // No sizing border: the window keeps the template's size.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  for (int id :
       {res::kButtonIn, res::kButtonOut, res::kButtonAdd, res::kButtonDelete, res::kButtonCancel}) {
    auto* button = page_->ControlAs<QPushButton>(id);
    connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    button->setEnabled(FindCommand(id)->handler != nullptr);
  }
  auto* prompt = page_->ControlAs<QCheckBox>(res::kPromptForComment);
  connect(prompt, &QCheckBox::clicked, this, [this] { OnCommand(res::kPromptForComment); });
  prompt->setEnabled(FindCommand(res::kPromptForComment)->handler != nullptr);
  connect(ProjectBox(), &platform::SimpleComboBox::itemDoubleClicked, this,
          [this] { OnCommand(res::kButtonIn); });
  connect(ProjectBox(), &platform::SimpleComboBox::selectionChanged, this,
          &MainWindow::ShowPromptOfSelection);
  // A name typed over a picked one no longer means that entry: Delete, the
  // check box and the In command's prompt follow what the field shows.
  connect(ProjectBox()->Edit(), &QLineEdit::textEdited, this, [this] {
    if (projectBox_->SelectTypedEntry()) ShowPromptOfSelection();
  });
  page_->Control(res::kStatusLine)->installEventFilter(this);
  // Names for screen readers, where no label of the template says them.
  ProjectBox()->Edit()->setAccessibleName(platform::Translated("Project"));
  ProjectBox()->List()->setAccessibleName(platform::Translated("Projects"));
  page_->Control(res::kStatusLine)->setAccessibleName(platform::Translated("Status"));
  connect(tray_, &platform::StateTray::contextRequested, this, &MainWindow::OnIconRightClick);
  connect(tray_, &platform::StateTray::restoreRequested, this, [this] {
    showNormal();
    activateWindow();
  });
}

MainWindow::~MainWindow() {
  // WM_DESTROY: the database and the project list go with the window (the
  // list empties the box and drops the rules unsaved), and so does the hook.
  onDestroyed_ = nullptr;
  away_.reset();
  DestroyWindow();
  state_.CloseFiles();
  SetHook(false);
}

void MainWindow::BuildMenu() {
  std::map<std::string, QMenu*> menus;
  for (const MenuEntry& entry : MainMenu()) {
    std::string key = entry.menu;
    QMenu*& top = menus[key];
    if (!top) top = menuBar()->addMenu(platform::Translated(entry.menu));
    QMenu* menu = top;
    if (entry.submenu) {
      key += std::string("/") + entry.submenu;
      QMenu*& sub = menus[key];
      if (!sub) sub = top->addMenu(platform::Translated(entry.submenu));
      menu = sub;
    }
    if (!entry.text) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(platform::Translated(entry.text));
    action->setCheckable(entry.checkable);
    const int command = entry.command;
    const CommandEntry* bound = FindCommand(command);
    action->setEnabled(bound && bound->handler);
    connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    actions_[command] = action;
  }
}

MainWindow::CreateResult MainWindow::Create(const std::string& commandLine) {
  // From here on the launcher finds this window.
  switch (channel_->Listen()) {
    case platform::ChannelServer::ListenResult::kListening:
      break;
    case platform::ChannelServer::ListenResult::kAlreadyRunning:
      return CreateResult::kAlreadyRunning;
    case platform::ChannelServer::ListenResult::kFailed:
      return CreateResult::kChannelFailed;
  }
  // The native window exists before it is shown, as a created window does.
  winId();
  PlaceBeforeShown();
  OnCreate();
  OnInitDialog(commandLine);
  return destroyed_ ? CreateResult::kEnded : CreateResult::kCreated;
}

void MainWindow::OnCreate() {
  // INITHOOKSDLL; the watch starts at the end of start-up when its switch
  // is on.
  appPunch_ = std::make_unique<AppPunch>(*this);
  // Takes its file name from the settings; the list is read at
  // initialisation, after the database.
  ProjectListView& view = *this;
  state_.Create(view, *projectBox_);
  SetChecked(res::kCmdAlwaysOnTop, state_.AlwaysOnTop());
  SetChecked(res::kCmdPunchOutOnExit, state_.PunchOutOnExit());
  SetChecked(res::kCmdWarnIfActive, state_.WarnIfActive());
  state_.SetUse24Hour(platform::LocaleUses24Hour());
  SetChecked(res::kCmdEnableAppPunch, state_.EnableAppPunch());
}

void MainWindow::OnInitDialog(const std::string& commandLine) {
  // Unreadable, the settings give their defaults and refuse every write, so
  // the file stays as it is; without a word the punches would go to a
  // database the user never chose.
  if (const SettingsFile& settings = state_.Settings(); !settings.Readable()) {
    platform::ShowMessageBox(
        this, "Chronotallyware Warning",
        platform::Translated(platform::Filled(
            "The settings file %1 cannot be read; nothing will be saved to it", {settings.Path()})),
        MessageIcon::kExclamation, MessageButtons::kOk);
  }
  state_.OpenStartDatabase(*this);
  // The session may have ended while the warning was open.
  if (destroyed_) return;
  state_.ProjectList()->ReloadList();
  placed_ = true;
  ExecuteCommand(commandLine);
  state_.SetReady(true);
  SetHook(state_.EnableAppPunch());
  away_ = std::make_unique<AwayPunch>(*this);
  away_->Start();
  stateBus_ = new StateBus(*this);
  RefreshTitle();
}

// --- Commands from outside -------------------------------------------------------

void MainWindow::ExecuteCommand(const std::string& text) { hr::ExecuteCommand(text, *this); }

std::uint32_t MainWindow::OnPunchCommand(std::string block) {
  std::string text = std::string(kStartPrefix) + block;
  // The block is ours; it is freed before anything runs.
  std::string().swap(block);
  if (state_.Ready()) {
    ExecuteCommand(text);
  } else {
    platform::ShowMessageBox(this, "Chronotallyware Warning",
                             "Warning: External command (punch in/out) received but not accepted.",
                             MessageIcon::kExclamation, MessageButtons::kOk);
  }
  return 0;
}

void MainWindow::ShowCannotPunchPrevious() {
  platform::ShowMessageBox(this, "Chronotallyware", "Cannot punch into previous project.",
                           MessageIcon::kExclamation, MessageButtons::kOk);
}

std::string MainWindow::StoredProjectName(const std::string& name) {
  const std::string stored = hr::StoredProjectName(*projectBox_, name);
  // A name the list lacks keeps the spelling the records hold, as hrdos
  // keeps it, so it stays one project.
  if (stored != name || !state_.HasDatabase()) return stored;
  return RecordSpelling(state_.Database().FileName(), name);
}

// --- Punch commands ----------------------------------------------------------------

void MainWindow::OutCommand() {
  ReleaseTopmost();
  state_.Database().PunchOut(/*changeIcon=*/true);
}

void MainWindow::OnIn() {
  const std::string text = projectBox_->EditText();
  const std::string name = StoredProjectName(std::string(FirstCharacters(text, kMaxProjectNameLength)));
  if (name.empty()) return;
  if (!state_.ProjectList()->CommentPromptForSelection()) {
    state_.Database().PunchIn(name, "");
    return;
  }
  // The ready flag stays on: a launcher command may punch meanwhile.
  CommentDialog dialog(this, state_.Comments());
  const bool ok = dialog.Run();
  // Had the session ended meanwhile, its close steps have punched out and
  // stored the history; a punch now would outlive them.
  if (!ok || destroyed_) return;
  state_.Database().PunchIn(name, dialog.Comment());
}

// --- Project list -------------------------------------------------------------------

bool MainWindow::PromptForCommentChecked() const {
  return page_->ControlAs<QCheckBox>(res::kPromptForComment)->isChecked();
}

void MainWindow::ShowMessage(const std::string& caption, const std::string& text,
                             MessageIcon icon) {
  platform::ShowMessageBox(this, Text(caption), Text(text), icon, MessageButtons::kOk);
}

void MainWindow::ShowPromptOfSelection() {
  if (!state_.ProjectList()) return;
  page_->ControlAs<QCheckBox>(res::kPromptForComment)
      ->setChecked(state_.ProjectList()->CommentPromptForSelection());
}

void MainWindow::OnAddProject() { state_.ProjectList()->AddProject(); }

void MainWindow::OnDeleteProject() { state_.ProjectList()->DeleteProject(); }

void MainWindow::OnCommentPrompt() {
  state_.ProjectList()->SetCommentPrompt(
      page_->ControlAs<QCheckBox>(res::kPromptForComment)->isChecked());
}

void MainWindow::OnNewProjectList() { ProjectListFileCommand(/*createNew=*/true); }

void MainWindow::OnOpenProjectList() { ProjectListFileCommand(/*createNew=*/false); }

// The titled file dialog of the File menu's four commands: a save dialog
// asking before it overwrites for the New commands, an open dialog of an
// existing file for the Open commands. None when cancelled, or when the
// session ended while it was open.
std::optional<std::string> MainWindow::ChooseFile(bool createNew, const QString& title,
                                                  int filterString, const QString& extension) {
  platform::FileDialogRequest request;
  request.owner = this;
  request.kind = createNew ? platform::FileDialogRequest::Kind::kSave
                           : platform::FileDialogRequest::Kind::kOpen;
  request.title = title;
  request.filter = res::ResourceString(filterString);
  request.defaultExtension = extension;
  request.overwritePrompt = createNew;
  request.fileMustExist = !createNew;
  request.hideReadOnly = true;
  const std::optional<QString> chosen = platform::TitledFileDialog(request);
  if (!chosen || destroyed_) return std::nullopt;
  return chosen->toStdString();
}

void MainWindow::ProjectListFileCommand(bool createNew) {
  OutCommand();
  const std::optional<std::string> path =
      ChooseFile(createNew, createNew ? "New Project List" : "Open Project List",
                 res::kStringProjectListFilter, "HRP");
  if (!path) return;
  if (createNew) {
    state_.ProjectList()->NewList(*path);
  } else {
    state_.ProjectList()->OpenList(*path);
  }
}

void MainWindow::OnMinimize() {
  showMinimized();
  // Asked of the compositor again where the window already counts as
  // minimized (Wayland: see changeEvent) but the user brought it back.
  if (QWindow* window = windowHandle()) window->setWindowStates(Qt::WindowMinimized);
}

void MainWindow::ShowMinimizedAtStart() {
  // The xcb platform drops a minimized state, and maps the window, whenever
  // a geometry goes to the native window; the first show sends the one the
  // stored place and the layout gave. It goes first here, the state after.
  layout()->activate();
  if (QWindow* native = windowHandle()) native->setGeometry(geometry());
  showMinimized();
}

void MainWindow::OnExit() { close(); }

// --- Database file commands -----------------------------------------------------

void MainWindow::OnNewDatabase() { DatabaseFile(/*createNew=*/true); }

void MainWindow::OnOpenDatabase() { DatabaseFile(/*createNew=*/false); }

void MainWindow::DatabaseFile(bool createNew) {
  OutCommand();
  const std::optional<std::string> path = ChooseFile(
      createNew, createNew ? "New Database" : "Open Database", res::kStringDatabaseFilter, "HRD");
  if (!path) return;
  // The window shows the file it was opened on.
  CloseSessions();
  state_.OpenDatabase(*path, createNew);
}

void MainWindow::OnGetStatus() {
  // Full paths: a relative name says nothing about which folder it is in.
  const QString text = platform::Translated(
      platform::Filled("Current Database file: %1\n\nCurrent Project List: %2",
                       {platform::FullPath(state_.Database().FileName()),
                        platform::FullPath(state_.ProjectList()->FileName())}));
  platform::ShowMessageBox(this, "Chronotallyware File Status", text, MessageIcon::kInformation,
                           MessageButtons::kOk);
}

// --- Punch dialogs ------------------------------------------------------------------

QWidget* MainWindow::DialogOwner() { return isMinimized() ? nullptr : this; }

void MainWindow::OnPunchInEarlier() {
  DialogContext context = Context();
  PunchInEarlierDialog dialog(DialogOwner(), context);
  dialog.Run();
}

void MainWindow::OnPunchOutEarlier() {
  if (!state_.Database().PunchedIn()) {
    platform::ShowMessageBox(this, "Chronotallyware", kNotPunchedIn, MessageIcon::kExclamation,
                             MessageButtons::kOk);
    return;
  }
  DialogContext context = Context();
  PunchOutEarlierDialog dialog(DialogOwner(), context);
  RunModal([&] { dialog.Run(); });
}

void MainWindow::OnAbout() {
  AboutDialog about(DialogOwner(), WindowWatch::Seen());
  about.exec();
}

void MainWindow::OnIconRightClick(QPoint globalPosition) {
  // The restored window has no icon to click, and while a modal dialog is
  // open the window takes no clicks.
  if (!isMinimized() || destroyed_ || QApplication::activeModalWidget()) return;
  RunModal([&] { PunchFromPopup(globalPosition); });
}

// The popup and a Comment dialog after it, with the ready flag off.
void MainWindow::PunchFromPopup(QPoint globalPosition) {
  DialogContext context = Context();
  ProjectPopup popup(nullptr, context, state_.Database().CurrentProject());
  popup.PlaceNear(globalPosition);
  const int result = popup.Run();
  if (destroyed_) return;
  if (result == res::kPopupOut) {
    OutCommand();
    return;
  }
  if (result != res::kPopupChosen) return;
  SelectChosenProject(*projectBox_, popup.Entry(), popup.Name());
  ShowPromptOfSelection();
  if (!state_.ProjectList()->CommentPromptForSelection()) {
    state_.Database().PunchIn(popup.Name(), "");
    return;
  }
  CommentDialog dialog(nullptr, state_.Comments());
  const bool ok = dialog.Run();
  if (!ok || destroyed_) return;
  state_.Database().PunchIn(popup.Name(), dialog.Comment());
}

// --- Reports ---------------------------------------------------------------------

void MainWindow::OnCreateReports() {
  const DialogContext context = Context();
  CreateReportDialog(this, context).Run();
  // Its Targets... may have changed today's target and the balance.
  RefreshTitle();
}

void MainWindow::OnSelectEditor() { SelectEditor(this, Context()); }

void MainWindow::OnTimeFormat() {
  const DialogContext context = Context();
  TimeFormatDialog(this, context).Run();
}

// --- Switches -----------------------------------------------------------------------

void MainWindow::SetChecked(int command, bool on) {
  if (QAction* action = CommandAction(command)) action->setChecked(on);
}

void MainWindow::OnPunchOutOnExit() {
  SetChecked(res::kCmdPunchOutOnExit, state_.Toggle(Switch::kPunchOutOnExit));
}

void MainWindow::OnWarnIfActive() {
  // Used only at start-up; the running window changes nothing else.
  SetChecked(res::kCmdWarnIfActive, state_.Toggle(Switch::kWarnIfActive));
}

void MainWindow::OnEnableAppPunch() {
  const bool on = state_.Toggle(Switch::kEnableAppPunch);
  SetChecked(res::kCmdEnableAppPunch, on);
  SetHook(on);
}

void MainWindow::OnAlwaysOnTop() {
  SetChecked(res::kCmdAlwaysOnTop, state_.Toggle(Switch::kAlwaysOnTop));
  // A restored window keeps its place until its next minimize or restore.
  ApplyTopmost();
}

void MainWindow::SetHook(bool wanted) {
  if (wanted == state_.HookInstalled()) return;
  // INSTALLFILTER; its result is not looked at: without an X display the
  // switch stays as chosen and no event arrives.
  if (appPunch_) appPunch_->Install(wanted);
  state_.SetHookInstalled(wanted);
}

// --- Position -----------------------------------------------------------------------
//
// The stored corner is the frame's top-left, as pos() gives it at closing.
// The window asks for it before it is created (see Create); once its frame
// is known it is kept where its title bar is on a screen, and a window
// manager that placed the client area at the point instead is corrected.

namespace {

// How long a shown window waits for a frame before it is kept on a screen
// as if frameless.
constexpr int kFrameWaitMs = 1000;

}  // namespace

// A window manager that tells its frame before the window is shown lets
// the client area go where the frame's corner lands on the stored point, so
// the window appears where it belongs and never jumps there later.
void MainWindow::PlaceBeforeShown() {
  const SettingsFile& settings = state_.Settings();
  unplacedCorner_ = askedCorner_ = QPoint(settings.ReadInt(kOptionsSection, kPositionXKey, 0),
                                          settings.ReadInt(kOptionsSection, kPositionYKey, 0));
  QPoint client = askedCorner_;
  if (QWindow* window = windowHandle()) {
    if (const auto frame = platform::RequestFrameExtents(*window, std::chrono::milliseconds(250)))
      client += QPoint(frame->left(), frame->top());
  }
  move(client);
}

void MainWindow::PlaceStoredFrame(bool frameless) {
  if (!unplacedCorner_ || !isVisible() || isMinimized()) return;
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  // Framed once the title bar is there: a window manager may tell the side
  // borders first.
  const bool framed = client.top() > frame.top();
  if (!framed && !frameless) return;  // not framed yet
  std::vector<ScreenArea> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    screens.push_back({area.x(), area.y(), area.width(), area.height()});
  }
  const FrameCorner placed = PlaceFrame({unplacedCorner_->x(), unplacedCorner_->y()}, frame.width(),
                                        client.top() - frame.top(), screens);
  // A frame that comes late still corrects the place once.
  if (framed) unplacedCorner_.reset();
  frameDue_ = false;
  if (frame.topLeft() != QPoint(placed.x, placed.y)) {
    askedCorner_ = QPoint(placed.x, placed.y);
    move(askedCorner_);
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // An X11 window manager frames the window only after it is mapped.
  frameDue_ = unplacedCorner_ && QGuiApplication::platformName() == QLatin1String("xcb");
  PlaceStoredFrame(/*frameless=*/false);
  if (unplacedCorner_) {
    QTimer::singleShot(kFrameWaitMs, this, [this] { PlaceStoredFrame(/*frameless=*/true); });
  }
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  PlaceStoredFrame(/*frameless=*/false);
}

// --- Topmost ---------------------------------------------------------------------

void MainWindow::SetTopmost(bool on) {
  topmost_ = on;
  // Through the native window, so the window is neither hidden nor moved.
  if (QWindow* window = windowHandle()) window->setFlag(Qt::WindowStaysOnTopHint, on);
}

void MainWindow::ApplyTopmost() {
  const bool wanted = state_.WantsTopmost(isMinimized());
  if (wanted != topmost_) SetTopmost(wanted);
}

void MainWindow::ReleaseTopmost() {
  if (!state_.TopmostByRule()) return;
  state_.SetTopmostByRule(false);
  ApplyTopmost();
  WindowWatch::KeepAbove(false);
}

void MainWindow::RaiseByRule() {
  showNormal();
  state_.SetTopmostByRule(true);
  ApplyTopmost();
  raise();
  activateWindow();
  WindowWatch::KeepAbove(true);
}

void MainWindow::OnSize(bool minimized) {
  ReleaseTopmost();
  // The icon floats above other windows; the restored window does not.
  ApplyTopmost();
  tray_->SetShown(minimized);
  // A window started minimized goes to its corner when first restored.
  if (!minimized) PlaceStoredFrame(/*frameless=*/false);
  RefreshTitle();
}

// --- Help -----------------------------------------------------------------------

platform::HelpWindow& MainWindow::HelpBook() {
  if (!help_) help_ = new platform::HelpWindow(platform::FindHelpBook(), this);
  return *help_;
}

void MainWindow::OnHelpContents() { HelpBook().ShowContents(); }

void MainWindow::OnHelpSearch() { HelpBook().ShowSearch(QString()); }

// --- What the punch operations show ----------------------------------------------

void MainWindow::SetStatusLine(const platform::MessageText& text) {
  auto* line = page_->ControlAs<QLineEdit>(res::kStatusLine);
  line->setText(platform::Translated(text));
  line->setCursorPosition(0);
}

void MainWindow::RefreshTitle() {
  const bool punchedIn = state_.HasDatabase() && state_.Database().PunchedIn();
  const std::string project =
      state_.HasDatabase() ? state_.Database().CurrentProject() : std::string();
  setWindowTitle(Text(WindowTitle(isMinimized(), punchedIn, project)));
  // The session bus follows every punch, which refreshes the title; the
  // tray's tooltip adds the day's state and, where targets are set, the
  // balance.
  if (stateBus_) stateBus_->Refresh();
  // The Sessions window follows every punch.
  if (sessions_ && sessions_->isVisible()) sessions_->Reload();
  const QString balance = balanceTip_->Line(punchedIn);
  setToolTip(balance);
  QString tip = Text(WindowTitle(/*minimized=*/true, punchedIn, project));
  if (stateBus_) tip += "\n" + platform::Translated(stateBus_->Summary());
  if (!balance.isEmpty()) tip += "\n" + balance;
  tray_->SetToolTip(tip);
}

void MainWindow::ShowStateIcon(StateIcon icon) {
  // The new icon shows at once here; no hiding and showing again is needed.
  iconName_ = hr::StateIconName(icon);
  const QIcon picture = platform::StateIcon(iconName_);
  setWindowIcon(picture);
  tray_->SetIcon(picture);
}

void MainWindow::ShowFileError(const platform::MessageText& text) {
  platform::ShowMessageBox(this, "File error", platform::Translated(text),
                           MessageIcon::kExclamation, MessageButtons::kOk);
}

void MainWindow::ShowNotice(const std::string& text) {
  if (ending_) {
    std::fprintf(stderr, "hrmain: %s\n", text.c_str());
    return;
  }
  platform::ShowMessageBox(this, "Chronotallyware", Text(text), MessageIcon::kInformation,
                           MessageButtons::kOk);
}

PunchView::ActiveAnswer MainWindow::ShowActiveProjectWarning(const std::string& project,
                                                             std::int32_t punchInTime) {
  ActiveProjectDialog dialog(this, project, punchInTime, state_.Use24Hour());
  ActiveAnswer answer;
  answer.choice = dialog.Run();
  answer.punchOutTime = dialog.PunchOutTime();
  return answer;
}

// --- Edit Database ---------------------------------------------------------------------

// Punched out first, so the last session is a whole one; a Cancel keeps
// that punch out.
void MainWindow::OnEditDatabase() {
  OutCommand();
  DialogContext context = Context();
  EditDatabaseDialog dialog(this, context);
  dialog.Run();
}

// --- Edit Sessions ---------------------------------------------------------------------

void MainWindow::OnEditSessions() {
  if (!state_.HasDatabase()) return;
  if (!sessions_) {
    sessions_ = new editing::SessionsWindow(state_.Database().FileName(),
                                            [this] { AfterSessionsEdit(); }, this);
  }
  sessions_->Reload();
  sessions_->show();
  sessions_->raise();
  sessions_->activateWindow();
}

// The window's edit may have changed the open session: the state is read
// from the file again, as at start, and the icon follows.
void MainWindow::AfterSessionsEdit() {
  TimeDatabase& db = state_.Database();
  db.Open(db.FileName(), /*createNew=*/false, /*warn=*/false);
  ShowStateIcon(db.PunchedIn() ? StateIcon::kPunchedIn : StateIcon::kPunchedOut);
}

void MainWindow::CloseSessions() {
  delete sessions_;
  sessions_ = nullptr;
}

// --- Closing -------------------------------------------------------------------------

void MainWindow::CloseSteps() {
  if (state_.PunchOutOnExit()) OutCommand();
  StoreState();
}

void MainWindow::StoreState() {
  // A minimized window leaves the stored place as it was, and so does one
  // that has not been moved to it yet (the session ended during start-up),
  // and one on Wayland, where a client never learns where its window is.
  // Until its frame is known pos() is a guess: the place asked for is kept.
  const bool knowsPlace = !QGuiApplication::platformName().startsWith("wayland");
  if (placed_ && !isMinimized() && knowsPlace) {
    const QPoint corner = frameDue_ ? askedCorner_ : pos();
    state_.Settings().WriteInt(kOptionsSection, kPositionXKey, corner.x());
    state_.Settings().WriteInt(kOptionsSection, kPositionYKey, corner.y());
  }
  state_.Comments().SaveCommentHistory();
}

void MainWindow::DestroyWindow() {
  if (destroyed_) return;
  destroyed_ = true;
  state_.End();
  // The bus name goes with the window: panels see the program end.
  delete stateBus_;
  stateBus_ = nullptr;
  // From now on a launcher starts a new main program.
  channel_->Close();
  tray_->SetShown(false);
  if (help_) help_->close();
  CloseSessions();
  hide();
  // The object itself, with the database, goes when the event loop has
  // unwound: a handler below us may still be using it.
  if (onDestroyed_) onDestroyed_();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!destroyed_) {
    CloseSteps();
    DestroyWindow();
  }
  event->accept();
}

void MainWindow::EndSession() {
  if (destroyed_) return;
  ending_ = true;
  CloseSteps();
  DestroyWindow();
}

// Everything read here is the widgets' own record (place, state): nothing
// asks the display.
void MainWindow::EndSessionWithoutDisplay() {
  if (destroyed_) return;
  ending_ = true;
  destroyed_ = true;
  state_.Database().SetView(nullptr);
  if (state_.PunchOutOnExit()) state_.Database().PunchOut(/*changeIcon=*/false);
  StoreState();
  state_.End();
  channel_->Close();
}

// --- Events ---------------------------------------------------------------------------

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const bool wasMinimized = change->oldState() & Qt::WindowMinimized;
    // Wayland never tells a client that its window is minimized, and Qt
    // takes the state back at once: while the tray icon shows, the window
    // counts as minimized until it is restored through the icon.
    if (!wasMinimized && !isMinimized() && tray_->Shown() &&
        QGuiApplication::platformName().startsWith("wayland")) {
      overrideWindowState(windowState() | Qt::WindowMinimized);
      return;
    }
    if (wasMinimized != isMinimized()) OnSize(isMinimized());
  } else if (event->type() == QEvent::LocaleChange) {
    state_.SetUse24Hour(platform::LocaleUses24Hour());
  }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  const bool plain = event->modifiers() == Qt::NoModifier ||
                     (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
  if (plain && event->key() == Qt::Key_Escape) {
    OnCommand(res::kIdCancel);
  } else if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    OnCommand(res::kIdOk);
  } else {
    QMainWindow::keyPressEvent(event);
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == page_->Control(res::kStatusLine) && event->type() == QEvent::FocusIn) {
    // The status line never keeps the focus: it goes on to the project box.
    ProjectBox()->setFocus(Qt::OtherFocusReason);
    return false;
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- Lookups -----------------------------------------------------------------------

QWidget* MainWindow::Control(int id) const { return page_->Control(id); }

platform::SimpleComboBox* MainWindow::ProjectBox() const {
  return page_->ControlAs<platform::SimpleComboBox>(res::kProjectBox);
}

QAction* MainWindow::CommandAction(int command) const {
  auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

}  // namespace hr
