// A rule as the Application Setup dialog shows and edits it: the texts of
// its drop-down lists, the comment choice of its radio buttons and the line
// of its rule list. No Qt.
#pragma once

#include <string>
#include <string_view>

#include "apppunch/app_list.h"

namespace hr {

inline constexpr std::string_view kEventStartText = "Start";
inline constexpr std::string_view kEventCloseText = "Close";
inline constexpr std::string_view kActionPunchInText = "Punch In";
inline constexpr std::string_view kActionPunchOutText = "Punch Out";
inline constexpr std::string_view kActionActivateText = "Activate";

// The radio buttons None, Application Title and Select; none of them on.
inline constexpr int kCommentChoiceNone = 0;
inline constexpr int kCommentChoiceAppTitle = 1;
inline constexpr int kCommentChoiceSelect = 2;
inline constexpr int kNoCommentChoice = -1;

struct RuleFields {
  std::string eventText{kEventStartText};
  std::string title;
  std::string actionText{kActionPunchInText};
  std::string project;
  int commentChoice = kCommentChoiceNone;
  std::string commentText;
};

// A stored rule in the dialog's texts: "Close" for any event but Start,
// "Activate" for any action past the two punches, the comment choice None
// for any mode past Select.
RuleFields FieldsOfRule(const AppObject& rule);

// The rule the fields describe. Only the exact texts "Start", "Punch In"
// and "Punch Out" give those values; no choice at all stores None.
AppObject RuleOfFields(const RuleFields& fields);

// The words a rule's line shows for the drop-down lists' texts and for an
// application's name; a window gives its language's.
struct RuleWords {
  std::string start{kEventStartText}, close{kEventCloseText};
  std::string punchIn{kActionPunchInText}, punchOut{kActionPunchOutText};
  std::string activate{kActionActivateText};
  std::string appName{"App Name"};
};

// The rule list's line: event, blank, title, " : ", action and a blank,
// then for "Punch In" the project, then " // App Name" or " // " and the
// comment. A rule added or changed in the dialog shows the comment part
// whatever its action (`commentWithAnyAction`); one read from the file
// shows it only for a punch in.
std::string RuleLine(const RuleFields& fields, bool commentWithAnyAction,
                     const RuleWords& words = {});

// The line of a stored rule when the dialog opens: the project and the
// comment part for a PunchIn rule only, the comment part by the stored mode
// (1 and 2; nothing for any other value).
std::string OpeningLine(const AppObject& rule, const RuleWords& words = {});

}  // namespace hr
