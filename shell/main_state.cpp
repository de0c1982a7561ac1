#include "shell/main_state.h"

#include "platform/paths.h"

namespace hr {

namespace {

struct SwitchKey {
  const char* key;
  const char* byDefault;
};

// In the order of the Switch enumerators.
constexpr SwitchKey kSwitchKeys[] = {
    {kPunchOutOnExitKey, "YES"},
    {kWarnIfActiveKey, "YES"},
    {kEnableAppPunchKey, "NO"},
    {kAlwaysOnTopKey, "NO"},
};

std::size_t IndexOf(Switch which) { return static_cast<std::size_t>(which); }

}  // namespace

MainState::MainState(SettingsFile settings) : settings_(std::move(settings)), comments_(settings_) {
  comments_.LoadCommentHistory();
}

MainState::~MainState() { CloseFiles(); }

void MainState::CloseFiles() {
  database_.reset();
  projectList_.reset();
}

void MainState::Create(ProjectListView& view, ProjectBox& box) {
  box_ = &box;
  projectList_ = std::make_unique<ProjectListFile>(view, box, settings_);
  hookInstalled_ = false;
  topmostByRule_ = false;
  for (std::size_t i = 0; i < std::size(kSwitchKeys); ++i) {
    switches_[i] =
        settings_.ReadSwitch(kOptionsSection, kSwitchKeys[i].key, kSwitchKeys[i].byDefault);
  }
}

void MainState::OpenStartDatabase(PunchView& view) {
  const std::string name = settings_.ReadText(kDatabaseSection, kDatabaseKey, kDefaultDatabase);
  database_ = std::make_unique<TimeDatabase>(&view);
  database_->Open(name, /*createNew=*/false, /*warn=*/WarnIfActive());
  // The session may have ended while the warning was open.
  if (ended_) return;
  if (name == kDefaultDatabase) {
    settings_.WriteText(kDatabaseSection, kDatabaseKey, platform::FullPath(name));
  }
}

void MainState::OpenDatabase(const std::string& path, bool createNew) {
  settings_.WriteText(kDatabaseSection, kDatabaseKey, path.empty() ? kDefaultDatabase : path);
  database_->Open(path, createNew, /*warn=*/true);
}

bool MainState::On(Switch which) const { return switches_[IndexOf(which)]; }

bool MainState::Toggle(Switch which) {
  const std::size_t i = IndexOf(which);
  switches_[i] = !switches_[i];
  settings_.WriteSwitch(kOptionsSection, kSwitchKeys[i].key, switches_[i]);
  return switches_[i];
}

DialogContext MainState::Context() {
  return DialogContext{*database_, *box_, *projectList_, comments_, settings_, use24Hour_};
}

void MainState::End() {
  ended_ = true;
  ready_ = false;
}

}  // namespace hr
