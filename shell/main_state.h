// MainState: what the main program holds while it runs, without its
// window. It owns the open TimeDatabase, the ProjectListFile over the
// window's project box, and the CommentHistory; keeps the option switches
// of the settings file, the ready flag (whether a launcher command is
// accepted) and the rule that decides whether the window stays above all
// others. The window shows it; dialogs get a DialogContext of it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "database/time_database.h"
#include "platform/settings_file.h"
#include "projects/comment_history.h"
#include "projects/dialog_context.h"
#include "projects/project_box.h"
#include "projects/project_list_file.h"

namespace hr {

// Settings file keys of the main program.
inline constexpr const char* kOptionsSection = "Options";
inline constexpr const char* kPunchOutOnExitKey = "PunchOutOnExit";
inline constexpr const char* kWarnIfActiveKey = "WarnIfActive";
inline constexpr const char* kEnableAppPunchKey = "EnableAppPunch";
inline constexpr const char* kAlwaysOnTopKey = "AlwaysOnTop";
// The frame's top-left corner of the restored window, stored at closing.
inline constexpr const char* kPositionXKey = "X";
inline constexpr const char* kPositionYKey = "Y";
inline constexpr const char* kDatabaseSection = "Database";
inline constexpr const char* kDatabaseKey = "Filename";
inline constexpr const char* kDefaultDatabase = "DEFAULT.HRD";

// The switches of the Database menu, each kept under its key in section
// "Options" as "YES" or "NO".
enum class Switch { kPunchOutOnExit, kWarnIfActive, kEnableAppPunch, kAlwaysOnTop };

class MainState {
 public:
  // Reads the comment history from the settings; no other file yet.
  explicit MainState(SettingsFile settings);
  ~MainState();
  MainState(const MainState&) = delete;
  MainState& operator=(const MainState&) = delete;

  // The project list over `box` (its file name from the settings, no file
  // read yet) and the switches from the settings. The view and the box must
  // outlive this object.
  void Create(ProjectListView& view, ProjectBox& box);
  // Opens the database the settings name, with the active-project warning
  // when that switch is on, showing through `view`, which must outlive this
  // object. The default name is then stored as a full path, so later starts
  // from another directory, and the DOS tool, find that file.
  void OpenStartDatabase(PunchView& view);
  // New or Open Database: stores the chosen name, then opens it with the
  // warning.
  void OpenDatabase(const std::string& path, bool createNew);

  // The database and the project list go; the list empties the box and
  // drops the rules unsaved.
  void CloseFiles();

  // After OpenStartDatabase.
  bool HasDatabase() const { return database_ != nullptr; }
  TimeDatabase& Database() { return *database_; }
  const TimeDatabase& Database() const { return *database_; }
  // After Create; null before.
  ProjectListFile* ProjectList() { return projectList_.get(); }
  ProjectBox& Projects() { return *box_; }
  CommentHistory& Comments() { return comments_; }
  SettingsFile& Settings() { return settings_; }
  const SettingsFile& Settings() const { return settings_; }

  bool On(Switch which) const;
  // Flips a switch and writes it to the settings; returns its new state.
  bool Toggle(Switch which);
  bool PunchOutOnExit() const { return On(Switch::kPunchOutOnExit); }
  bool WarnIfActive() const { return On(Switch::kWarnIfActive); }
  bool EnableAppPunch() const { return On(Switch::kEnableAppPunch); }
  bool AlwaysOnTop() const { return On(Switch::kAlwaysOnTop); }

  bool Use24Hour() const { return use24Hour_; }
  void SetUse24Hour(bool on) { use24Hour_ = on; }

  // What a dialog may use while it is open. After OpenStartDatabase.
  DialogContext Context();

  // --- The ready flag ---------------------------------------------------
  bool Ready() const { return ready_; }
  // Has no effect once the program has ended.
  void SetReady(bool on) {
    ready_ = on && !ended_;
    if (onReady_) onReady_();
  }
  // Called after every change of the flag (the session bus shows it).
  void SetReadyObserver(std::function<void()> observer) { onReady_ = std::move(observer); }
  // The window has gone: the flag stays off from now on.
  void End();
  bool Ended() const { return ended_; }

  // Clears the ready flag for its lifetime and sets it back after, unless
  // the program ended meanwhile.
  class ReadyOff {
   public:
    explicit ReadyOff(MainState& state) : state_(state), saved_(state.ready_) {
      state_.ready_ = false;
      if (state_.onReady_) state_.onReady_();
    }
    ~ReadyOff() { state_.SetReady(saved_); }
    ReadyOff(const ReadyOff&) = delete;
    ReadyOff& operator=(const ReadyOff&) = delete;

   private:
    MainState& state_;
    bool saved_;
  };

  // --- Topmost ----------------------------------------------------------
  // An Activate rule put the window above all others until the next
  // releasing command.
  bool TopmostByRule() const { return topmostByRule_; }
  void SetTopmostByRule(bool on) { topmostByRule_ = on; }
  // Whether the window should be above all others: while a rule holds it
  // there, and while it is minimized with "Icon Always On Top" on. A
  // restored window never floats by the switch.
  bool WantsTopmost(bool minimized) const { return topmostByRule_ || (minimized && AlwaysOnTop()); }

  // --- The window watch ---------------------------------------------------
  bool HookInstalled() const { return hookInstalled_; }
  void SetHookInstalled(bool on) { hookInstalled_ = on; }

 private:
  SettingsFile settings_;
  CommentHistory comments_;
  ProjectBox* box_ = nullptr;
  std::unique_ptr<ProjectListFile> projectList_;
  std::unique_ptr<TimeDatabase> database_;
  bool switches_[4] = {true, true, false, false};
  bool use24Hour_ = false;
  bool ready_ = false;
  std::function<void()> onReady_;
  bool ended_ = false;
  bool topmostByRule_ = false;
  bool hookInstalled_ = false;
};

}  // namespace hr
