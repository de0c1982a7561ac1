/*
 * Translates between a stored rule and the texts and choice number that a dialog edits, and builds
 * the one-line description of a rule. FieldsOfRule and RuleOfFields are the two directions but not
 * exact inverses, because values past the named ones collapse: a stored action of 7 becomes
 * "Activate" and comes back as 2. RuleLine and OpeningLine share the helpers for the head and the
 * comment part and differ in when they show the comment.
 */
#include "apppunch/rule_fields.h"

#include "database/stored_text.h"

namespace hr {

namespace {

std::string_view ActionText(RuleAction action) {
  switch (action) {
    case RuleAction::kPunchIn:
      return kActionPunchInText;
    case RuleAction::kPunchOut:
      return kActionPunchOutText;
    default:
      return kActionActivateText;
  }
}

// None and the no-choice value -1 both give an empty part.
std::string CommentPart(int choice, const std::string& commentText) {
  if (choice == kCommentChoiceAppTitle) return " // App Name";
  if (choice == kCommentChoiceSelect) return " // " + commentText;
  return "";
}

// Start, Editor and Punch In give "Start Editor : Punch In ". The closing blank parts the action
// from the project and stays when no project follows.
std::string LineHead(std::string_view event, const std::string& title, std::string_view action) {
  std::string line(event);
  line += ' ';
  line += title;
  line += " : ";
  line += action;
  line += ' ';
  return line;
}

}  // namespace

RuleFields FieldsOfRule(const AppObject& rule) {
  RuleFields fields;
  fields.eventText = rule.event == RuleEvent::kStart ? kEventStartText : kEventCloseText;
  fields.title = rule.appTitle;
  fields.actionText = ActionText(rule.action);
  fields.project = rule.targetProject;
  switch (rule.commentMode) {
    case CommentMode::kApplicationTitle:
      fields.commentChoice = kCommentChoiceAppTitle;
      break;
    case CommentMode::kSelect:
      fields.commentChoice = kCommentChoiceSelect;
      break;
    default:
      fields.commentChoice = kCommentChoiceNone;
      break;
  }
  fields.commentText = rule.commentText;
  return fields;
}

AppObject RuleOfFields(const RuleFields& fields) {
  const RuleEvent event =
      fields.eventText == kEventStartText ? RuleEvent::kStart : RuleEvent::kClose;
  // Activate is the fallback, so a text that differs only in case, such as "punch in", ends up
  // here too.
  RuleAction action = RuleAction::kActivate;
  if (fields.actionText == kActionPunchInText) {
    action = RuleAction::kPunchIn;
  } else if (fields.actionText == kActionPunchOutText) {
    action = RuleAction::kPunchOut;
  }
  CommentMode mode = CommentMode::kNone;
  if (fields.commentChoice == kCommentChoiceAppTitle) {
    mode = CommentMode::kApplicationTitle;
  } else if (fields.commentChoice == kCommentChoiceSelect) {
    mode = CommentMode::kSelect;
  }
  // A pasted line may hold a tab or another control byte.
  return AppObject(event, fields.title, action, StoredText(fields.project), mode,
                   StoredText(fields.commentText));
}

std::string RuleLine(const RuleFields& fields, bool commentWithAnyAction) {
  std::string line = LineHead(fields.eventText, fields.title, fields.actionText);
  const bool punchIn = fields.actionText == kActionPunchInText;
  if (punchIn) line += fields.project;
  // The head ends in a blank and the comment part begins with one, so a line without a project
  // shows two: "Close Editor : Punch Out  // App Name".
  if (punchIn || commentWithAnyAction)
    line += CommentPart(fields.commentChoice, fields.commentText);
  return line;
}

std::string OpeningLine(const AppObject& rule) {
  const RuleFields fields = FieldsOfRule(rule);
  std::string line = LineHead(fields.eventText, fields.title, fields.actionText);
  if (rule.action != RuleAction::kPunchIn) return line;
  line += fields.project;
  // By the stored byte: a mode past Select shows no comment part.
  if (rule.commentMode == CommentMode::kApplicationTitle) {
    line += CommentPart(kCommentChoiceAppTitle, rule.commentText);
  } else if (rule.commentMode == CommentMode::kSelect) {
    line += CommentPart(kCommentChoiceSelect, rule.commentText);
  }
  return line;
}

}  // namespace hr
