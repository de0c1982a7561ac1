/*
 * Turns a window-created or window-destroyed code into the action of at most one rule.
 * ReceiveShellEvent copies the title and checks readiness, HandleShellEvent maps the code to an
 * event and FindRule picks the rule; the action reaches the main window only through the host.
 */
#include "apppunch/shell_event.h"

#include <cstddef>

#include "database/stored_text.h"

namespace hr {

const AppObject* FindRule(const AppList& rules, RuleEvent event, std::string_view title) {
  const AppObject* best = nullptr;
  std::size_t bestExtra = 0;  // 0: no candidate yet
  for (std::size_t i = 0; i < rules.Count(); ++i) {
    const AppObject& rule = rules.At(i);
    if (rule.event != event) continue;
    if (title == rule.appTitle) return &rule;
    // An empty appTitle is a prefix of any title, so such a rule is the fallback for its event.
    if (title.starts_with(rule.appTitle)) {
      const std::size_t extra = title.size() - rule.appTitle.size();
      // The fewest left-over characters mean the longest prefix: for "Editor - a.txt", "Editor -"
      // leaves 6 and beats "Editor" with 8. An equal title has already returned, so `extra` is at
      // least 1 and 0 stays free as the marker.
      if (bestExtra == 0 || extra < bestExtra) {
        best = &rule;
        bestExtra = extra;
      }
    }
  }
  return best;
}

void HandleShellEvent(const AppList& rules, int shellCode, std::string_view title,
                      AppPunchHost& host) {
  RuleEvent event;
  if (shellCode == kShellWindowCreated) {
    event = RuleEvent::kStart;
  } else if (shellCode == kShellWindowDestroyed) {
    event = RuleEvent::kClose;
  } else {
    return;
  }
  const AppObject* rule = FindRule(rules, event, title);
  if (!rule) return;
  switch (rule->action) {
    case RuleAction::kPunchIn: {
      std::string comment;
      if (rule->commentMode == CommentMode::kNone) {
        // stays empty
      } else if (rule->commentMode == CommentMode::kApplicationTitle) {
        // One line of a report: a title's line breaks and tabs would split
        // or misalign it.
        comment = StoredText(title);
      } else {
        comment = rule->commentText;  // kSelect and any stored value past it
      }
      host.PunchIn(rule->targetProject, comment);
      break;
    }
    case RuleAction::kPunchOut:
      host.OutCommand();
      break;
    case RuleAction::kActivate:
      host.Activate();
      break;
    default:
      break;  // a stored byte past the named actions
  }
}

void ReceiveShellEvent(const AppList& rules, int shellCode, const char* title, AppPunchHost& host) {
  // A null title becomes an empty one, which only a rule with an empty appTitle matches.
  const std::string copy = title ? title : "";
  host.ReleaseTopmost();
  if (!host.Ready()) return;
  HandleShellEvent(rules, shellCode, copy, host);
}

}  // namespace hr
