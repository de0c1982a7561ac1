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

bool NamesDatabase(const SettingsFile& settings) {
  return !settings.ReadText(kDatabaseSection, kDatabaseKey, "").empty();
}

// The file a start opens for `key`: the one the settings name; on a first
// start (no database named) `defaultName` in the data folder, which is made;
// else `defaultName` as settings of old had it, in the current folder.
std::string StartFileName(const SettingsFile& settings, const char* section, const char* key,
                          const char* defaultName) {
  std::string name = settings.ReadText(section, key, "");
  if (!name.empty()) return name;
  if (NamesDatabase(settings)) return defaultName;
  platform::MakeDirectories(platform::DataDirectory());
  return platform::DataDirectory() + "/" + defaultName;
}

// The default names, and a first start's, are stored as full paths, so a
// start from another folder opens the same files.
bool StoredAsFullPath(const std::string& name, const char* defaultName) {
  return name == defaultName || name == platform::DataDirectory() + "/" + defaultName;
}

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
  const std::string list =
      StartFileName(settings_, kProjectListSection, kProjectListKey, kDefaultProjectList);
  if (StoredAsFullPath(list, kDefaultProjectList)) {
    settings_.WriteText(kProjectListSection, kProjectListKey, platform::FullPath(list));
  }
  projectList_ = std::make_unique<ProjectListFile>(view, box, settings_);
  hookInstalled_ = false;
  topmostByRule_ = false;
  for (std::size_t i = 0; i < std::size(kSwitchKeys); ++i) {
    switches_[i] =
        settings_.ReadSwitch(kOptionsSection, kSwitchKeys[i].key, kSwitchKeys[i].byDefault);
  }
}

void MainState::OpenStartDatabase(PunchView& view) {
  const std::string name =
      StartFileName(settings_, kDatabaseSection, kDatabaseKey, kDefaultDatabase);
  database_ = std::make_unique<TimeDatabase>(&view);
  database_->Open(name, /*createNew=*/false, /*warn=*/WarnIfActive());
  // The session may have ended while the warning was open.
  if (ended_) return;
  if (StoredAsFullPath(name, kDefaultDatabase)) {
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
