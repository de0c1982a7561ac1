/*
 * Checks the path from a shell window event to calls on the punch host. FindRule chooses a rule by
 * event and window title, HandleShellEvent turns the raw code into an event and runs the found
 * rule's action, and ReceiveShellEvent releases topmost first and goes on only when the host is
 * ready. The first two are driven by tables, where each case starts from a new list.
 */
#include "apppunch/shell_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hr {
namespace {

// Records every call as one line, so a case compares the whole sequence.
class RecordingHost : public AppPunchHost {
 public:
  bool ready = true;
  std::vector<std::string> calls;

  // Being asked leaves no line, so the sequences hold actions only.
  bool Ready() const override { return ready; }
  void ReleaseTopmost() override { calls.push_back("release"); }
  void PunchIn(const std::string& project, const std::string& comment) override {
    // The brackets keep empty texts visible: no project and no comment gives "in [] []".
    calls.push_back("in [" + project + "] [" + comment + "]");
  }
  void OutCommand() override { calls.push_back("out"); }
  void Activate() override { calls.push_back("activate"); }
};

// The FindRule cases vary only event and title, so the other fields get fixed values.
AppObject Rule(RuleEvent event, std::string title, std::string project = "P") {
  return {event, std::move(title), RuleAction::kPunchIn, std::move(project), CommentMode::kNone,
          ""};
}

struct FindCase {
  const char* name;
  std::vector<AppObject> rules;
  RuleEvent event;
  std::string title;
  int expected;  // index into rules, -1 for none
};

TEST(FindRuleTest, Table) {
  const auto S = RuleEvent::kStart;
  const auto C = RuleEvent::kClose;
  // The longest rule title that begins the window title wins, and the earlier rule on a tie.
  // "Notepad - LETTER.TXT" begins with both "Note" (4) and "Notepad" (7), hence index 1. An exact
  // match is simply the longest prefix possible, and an empty title, a prefix of length 0, wins
  // only when nothing else fits.
  const std::vector<FindCase> cases = {
      {"empty list", {}, S, "Notepad", -1},
      {"longest prefix wins", {Rule(S, "Note"), Rule(S, "Notepad")}, S, "Notepad - LETTER.TXT", 1},
      {"exact beats an earlier prefix", {Rule(S, "Note"), Rule(S, "Notepad")}, S, "Notepad", 1},
      {"exact beats an earlier longer prefix",
       {Rule(S, "Notepad -"), Rule(S, "Notepad - X")},
       S,
       "Notepad - X",
       1},
      {"same title: the first", {Rule(S, "Notepad"), Rule(S, "Notepad")}, S, "Notepad - A", 0},
      {"same exact title: the first", {Rule(S, "Notepad"), Rule(S, "Notepad")}, S, "Notepad", 0},
      {"letter case counts", {Rule(S, "notepad")}, S, "Notepad", -1},
      {"not at the start", {Rule(S, "pad")}, S, "Notepad", -1},
      {"rule longer than the title", {Rule(S, "Notepad++")}, S, "Notepad", -1},
      {"Close rule ignores a Start", {Rule(C, "Notepad")}, S, "Notepad", -1},
      {"Start rule ignores a Close", {Rule(S, "Notepad")}, C, "Notepad", -1},
      {"event picks among equal titles", {Rule(S, "Notepad"), Rule(C, "Notepad")}, C, "Notepad", 1},
      {"empty rule title as last resort", {Rule(S, ""), Rule(S, "Note")}, S, "Notepad", 1},
      {"empty rule title matches any", {Rule(S, "")}, S, "Anything", 0},
      {"empty rule title exact on empty", {Rule(S, "Note"), Rule(S, "")}, S, "", 1},
      {"out-of-range event never matches",
       {Rule(static_cast<RuleEvent>(7), "Notepad")},
       S,
       "Notepad",
       -1},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    AppList list;
    std::vector<const AppObject*> added;
    // The pointers are kept while more rules are added, so this relies on Add leaving earlier
    // rules where they are.
    for (const AppObject& r : c.rules) added.push_back(&list.Add(r));
    const AppObject* found = FindRule(list, c.event, c.title);
    const AppObject* want = c.expected < 0 ? nullptr : added.at(static_cast<size_t>(c.expected));
    // Compares addresses, not values: the cases with two equal rules could not tell the first from
    // the second otherwise.
    EXPECT_EQ(found, want);
  }
}

struct HandleCase {
  const char* name;
  AppObject rule;
  int code;
  std::string title;
  std::vector<std::string> calls;
};

TEST(HandleShellEventTest, Table) {
  const auto S = RuleEvent::kStart;
  const auto C = RuleEvent::kClose;
  const auto In = RuleAction::kPunchIn;
  // Longer than the rules' "Notepad", so matches on it are by prefix, and a comment taken from the
  // window title can be told from the rule's own title.
  const std::string title = "Notepad - LETTER.TXT";
  // Codes are given as raw numbers. "kept" sits in rules whose mode does not use it and must not
  // reach the host. In the mail title each control character becomes one blank, so the CR and LF
  // pair leaves two.
  const std::vector<HandleCase> cases = {
      {"no comment",
       {S, "Notepad", In, "Letters", CommentMode::kNone, "kept"},
       1,
       title,
       {"in [Letters] []"}},
      {"the whole window title",
       {S, "Notepad", In, "Letters", CommentMode::kApplicationTitle, "kept"},
       1,
       title,
       {"in [Letters] [Notepad - LETTER.TXT]"}},
      {"the chosen text",
       {S, "Notepad", In, "Letters", CommentMode::kSelect, "typed"},
       1,
       title,
       {"in [Letters] [typed]"}},
      {"comment mode past Select reads as Select",
       {S, "Notepad", In, "Letters", static_cast<CommentMode>(200), "typed"},
       1,
       title,
       {"in [Letters] [typed]"}},
      {"line breaks and tabs of a title become blanks",
       {S, "Mail", In, "M", CommentMode::kApplicationTitle, ""},
       1,
       "Mail\r\nTo:\tme\x7f!",
       {"in [M] [Mail  To: me !]"}},
      {"empty project", {S, "Notepad", In, "", CommentMode::kNone, ""}, 1, title, {"in [] []"}},
      {"punch out",
       {C, "Notepad", RuleAction::kPunchOut, "Letters", CommentMode::kNone, ""},
       2,
       title,
       {"out"}},
      {"activate",
       {S, "Notepad", RuleAction::kActivate, "", CommentMode::kNone, ""},
       1,
       title,
       {"activate"}},
      {"action past Activate does nothing",
       {S, "Notepad", static_cast<RuleAction>(3), "Letters", CommentMode::kNone, ""},
       1,
       title,
       {}},
      {"code 2 is Close, not Start",
       {S, "Notepad", In, "Letters", CommentMode::kNone, ""},
       2,
       title,
       {}},
      {"code 1 is Start, not Close",
       {C, "Notepad", In, "Letters", CommentMode::kNone, ""},
       1,
       title,
       {}},
      {"other codes do nothing",
       {S, "Notepad", In, "Letters", CommentMode::kNone, ""},
       3,
       title,
       {}},
      {"no match", {S, "Word", In, "Letters", CommentMode::kNone, ""}, 1, title, {}},
  };
  for (const HandleCase& c : cases) {
    SCOPED_TRACE(c.name);
    AppList list;
    list.Add(c.rule);
    RecordingHost host;
    HandleShellEvent(list, c.code, c.title, host);
    // An empty sequence means the host was asked for no action at all.
    EXPECT_EQ(host.calls, c.calls);
  }
}

// Nothing in HandleShellEvent filters repeats, so two windows opening under one title give two
// identical calls.
TEST(HandleShellEventTest, EveryMatchPunchesInAgain) {
  AppList list;
  list.Add({RuleEvent::kStart, "Notepad", RuleAction::kPunchIn, "Letters", CommentMode::kNone, ""});
  RecordingHost host;
  HandleShellEvent(list, kShellWindowCreated, "Notepad", host);
  HandleShellEvent(list, kShellWindowCreated, "Notepad", host);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"in [Letters] []", "in [Letters] []"}));
}

TEST(ReceiveShellEventTest, ReleasesFirstAndActsOnlyWhenReady) {
  AppList list;
  list.Add({RuleEvent::kStart, "Notepad", RuleAction::kActivate, "", CommentMode::kNone, ""});
  struct Case {
    bool ready;
    const char* title;
    std::vector<std::string> calls;
  };
  // Release is expected even where nothing follows: with a host that is not ready, a title no rule
  // fits, and a null title.
  const std::vector<Case> cases = {
      {true, "Notepad", {"release", "activate"}},
      {false, "Notepad", {"release"}},
      {true, "Calculator", {"release"}},  // an unmatched event still releases
      {true, nullptr, {"release"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title ? c.title : "(null)");
    RecordingHost host;
    host.ready = c.ready;
    ReceiveShellEvent(list, kShellWindowCreated, c.title, host);
    EXPECT_EQ(host.calls, c.calls);
  }
}

}  // namespace
}  // namespace hr
