// MainWindow: the one window that lives as long as the main program runs.
// It holds the widgets, the command table and the view of the MainState it
// owns: shows the punch state (status line, title, icon) and carries the
// menu from which every other function is reached. While minimized its icon
// and title show whether the user is punched in.
//
// Adding a command: see the command table in main_window.cpp.
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "database/time_database.h"
#include "platform/settings_file.h"
#include "projects/comment_history.h"
#include "projects/dialog_context.h"
#include "projects/project_list_file.h"
#include "shell/command_language.h"
#include "shell/main_state.h"
#include "shell/window_look.h"

class QAction;

namespace hr::platform {
class ChannelListener;
class DialogPage;
class HelpWindow;
class SimpleComboBox;
class StateTray;
}  // namespace hr::platform

namespace hr {

class AppPunch;
class AwayPunch;
class BalanceTip;
class StateBus;
class ComboProjectBox;
namespace editing {
class SessionsWindow;
}

class MainWindow : public QMainWindow,
                   public PunchView,
                   private CommandHost,
                   private ProjectListView {
  Q_OBJECT

 public:
  enum class CreateResult {
    kCreated,
    kAlreadyRunning,  // another main window listens: end quietly
    kChannelFailed,   // the channel cannot be set up: the launcher could not find us
    kEnded,           // the session ended while starting
  };

  // Construction: the ready flag is off, the icon is "OUTICON", the comment
  // history is read from the settings. No file is read or opened yet.
  explicit MainWindow(SettingsFile settings);
  ~MainWindow() override;

  // Window creation and dialog initialisation, in order: the channel, the
  // project-list file object, the switches, the database (with the
  // active-project warning), the project list, the stored position, the
  // command line (which begins with "+wv"), the ready flag and the hook.
  // The window is not shown.
  CreateResult Create(const std::string& commandLine);

  // The first show, as an icon (CHRONOTALLYWARE_SHOW_MINIMIZED=1).
  void ShowMinimizedAtStart();

  // A command text with its start prefix, as the command line or the
  // launcher gives it.
  void ExecuteCommand(const std::string& text);
  // WM_PUNCHCOMMAND: the launcher's block, handed over; the result is 0.
  std::uint32_t OnPunchCommand(std::string block);
  // A command number through the command table.
  void OnCommand(int command);

  // The Out command: ReleaseTopmost, then PunchOut with the icon changed.
  void OutCommand() override;
  // The bytes a name typed or passed on (UTF-8) is stored with: the list's
  // entry that reads as it, else the records' spelling, else the name.
  std::string SpellingOf(const std::string& name) { return StoredProjectName(name); }
  // Drops the topmost state that an Activate rule gave the window.
  void ReleaseTopmost();
  // The Activate action of an application rule: restore the window and
  // put it above all others until the next releasing command.
  void RaiseByRule();
  // Installs or removes the shell hook; remembers the state.
  void SetHook(bool wanted);
  // The desktop session ends (or SIGTERM, SIGINT): the close steps without
  // asking, then the window goes and the program ends.
  void EndSession();
  // The display is gone (a crash of the X server or the compositor) and the
  // program ends the moment this returns: the close steps that store, none
  // that shows; the launcher's channel closes.
  void EndSessionWithoutDisplay();
  // Called once the window is gone (closed or the session ended).
  void SetOnDestroyed(std::function<void()> onDestroyed) { onDestroyed_ = std::move(onDestroyed); }

  // --- PunchView ----------------------------------------------------------
  void SetStatusLine(const platform::MessageText& text) override;
  void RefreshTitle() override;
  void ShowStateIcon(StateIcon icon) override;
  void ShowFileError(const platform::MessageText& text) override;
  ActiveAnswer ShowActiveProjectWarning(const std::string& project,
                                        std::int32_t punchInTime) override;
  void ShowNotice(const std::string& text) override;

  // --- For the commands and dialogs that plug in, and for tests -------------
  // The database, the project list, the comments, the switches, the ready
  // flag and the topmost rule.
  MainState& State() { return state_; }
  const MainState& State() const { return state_; }
  // What a dialog may use while it is open; valid once Create has opened
  // the database.
  DialogContext Context() { return state_.Context(); }
  // Application punching and its window watch; null before Create.
  const AppPunch* AppPunching() const { return appPunch_.get(); }
  // Runs `run` (a dialog's modal loop, e.g. [&] { return dialog.Run(); })
  // with the ready flag off, so a launcher command is refused meanwhile, and
  // returns its result. The flag is on again afterwards whatever the result,
  // unless the window went meanwhile: check Destroyed() before acting on it.
  template <typename Run>
  auto RunModal(Run&& run) -> decltype(run()) {
    MainState::ReadyOff off(state_);
    return run();
  }
  // Whether the window is above all others now.
  bool Topmost() const { return topmost_; }
  const char* StateIconName() const { return iconName_; }
  bool Destroyed() const { return destroyed_; }

  QWidget* Control(int id) const;
  platform::SimpleComboBox* ProjectBox() const;
  // The menu item of a command, or null.
  QAction* CommandAction(int command) const;
  platform::HelpWindow* Help() const { return help_; }
  editing::SessionsWindow* Sessions() const { return sessions_; }
  platform::StateTray& Tray() const { return *tray_; }
  StateBus* Bus() const { return stateBus_; }
  // Away detection, from creation on.
  AwayPunch* Away() const { return away_.get(); }

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct CommandEntry;
  static const CommandEntry* FindCommand(int command);

  // --- CommandHost ----------------------------------------------------------
  TimeDatabase& Database() override { return state_.Database(); }

  void BuildMenu();
  void OnCreate();
  void OnInitDialog(const std::string& commandLine);
  void CloseSteps();
  // The window's place and the comments, as the close steps store them.
  void StoreState();
  void DestroyWindow();
  void OnSize(bool minimized);
  void SetTopmost(bool on);
  // Moves the shown window to the stored corner once its frame is known (or
  // it counts as frameless), keeping its title bar on a screen.
  void PlaceBeforeShown();
  void PlaceStoredFrame(bool frameless);
  // Puts the window above the others, or back, as the state's rule says.
  void ApplyTopmost();
  void SetChecked(int command, bool on);
  void ShowCannotPunchPrevious() override;
  std::string StoredProjectName(const std::string& name) override;

  // --- ProjectListView ----------------------------------------------------
  bool PromptForCommentChecked() const override;
  void ShowMessage(const std::string& caption, const std::string& text,
                   platform::MessageIcon icon) override;
  void ShowPromptOfSelection();

  // Handlers of the command table.
  void OnIn();
  void OnAddProject();
  void OnDeleteProject();
  void OnCommentPrompt();
  void OnNewProjectList();
  void OnOpenProjectList();
  std::optional<std::string> ChooseFile(bool createNew, const QString& title, int filterString,
                                        const QString& extension);
  void ProjectListFileCommand(bool createNew);
  void OnMinimize();
  void OnNewDatabase();
  void OnOpenDatabase();
  void DatabaseFile(bool createNew);
  void OnGetStatus();
  void OnEditDatabase();
  void OnEditSessions();
  void AfterSessionsEdit();
  void CloseSessions();
  // A dialog's owner: none while minimized, where a window manager may keep
  // a minimized window's dialogs hidden with it.
  QWidget* DialogOwner();
  void OnCreateReports();
  void OnSelectEditor();
  void OnTimeFormat();
  void OnPunchInEarlier();
  void OnPunchOutEarlier();
  void OnAbout();
  void OnIconRightClick(QPoint globalPosition);
  void PunchFromPopup(QPoint globalPosition);
  void OnPunchOutOnExit();
  void OnWarnIfActive();
  void OnEnableAppPunch();
  void OnAlwaysOnTop();
  void OnHelpContents();
  void OnHelpSearch();
  void OnExit();
  platform::HelpWindow& HelpBook();

  MainState state_;
  platform::DialogPage* page_;
  platform::StateTray* tray_;
  BalanceTip* balanceTip_;
  platform::ChannelListener* channel_;
  platform::HelpWindow* help_ = nullptr;
  editing::SessionsWindow* sessions_ = nullptr;
  std::map<int, QAction*> actions_;
  std::function<void()> onDestroyed_;

  // The project box as the project list sees it: entries owning their
  // projects. The destructor closes the state's files first, since the
  // project list empties the box.
  std::unique_ptr<ComboProjectBox> projectBox_;
  // From creation on; goes before the state it reads.
  std::unique_ptr<AppPunch> appPunch_;
  std::unique_ptr<AwayPunch> away_;
  StateBus* stateBus_ = nullptr;  // a child object; null before Create and once gone

  bool topmost_ = false;
  bool placed_ = false;  // moved to the stored position
  std::optional<QPoint> unplacedCorner_;  // set until the frame is known
  QPoint askedCorner_;                     // the frame corner last asked for
  bool frameDue_ = false;                  // shown, its frame still to come
  const char* iconName_ = kOutIcon;
  bool destroyed_ = false;
  bool ending_ = false;  // the session ends: nothing may wait for an answer
};

}  // namespace hr
