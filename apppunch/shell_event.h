// Application events against the rules: which rule a window event selects
// and what its action does to the main program. No Qt: the main window is
// reached through AppPunchHost.
#pragma once

#include <string>
#include <string_view>

#include "apppunch/app_list.h"

namespace hr {

// The shell codes the hook library reports.
inline constexpr int kShellWindowCreated = 1;
inline constexpr int kShellWindowDestroyed = 2;

// What a rule's action and the event handler need of the main window.
class AppPunchHost {
 public:
  virtual ~AppPunchHost() = default;
  // The ready flag: off while start-up runs or a blocking dialog is open.
  virtual bool Ready() const = 0;
  // Ends a raise by an earlier Activate rule.
  virtual void ReleaseTopmost() = 0;
  // Punches in now, out of the running project first; no Comment dialog.
  virtual void PunchIn(const std::string& project, const std::string& comment) = 0;
  // The main window's Out command (ReleaseTopmost, then punch out).
  virtual void OutCommand() = 0;
  // Restores the window and keeps it above all others until the next release.
  virtual void Activate() = 0;
};

// The rule for `event` whose appTitle equals `title`, else the one whose
// appTitle is the longest prefix of `title` (the earlier one on a tie);
// null when none matches. Letter case counts.
const AppObject* FindRule(const AppList& rules, RuleEvent event, std::string_view title);

// Carries out the rule that selects the event; other shell codes and
// unmatched titles do nothing.
void HandleShellEvent(const AppList& rules, int shellCode, std::string_view title,
                      AppPunchHost& host);

// The main window's handler of a delivered event. `title` is valid only
// during the call and is copied first; any event releases the topmost
// state, and only a ready window acts on it, so an event is never kept for
// later.
void ReceiveShellEvent(const AppList& rules, int shellCode, const char* title, AppPunchHost& host);

}  // namespace hr
