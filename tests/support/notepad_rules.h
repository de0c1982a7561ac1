// The two rules the application-punch tests share: a Notepad window opening
// punches in to Letters with its title as comment, its closing punches out.
#pragma once

#include "apppunch/app_list.h"

namespace hr::test {

inline const AppObject kNotepadIn{RuleEvent::kStart,
                                  "Notepad",
                                  RuleAction::kPunchIn,
                                  "Letters",
                                  CommentMode::kApplicationTitle,
                                  ""};
inline const AppObject kNotepadOut{RuleEvent::kClose,  "Notepad", RuleAction::kPunchOut, "",
                                   CommentMode::kNone, ""};

}  // namespace hr::test
