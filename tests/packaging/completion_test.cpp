// The bash completion functions run in a bash subshell, with the built
// hrreport on PATH and a project list named by the settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings_file.h"
#include "projects/project_box.h"
#include "projects/project_list_file.h"
#include "support/test_support.h"

namespace hr::test {
namespace {

// Stands in for the window behind the project list. A message shown during setup fails the test,
// so trouble in building the list can't pass unnoticed.
class SilentView : public ProjectListView {
 public:
  bool PromptForCommentChecked() const override { return false; }
  void ShowMessage(const std::string&, const std::string& text, platform::MessageIcon) override {
    ADD_FAILURE() << text;
  }
};

// Makes one shell word of any text. Inside single quotes the shell treats nothing as special, so
// only the quote itself needs work: it closes the string, adds an escaped quote and opens it
// again, turning it's into 'it'\''s'. Empty text becomes '', which still counts as a word;
// Complete needs that when the last word is empty.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class CompletionTest : public ::testing::Test {
 protected:
  // Builds a home of its own for each test: a settings file, a working folder holding two files to
  // complete, and a saved project list.
  void SetUp() override {
    std::filesystem::create_directories(dir_.File("config/chronotallyware"));
    std::filesystem::create_directories(dir_.File("cwd"));
    WriteFile(dir_.File("cwd/data.hrd"), "");
    WriteFile(dir_.File("cwd/notes.txt"), "");
    SettingsFile settings(dir_.File("config/chronotallyware/HRLOG.INI"));
    SilentView view;
    MemoryProjectBox box;
    ProjectListFile list(view, box, settings);
    list.NewList(dir_.File("projects.hrp"));
    // Café as the older program stored it, in Windows-1252; completed in
    // UTF-8 (quoted by bash's %q in the C locale of these runs).
    for (const char* name : {"Beta", "Alpha", "Alpine Work", "Caf\xE9"}) {
      // The names go in out of order, yet the cases below expect Alpha, Alpine Work, Beta and then
      // Café, so the order comes from AddSorted and not from this loop.
      box.AddSorted(name, std::make_unique<Project>(name, false));
    }
    ASSERT_TRUE(list.SaveList());
  }

  // The candidates `function` gives for the words, the last being completed.
  std::vector<std::string> Complete(const char* function, const std::vector<std::string>& words) {
    // Two shells read this string. The one popen starts strips the outer quoting and runs bash
    // under env -i, so the user's own variables, locale and settings play no part. The inner bash
    // gets the script path as $1, the function as $2 and, after the shift, the typed words. For
    // {"hrlog", "B"} that gives COMP_WORDS=(hrlog B) and COMP_CWORD=1, the index of the last word.
    std::string command =
        "cd " + Quoted(dir_.File("cwd")) +
        " && env -i PATH=" + Quoted(std::string(HRREPORT_DIR) + ":/usr/bin:/bin") +
        " HOME=" + Quoted(dir_.File("cwd")) + " XDG_CONFIG_HOME=" + Quoted(dir_.File("config")) +
        " bash --norc --noprofile -c " +
        Quoted(
            "source \"$1\"; f=$2; shift 2; COMP_WORDS=(\"$@\"); "
            "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); $f; "
            "printf '%s\\n' \"${COMPREPLY[@]}\"") +
        " bash " + Quoted(COMPLETION_PATH) + " " + function;
    for (const std::string& word : words) command += " " + Quoted(word);
    // The pointer closes the pipe with pclose on leaving. The exit status is dropped, so a failing
    // bash shows up as wrong or absent candidates. An ASSERT can't be used in a function that
    // returns a value, hence the test for null in the loop below.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    EXPECT_TRUE(pipe);
    std::vector<std::string> candidates;
    // A candidate has to fit here with its newline and ending zero, as fgets would return a longer
    // one in pieces.
    char line[512];
    while (pipe && std::fgets(line, sizeof line, pipe.get())) {
      std::string candidate(line);
      if (!candidate.empty() && candidate.back() == '\n') candidate.pop_back();
      // With an empty COMPREPLY, printf still prints one blank line. Dropping it lets "no
      // candidates" compare equal to {}, as the --depth case expects.
      if (!candidate.empty()) candidates.push_back(candidate);
    }
    return candidates;
  }

  TempDir dir_;
};

using Words = std::vector<std::string>;

TEST_F(CompletionTest, Candidates) {
  const struct Case {
    const char* function;
    // The first word is the command itself and the last the one being completed. A separate "="
    // imitates bash, which by default splits --type=d into three words.
    Words words;
    // Compared in order as well as content. Names appear as the shell must read them: a blank is
    // escaped, and é, the UTF-8 bytes C3 A9, becomes \303\251 in octal.
    Words candidates;
  } cases[] = {
      {"_hrreport", {"hrreport", "--ty"}, {"--type"}},
      {"_hrstatus", {"hrstatus", "--format="}, {"text", "json", "waybar"}},
      {"_hrstatus", {"hrstatus", "--f"}, {"--format", "--follow"}},
      {"_hrreport",
       {"hrreport", "--type", ""},
       {"summary", "daily", "detailed", "week", "balance"}},
      {"_hrreport", {"hrreport", "--type=d"}, {"daily", "detailed"}},
      {"_hrreport", {"hrreport", "--type", "=", "d"}, {"daily", "detailed"}},
      {"_hrreport", {"hrreport", "--format", "=", ""}, {"text", "csv", "json", "html"}},
      {"_hrreport", {"hrreport", "--we"}, {"--week", "--week-start"}},
      {"_hrreport", {"hrreport", "--week-start="}, {"monday", "sunday"}},
      {"_hrreport", {"hrreport", "--round-mode", "u"}, {"up"}},
      {"_hrreport", {"hrreport", "--by", ""}, {"parent", "project"}},
      {"_hrreport", {"hrreport", "--project", "Al"}, {"Alpha", "Alpine\\ Work"}},
      {"_hrreport", {"hrreport", "--depth", ""}, {}},
      {"_hrreport", {"hrreport", "--clock", ""}, {"12", "24"}},
      {"_hrreport", {"hrreport", "--db", "da"}, {"data.hrd"}},
      {"_hrreport", {"hrreport", "--output=no"}, {"notes.txt"}},
      {"_hrreport", {"hrreport", "--from", ""}, {}},
      {"_hrreport", {"hrreport", "--fo"}, {"--format"}},
      {"_hrdos",
       {"hrdos", ""},
       {"-db", "-out", "-status", "Alpha", "Alpine\\ Work", "Beta", "$'Caf\\303\\251'"}},
      {"_hrdos", {"hrdos", "-db", "da"}, {"data.hrd"}},
      {"_hrdos", {"hrdos", "-db", "x.hrd", "Al"}, {"Alpha", "Alpine\\ Work"}},
      {"_hrdos", {"hrdos", "-db", "x.hrd", "-"}, {"-out", "-status"}},
      {"_hrdos", {"hrdos", "Alpha", ""}, {}},
      {"_hrlog",
       {"hrlog", ""},
       {"-in", "-out", "Alpha", "Alpine\\ Work", "Beta", "$'Caf\\303\\251'"}},
      {"_hrlog", {"hrlog", "Caf\xC3\xA9"}, {"$'Caf\\303\\251'"}},
      {"_hrlog", {"hrlog", "B"}, {"Beta"}},
      {"_hrlog", {"hrlog", "--"}, {"--help", "--version"}},
      {"_hrlog", {"hrlog", "--v"}, {"--version"}},
      {"_hrdos", {"hrdos", "--h"}, {"--help"}},
      {"_hrdos", {"hrdos", "-db", "x.hrd", "--"}, {}},
      {"_hrlog", {"hrlog", "Alpha", ""}, {}},
      {"_hrdb", {"hrdb", ""}, {"check", "repair", "import", "export", "merge", "sessions",
                               "add", "change", "split", "join", "move", "remove", "rename",
                               "undo", "redo", "history", "--help", "--version"}},
      {"_hrdb", {"hrdb", "im"}, {"import"}},
      {"_hrdb", {"hrdb", "import", "--from="},
       {"timewarrior", "watson", "csv", "hamster", "ktimetracker"}},
      {"_hrdb", {"hrdb", "export", "--to=w"}, {"watson"}},
      {"_hrdb", {"hrdb", "export", "--s"}, {"--state"}},
      {"_hrdb", {"hrdb", "import", "--state", "da"}, {"data.hrd"}},
      {"_hrdb", {"hrdb", "import", "--d"}, {"--dry-run"}},
      {"_hrdb", {"hrdb", "--into", "x.hrd", "import", "--p"}, {"--project"}},
      {"_hrdb", {"hrdb", "--untagged", "x", "import", "--u"}, {"--untagged"}},
      {"_hrdb", {"hrdb", "export", "--to", "i"}, {"ical"}},
      {"_hrdb", {"hrdb", "check", "-"}, {"--json"}},
      {"_hrdb", {"hrdb", "merge", "da"}, {"data.hrd"}},
      {"_hrdb", {"hrdb", "sessions", "--from", ""}, {}},
      {"_hrdb", {"hrdb", "change", "09:00", "--project", "B"}, {"Beta"}},
      {"_hrdb", {"hrdb", "change", "09:00", "--a"}, {"--adjust"}},
      {"_hrdb", {"hrdb", "rename", "Al"}, {"Alpha", "Alpine\\ Work"}},
      {"_hrdb", {"hrdb", "history", "-"}, {"--json"}},
  };
  for (const Case& c : cases) {
    std::string typed;
    for (const std::string& word : c.words) typed += word + " ";
    SCOPED_TRACE(typed);
    EXPECT_EQ(Complete(c.function, c.words), c.candidates);
  }
}

// Removes the list after SetUp has saved it. The options must still be offered, with nothing
// printed in place of the names.
TEST_F(CompletionTest, NoProjectListNoNames) {
  std::filesystem::remove(dir_.File("projects.hrp"));
  EXPECT_EQ(Complete("_hrlog", {"hrlog", ""}), (Words{"-in", "-out"}));
}

}  // namespace
}  // namespace hr::test
