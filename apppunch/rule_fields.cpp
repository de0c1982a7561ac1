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

std::string CommentPart(int choice, const std::string& commentText, const RuleWords& words) {
  if (choice == kCommentChoiceAppTitle) return " // " + words.appName;
  if (choice == kCommentChoiceSelect) return " // " + commentText;
  return "";
}

// A drop-down list's text in the words of the line.
std::string_view Word(std::string_view text, const RuleWords& words) {
  if (text == kEventStartText) return words.start;
  if (text == kEventCloseText) return words.close;
  if (text == kActionPunchInText) return words.punchIn;
  if (text == kActionPunchOutText) return words.punchOut;
  if (text == kActionActivateText) return words.activate;
  return text;
}

std::string LineHead(std::string_view event, const std::string& title, std::string_view action,
                     const RuleWords& words) {
  std::string line(Word(event, words));
  line += ' ';
  line += title;
  line += " : ";
  line += Word(action, words);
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

std::string RuleLine(const RuleFields& fields, bool commentWithAnyAction, const RuleWords& words) {
  std::string line = LineHead(fields.eventText, fields.title, fields.actionText, words);
  const bool punchIn = fields.actionText == kActionPunchInText;
  if (punchIn) line += fields.project;
  if (punchIn || commentWithAnyAction)
    line += CommentPart(fields.commentChoice, fields.commentText, words);
  return line;
}

std::string OpeningLine(const AppObject& rule, const RuleWords& words) {
  const RuleFields fields = FieldsOfRule(rule);
  std::string line = LineHead(fields.eventText, fields.title, fields.actionText, words);
  if (rule.action != RuleAction::kPunchIn) return line;
  line += fields.project;
  // By the stored byte: a mode past Select shows no comment part.
  if (rule.commentMode == CommentMode::kApplicationTitle) {
    line += CommentPart(kCommentChoiceAppTitle, rule.commentText, words);
  } else if (rule.commentMode == CommentMode::kSelect) {
    line += CommentPart(kCommentChoiceSelect, rule.commentText, words);
  }
  return line;
}

}  // namespace hr
