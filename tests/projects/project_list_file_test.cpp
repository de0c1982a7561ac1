/*
 * Drives a project list file through a fake view, an in-memory box and a settings file in a
 * temporary folder, and compares what reaches the disk byte for byte. Small builders put the
 * expected bytes together; classes and objects are numbered as they appear, so the number of
 * projects shifts the tags behind them. Projects live in the box, rules in the list object and the
 * file name in the settings. Saving gathers projects and rules, loading replaces them. A file
 * refused on loading is not written over until NewList names it again.
 */
#include "projects/project_list_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "support/archive_bytes.h"
#include "support/test_support.h"

namespace hr {
namespace {

using test::ClassRef;
using test::Hex;
using test::NewClass;
using test::ReadFile;
using test::Text;
using test::ToHex;
using test::Word;
using test::WriteFile;
using Texts = std::vector<std::string>;

const std::string kLoadError = "File error: Cannot load project file.";
const std::string kSaveError = "File error: Cannot save project file.";

// Stands in for the window: the flag is the state of the prompt check box, and messages are kept
// in order as caption and text, so a test can compare the whole sequence of errors.
class FakeView : public ProjectListView {
 public:
  bool PromptForCommentChecked() const override { return checked; }
  void ShowMessage(const std::string& caption, const std::string& text,
                   platform::MessageIcon icon) override {
    EXPECT_EQ(icon, platform::MessageIcon::kExclamation);
    messages.push_back(caption + ": " + text);
  }

  bool checked = false;
  Texts messages;
};

// Expected file bytes, piece by piece.
std::string Signature() { return std::string(kProjectListSignature); }
std::string ListHead(unsigned count) {
  return NewClass("ListofProj") + Word(static_cast<std::uint16_t>(count));
}
// Only the first project spells out its class. Later ones refer to index 3, because the list's
// class and the list itself took 1 and 2.
std::string ProjectObject(bool first, const std::string& name, bool prompt) {
  return (first ? NewClass("Project") : ClassRef(3)) + Text(name) +
         static_cast<char>(prompt ? 1 : 0);
}
std::string AppListHead(unsigned count) {
  return NewClass("AppList") + Word(static_cast<std::uint16_t>(count));
}
std::string FirstRuleTag() { return NewClass("AppObject"); }
// Rule bodies: event, title, action, target project, comment mode, comment text. Each text has its
// length in front, so 07 goes before Notepad and an empty text is a lone 00.
const std::string kStartBody = Hex("00 07") + "Notepad" + Hex("00 07") + "Letters" + Hex("01 00");
const std::string kCloseBody = Hex("01 07") + "Notepad" + Hex("01 00 00 00");

// A file of the given projects (in stored order, prompt off) and no rules.
std::string PlainFile(const Texts& names) {
  std::string bytes = Signature() + ListHead(static_cast<unsigned>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) bytes += ProjectObject(i == 0, names[i], false);
  return bytes + AppListHead(0);
}

class ProjectListFileTest : public ::testing::Test {
 protected:
  ProjectListFileTest() {
    // The name goes into the settings before the list is built, so the list starts out on path_
    // and not on DEFAULT.HRP.
    settings_.WriteText(kProjectListSection, kProjectListKey, path_);
    list_ = std::make_unique<ProjectListFile>(view_, box_, settings_);
  }

  Texts BoxTexts() const {
    Texts texts;
    for (int i = 0; i < box_.Count(); ++i) texts.push_back(box_.Text(i));
    return texts;
  }
  void Type(const std::string& text, bool prompt) {
    box_.SetEditText(text);
    view_.checked = prompt;
  }
  // These two rules must match kStartBody and kCloseBody in order and in value; the byte
  // comparisons rest on that.
  void AddRules() {
    list_->Rules().Add({RuleEvent::kStart, "Notepad", RuleAction::kPunchIn, "Letters",
                        CommentMode::kApplicationTitle, ""});
    list_->Rules().Add(
        {RuleEvent::kClose, "Notepad", RuleAction::kPunchOut, "", CommentMode::kNone, ""});
  }
  std::string StoredSetting() const {
    return settings_.ReadText(kProjectListSection, kProjectListKey, "(none)");
  }

  // The order of declaration matters: path_ and settings_ are built from dir_, and list_ comes
  // last so that it is destroyed first, while the box it empties still exists.
  test::TempDir dir_;
  std::string path_ = dir_.File("LIST.HRP");
  SettingsFile settings_{dir_.File("HRLOG.INI")};
  FakeView view_;
  MemoryProjectBox box_;
  std::unique_ptr<ProjectListFile> list_;
};

TEST_F(ProjectListFileTest, EmptyListIs65Bytes) {
  EXPECT_EQ(list_->FileName(), path_);
  ASSERT_TRUE(list_->SaveList());
  const std::string bytes = ReadFile(path_);
  EXPECT_EQ(bytes.size(), 65u);
  EXPECT_EQ(ToHex(bytes),
            ToHex(Signature() + NewClass("ListofProj") + Word(0) + NewClass("AppList") + Word(0)));
  EXPECT_TRUE(view_.messages.empty());
}

TEST_F(ProjectListFileTest, ProjectsAreStoredInBoxOrder) {
  Type("Beta", false);
  list_->AddProject();
  Type("Alpha", true);
  list_->AddProject();
  EXPECT_EQ(BoxTexts(), (Texts{"Alpha", "Beta"}));
  // Alpha was typed second but sorts first, so it brings in the class name; Beta follows with 03
  // 80, a reference to that class.
  EXPECT_EQ(ToHex(ReadFile(path_)),
            ToHex(Signature() + ListHead(2) + NewClass("Project") + Hex("05") + "Alpha" +
                  Hex("01 03 80 04") + "Beta" + Hex("00") + AppListHead(0)));
}

TEST_F(ProjectListFileTest, RuleTagsFollowTheNumberOfProjects) {
  AddRules();
  ASSERT_TRUE(list_->SaveList());
  // List class 1, list 2, AppList class 3, AppList 4: the rule class gets 5, and the second rule
  // refers to it with 05 80.
  EXPECT_EQ(ToHex(ReadFile(path_)), ToHex(Signature() + ListHead(0) + AppListHead(2) +
                                          FirstRuleTag() + kStartBody + Hex("05 80") + kCloseBody));
  for (const char* name : {"One", "Three", "Two"}) {
    Type(name, false);
    list_->AddProject();
  }
  // Three projects add one class and three objects, four indices in all, so the rule class moves
  // from 5 to 9.
  EXPECT_EQ(ToHex(ReadFile(path_)),
            ToHex(Signature() + ListHead(3) + ProjectObject(true, "One", false) +
                  ProjectObject(false, "Three", false) + ProjectObject(false, "Two", false) +
                  AppListHead(2) + FirstRuleTag() + kStartBody + Hex("09 80") + kCloseBody));
}

TEST_F(ProjectListFileTest, RoundTripKeepsProjectsAndRules) {
  // Too long for a one-byte length such as the 05 in front of Alpha. It goes in through AddSorted,
  // as AddProject would cut it to 78 characters.
  const std::string longName(300, 'L');
  for (auto [name, prompt] : std::vector<std::pair<std::string, bool>>{
           {"Beta", true}, {"alpha", false}, {"Alpha", true}, {longName, false}}) {
    box_.AddSorted(name, std::make_unique<Project>(name, prompt));
  }
  AddRules();
  // The casts give 9, 200 and 7 without naming an enumerator. Saving and loading have to carry
  // them through unchanged, not clamp or reject them.
  list_->Rules().Add({static_cast<RuleEvent>(9), "", static_cast<RuleAction>(200), "x",
                      static_cast<CommentMode>(7), "chosen"});
  ASSERT_TRUE(list_->SaveList());
  const std::string saved = ReadFile(path_);

  MemoryProjectBox box;
  // Shares the settings, and so the file name, but has a box and rules of its own; what it holds
  // after the reload came from the file.
  ProjectListFile reloaded(view_, box, settings_);
  ASSERT_TRUE(reloaded.ReloadList());
  ASSERT_EQ(box.Count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(box.Text(i), box_.Text(i));
    EXPECT_EQ(box.ProjectAt(i)->name, box_.ProjectAt(i)->name);
    EXPECT_EQ(box.ProjectAt(i)->promptForComment, box_.ProjectAt(i)->promptForComment);
  }
  ASSERT_EQ(reloaded.Rules().Count(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(reloaded.Rules().At(i), list_->Rules().At(i));
  ASSERT_TRUE(reloaded.SaveList());
  EXPECT_EQ(ToHex(ReadFile(path_)), ToHex(saved));
  EXPECT_TRUE(view_.messages.empty());
}

TEST_F(ProjectListFileTest, ReloadRestoresTheStoredRules) {
  AddRules();
  ASSERT_TRUE(list_->SaveList());
  list_->Rules().Remove(0);
  // With the first rule gone, the close rule has moved to index 0. The reload has to replace it,
  // not add to it: two rules, not three.
  list_->Rules().At(0).appTitle = "Changed";
  ASSERT_TRUE(list_->ReloadList());
  ASSERT_EQ(list_->Rules().Count(), 2u);
  EXPECT_EQ(list_->Rules().At(1).appTitle, "Notepad");
}

TEST_F(ProjectListFileTest, AddTakesTheEditFieldAsTyped) {
  Type("", true);
  list_->AddProject();  // nothing added, but the file is written
  EXPECT_EQ(box_.Count(), 0);
  EXPECT_EQ(ToHex(ReadFile(path_)), ToHex(PlainFile({})));

  Type("Alpha", false);
  list_->AddProject();
  list_->AddProject();
  Type(" alpha ", false);
  list_->AddProject();
  // Of these 100 characters the add keeps 78. The spaces around alpha are kept as well, which puts
  // it ahead of both Alphas.
  Type(std::string(100, 'n'), false);
  list_->AddProject();
  EXPECT_EQ(BoxTexts(), (Texts{" alpha ", "Alpha", "Alpha", std::string(78, 'n')}));
  EXPECT_EQ(ToHex(ReadFile(path_)), ToHex(PlainFile(BoxTexts())));
}

TEST_F(ProjectListFileTest, DeleteAndPromptChangeOnlyTheSelection) {
  Type("Alpha", false);
  list_->AddProject();
  Type("Beta", false);
  list_->AddProject();
  // With the file gone, a save would create it again, so its absence below proves that neither
  // call wrote anything.
  std::filesystem::remove(path_);

  box_.SetSelection(-1);
  list_->DeleteProject();
  list_->SetCommentPrompt(true);
  EXPECT_FALSE(test::FileExists(path_));  // nothing to do, nothing saved
  EXPECT_EQ(BoxTexts(), (Texts{"Alpha", "Beta"}));

  box_.SetSelection(1);
  list_->SetCommentPrompt(true);
  EXPECT_TRUE(box_.ProjectAt(1)->promptForComment);
  EXPECT_EQ(ToHex(ReadFile(path_)),
            ToHex(Signature() + ListHead(2) + ProjectObject(true, "Alpha", false) +
                  ProjectObject(false, "Beta", true) + AppListHead(0)));
  box_.SetSelection(0);
  list_->DeleteProject();
  EXPECT_EQ(BoxTexts(), (Texts{"Beta"}));
  // Beta is now the first project and carries the class name itself, in place of the reference to
  // index 3 it had before.
  EXPECT_EQ(ToHex(ReadFile(path_)),
            ToHex(Signature() + ListHead(1) + ProjectObject(true, "Beta", true) + AppListHead(0)));
}

TEST_F(ProjectListFileTest, CommentPrompts) {
  box_.AddSorted("Alpha", std::make_unique<Project>("Alpha", true));
  box_.AddSorted("Beta", std::make_unique<Project>("Beta", false));
  // The check box is set to the opposite of the entry's own flag each time, so the result shows
  // which of the two was used.
  view_.checked = false;
  box_.SetSelection(0);
  EXPECT_TRUE(list_->CommentPromptForSelection());
  view_.checked = true;
  box_.SetSelection(1);
  EXPECT_FALSE(list_->CommentPromptForSelection());
  box_.SetSelection(-1);
  EXPECT_TRUE(list_->CommentPromptForSelection());  // a typed name follows the check box
  view_.checked = false;
  EXPECT_FALSE(list_->CommentPromptForSelection());

  // A lookup by name takes the stored flag of the entry whose whole name matches, letter case
  // ignored. Alph is only the start of one, so it finds nothing.
  EXPECT_TRUE(list_->CommentPromptForName("alpha"));
  EXPECT_FALSE(list_->CommentPromptForName("BETA"));
  EXPECT_FALSE(list_->CommentPromptForName("Alph"));
  EXPECT_FALSE(list_->CommentPromptForName("Gamma"));
}

TEST_F(ProjectListFileTest, FileNamesAndTheSettings) {
  {
    test::TempDir other;
    SettingsFile empty(other.File("HRLOG.INI"));
    MemoryProjectBox box;
    EXPECT_EQ(ProjectListFile(view_, box, empty).FileName(), "DEFAULT.HRP");
  }
  const std::string fresh = dir_.File("FRESH.HRP");
  Type("Alpha", false);
  list_->AddProject();
  // These rules are never saved. NewList drops them from memory and leaves the old file alone,
  // which is why OpenList further down still finds Alpha.
  AddRules();
  list_->NewList(fresh);
  EXPECT_EQ(box_.Count(), 0);
  EXPECT_TRUE(list_->Rules().Empty());
  EXPECT_EQ(list_->FileName(), fresh);
  EXPECT_EQ(StoredSetting(), fresh);
  EXPECT_FALSE(test::FileExists(fresh));  // it comes with the first save

  list_->NewList("");
  EXPECT_EQ(StoredSetting(), "DEFAULT.HRP");

  list_->OpenList(path_);
  EXPECT_EQ(BoxTexts(), (Texts{"Alpha"}));
  EXPECT_EQ(StoredSetting(), path_);
}

TEST_F(ProjectListFileTest, MissingFileEmptiesTheListQuietly) {
  box_.AddSorted("Old", std::make_unique<Project>("Old", false));
  AddRules();
  // A file that is not there counts as an empty list: the load succeeds and creates nothing, but
  // the old projects and rules still go.
  EXPECT_TRUE(list_->LoadList(dir_.File("NONE.HRP")));
  EXPECT_EQ(box_.Count(), 0);
  EXPECT_TRUE(list_->Rules().Empty());
  EXPECT_TRUE(view_.messages.empty());
  EXPECT_FALSE(test::FileExists(dir_.File("NONE.HRP")));
}

TEST_F(ProjectListFileTest, NullElementEndsTheProjects) {
  // Alpha (class 3, object 4), a null element taking no index, Beta (5);
  // so the list's class is 6 and the rule class 8.
  WriteFile(path_, Signature() + ListHead(3) + ProjectObject(true, "Alpha", false) + Hex("00 00") +
                       ProjectObject(false, "Beta", false) + AppListHead(2) + FirstRuleTag() +
                       kStartBody + Hex("08 80") + kCloseBody);
  // Beta stands behind the null element and is dropped, yet it must still be read and numbered.
  // Otherwise the rules could not be reached, and 08 80 would not mean the rule class.
  ASSERT_TRUE(list_->ReloadList());
  EXPECT_EQ(BoxTexts(), (Texts{"Alpha"}));
  EXPECT_EQ(list_->Rules().Count(), 2u);
  EXPECT_TRUE(view_.messages.empty());
}

TEST_F(ProjectListFileTest, PlainTextListIsImportedAndRewritten) {
  const std::string a254(254, 'a');
  // Lines are read in pieces of up to 254 characters, the line end counted in. So 300 characters
  // give 254 and 46, while 253 and a CR LF still fit in one piece. An empty line makes an empty
  // entry, an empty file none. A leading UTF-8 mark and closing 1A bytes are dropped; tabs, outer
  // spaces and single-byte accented letters stay.
  struct Case {
    std::string contents;
    Texts entries;  // in box order
  } cases[] = {
      {"Alpha\nBeta", {"Alpha", "Beta"}},
      {"Beta\r\nAlpha\r\n", {"Alpha", "Beta"}},
      {"Beta\n\nAlpha\n\n", {"", "", "Alpha", "Beta"}},
      {std::string(300, 'x') + "\ny", {std::string(46, 'x'), std::string(254, 'x'), "y"}},
      {a254 + "\nb\n",
       {"", a254, "b"}},  // the 254 characters fill a piece; the line end is one more
      {std::string(253, 'c') + "\r\n", {std::string(253, 'c')}},
      {"", {}},
      {"\xEF\xBB\xBFMark\n", {"Mark"}},
      {"Dos\nEnd\n\x1A\x1A", {"Dos", "End"}},
      {"Tab\there\n Caf\xE9 \n", {" Caf\xE9 ", "Tab\there"}},
      {"Chronotallyware 1.2 Project Lisx\nAlpha\n", {"Alpha", "Chronotallyware 1.2 Project Lisx"}},
  };
  for (const Case& c : cases) {
    WriteFile(path_, c.contents);
    box_.AddSorted("Old", std::make_unique<Project>("Old", true));
    AddRules();
    EXPECT_TRUE(list_->ReloadList()) << c.contents;
    EXPECT_EQ(BoxTexts(), c.entries) << c.contents;
    EXPECT_TRUE(list_->Rules().Empty());
    for (int i = 0; i < box_.Count(); ++i) EXPECT_FALSE(box_.ProjectAt(i)->promptForComment);
    // The reload itself has already written the file back in the binary form; no save is called
    // here.
    EXPECT_EQ(ToHex(ReadFile(path_)), ToHex(PlainFile(c.entries))) << c.contents;
  }
  EXPECT_TRUE(view_.messages.empty());
}

// Files without the signature that are no text list: never read, never
// written over, also not by a later save.
TEST_F(ProjectListFileTest, FileOfAnotherKindIsKept) {
  std::string alteredList = PlainFile({"Alpha"});
  alteredList[5] = 'X';
  // Bytes of another format, a list with one signature byte changed, and texts spoilt by a NUL, by
  // an escape byte, or by other bytes behind a 1A.
  const std::string cases[] = {
      test::DbHeader(1) + test::Punch("Alpha", 0x40302010, 1),
      alteredList,
      std::string("Alpha\0Beta\n", 11),
      "Alpha\x1B[0m\n",
      "Alpha\n\x1A\x12garbage",
  };
  for (const std::string& contents : cases) {
    view_.messages.clear();
    WriteFile(path_, contents);
    box_.AddSorted("Old", std::make_unique<Project>("Old", true));
    AddRules();
    list_->OpenList(path_);
    EXPECT_EQ(box_.Count(), 0);
    EXPECT_TRUE(list_->Rules().Empty());
    EXPECT_EQ(StoredSetting(), path_);

    Type("New", false);
    list_->AddProject();
    // The first error comes from OpenList, the second from AddProject. If the failed load did not
    // block saving, the one new project would replace the whole contents.
    EXPECT_EQ(view_.messages, (Texts{kLoadError, kSaveError})) << ToHex(contents);
    EXPECT_EQ(ToHex(ReadFile(path_)), ToHex(contents));
  }
  // Naming the file afresh under New Project List lets it be written.
  view_.messages.clear();
  list_->NewList(path_);
  Type("New", false);
  list_->AddProject();
  EXPECT_TRUE(view_.messages.empty());
  EXPECT_EQ(ToHex(ReadFile(path_)), ToHex(PlainFile({"New"})));
}

TEST_F(ProjectListFileTest, DamagedListLeavesEverythingEmpty) {
  for (const char* name : {"Alpha", "Beta"})
    box_.AddSorted(name, std::make_unique<Project>(name, 1));
  AddRules();
  ASSERT_TRUE(list_->SaveList());
  const std::string whole = ReadFile(path_);
  std::vector<std::string> damaged;
  // The cuts start right behind the signature. Anything shorter would lack the whole signature and
  // could be taken for plain text.
  for (std::size_t length = kProjectListSignature.size(); length < whole.size(); ++length) {
    damaged.push_back(whole.substr(0, length));
  }
  const std::string project = Hex("05") + "Alpha" + Hex("00");
  damaged.push_back(Signature() + ListHead(1) + NewClass("Project", 1) + project + AppListHead(0));
  damaged.push_back(Signature() + ListHead(1) + NewClass("project") + project + AppListHead(0));
  // The rule list stands where the project list belongs.
  damaged.push_back(Signature() + AppListHead(0) + AppListHead(0));
  // The count promises two projects, but the AppList tag follows the first.
  damaged.push_back(Signature() + ListHead(2) + ProjectObject(true, "Alpha", false) +
                    AppListHead(0));
  // 01 80 refers to class 1, the project list's own, where the rule list is due.
  damaged.push_back(Signature() + ListHead(1) + ProjectObject(true, "Alpha", false) + Hex("01 80"));
  // The rule is tagged with class 3, which is Project and not AppObject.
  damaged.push_back(Signature() + ListHead(1) + ProjectObject(true, "Alpha", false) +
                    AppListHead(1) + ClassRef(3) + kCloseBody);
  // 04 00 points back to object 4, Alpha itself. The box takes each project as a unique_ptr, so
  // one object cannot fill two entries.
  damaged.push_back(Signature() + ListHead(2) + ProjectObject(true, "Alpha", false) + Hex("04 00") +
                    AppListHead(0));

  for (const std::string& contents : damaged) {
    view_.messages.clear();
    WriteFile(path_, contents);
    box_.AddSorted("Old", std::make_unique<Project>("Old", true));
    AddRules();
    EXPECT_FALSE(list_->ReloadList()) << ToHex(contents);
    EXPECT_EQ(box_.Count(), 0);
    EXPECT_TRUE(list_->Rules().Empty());
    Type("New", false);
    list_->AddProject();
    EXPECT_EQ(view_.messages, (Texts{kLoadError, kSaveError})) << ToHex(contents);
    EXPECT_EQ(ToHex(ReadFile(path_)), ToHex(contents));
  }
}

TEST_F(ProjectListFileTest, UnreadableFileIsReportedAndItsNameStored) {
  const std::string folder = dir_.File("FOLDER.HRP");
  // A folder exists but cannot be read as a file, so unlike a missing file it is an error.
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  box_.AddSorted("Old", std::make_unique<Project>("Old", true));
  list_->OpenList(folder);
  EXPECT_EQ(view_.messages, (Texts{kLoadError}));
  EXPECT_EQ(box_.Count(), 0);
  EXPECT_EQ(list_->FileName(), folder);
  EXPECT_EQ(StoredSetting(), folder);
}

// Makes every file write beyond `limit` bytes fail, as a full disk does.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error the
    // caller can handle.
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit small = old_;
    // Only the soft limit is lowered, since a process without privileges could not raise the hard
    // one again in the destructor.
    small.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_;
  sighandler_t oldHandler_;
};

TEST_F(ProjectListFileTest, FailedSaveKeepsTheOldFileWhole) {
  Type("Alpha", false);
  list_->AddProject();
  const std::string before = ReadFile(path_);
  Type("Beta", true);
  {
    // Beta adds 8 bytes: 2 for the class reference, 1 for the length, 4 for the name and 1 for the
    // flag. With room for only 4 more than the old file, the new one cannot be completed.
    FileSizeLimit limit(before.size() + 4);
    list_->AddProject();
  }
  EXPECT_EQ(view_.messages, (Texts{kSaveError}));
  EXPECT_EQ(ToHex(ReadFile(path_)), ToHex(before));
  EXPECT_EQ(BoxTexts(), (Texts{"Alpha", "Beta"}));  // memory keeps the change
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
    files += entry.path() != path_ && entry.path() != settings_.Path();
  }
  EXPECT_EQ(files, 0u);  // no half-written file left beside it
  // The limit ended with the block above, so a plain retry writes the change still held in memory.
  EXPECT_TRUE(list_->SaveList());
  EXPECT_EQ(ToHex(ReadFile(path_)),
            ToHex(Signature() + ListHead(2) + ProjectObject(true, "Alpha", false) +
                  ProjectObject(false, "Beta", true) + AppListHead(0)));
}

TEST_F(ProjectListFileTest, ListBeyondTheIndexRangeIsNotSaved) {
  // Indices: list class and list 1-2, Project class 3, projects 4 to 3+N,
  // AppList class and object 4+N and 5+N; 5+N may not pass 0x7FFD.
  constexpr int kMost = 0x7FFD - 5;
  for (int i = 0; i < kMost; ++i) {
    // Names run from P100000 to P132759, all with six digits, so text order is number order and
    // each goes in at the end.
    const std::string name = "P" + std::to_string(100000 + i);
    box_.AddSorted(name, std::make_unique<Project>(name, false));
  }
  ASSERT_TRUE(list_->SaveList());
  const std::string before = ReadFile(path_);
  // One project more would give the AppList object 32766, so the save is refused and the old file
  // stays.
  Type("Z", false);
  list_->AddProject();
  EXPECT_EQ(view_.messages, (Texts{kSaveError}));
  EXPECT_EQ(ReadFile(path_), before);

  MemoryProjectBox box;
  ProjectListFile reloaded(view_, box, settings_);
  ASSERT_TRUE(reloaded.ReloadList());
  EXPECT_EQ(box.Count(), kMost);
}

TEST_F(ProjectListFileTest, DestructionEmptiesTheBox) {
  box_.AddSorted("Alpha", std::make_unique<Project>("Alpha", false));
  // The box outlives the list here, but its projects go with the list.
  list_.reset();
  EXPECT_EQ(box_.Count(), 0);
}

}  // namespace
}  // namespace hr
