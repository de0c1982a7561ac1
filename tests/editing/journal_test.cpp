// The undo journal's bound, its place, and what a new edit does to the
// steps undone.
#include <dirent.h>
#include <gtest/gtest.h>

#include "edit_fixture.h"
#include "editing/journal.h"

namespace hr::test {
namespace {

// Makes more edits than the journal holds, each through a freshly opened editor, then walks back
// through the saved file contents with undo until none is left, and checks that one new edit
// leaves nothing to redo. Steps are counted both through the editor and as files on disk. A second
// test settles where the journal's folder lies.
constexpr std::int32_t kDay = 1793692800;  // 2026-11-03T08:00:00Z
const editing::Rules kRules{kDay + 86400, false};

// Counts the entries whose names begin with step-; a folder that cannot be opened counts as 0.
std::size_t StepFiles(const std::string& folder) {
  std::size_t n = 0;
  DIR* dir = ::opendir(folder.c_str());
  while (const dirent* e = dir ? ::readdir(dir) : nullptr) n += std::string(e->d_name).rfind("step-", 0) == 0;
  if (dir) ::closedir(dir);
  return n;
}

TEST(EditJournalTest, KeepsTheLastStepsInOrderAndForgetsTheUndoneOnANewEdit) {
  EditFixture f;
  f.Write(Punched({{kDay, kDay + 3600, "Alpha", ""}}));
  const std::size_t edits = editing::kMaxSteps + 3;
  std::vector<std::string> files{f.Bytes()};
  for (std::size_t i = 0; i < edits; ++i) {
    editing::Editor& editor = f.Open();
    f.Apply(ChangeSession(editor.Read(), 0, {{}, {}, {}, "c" + std::to_string(i)}, kRules));
    files.push_back(f.Bytes());
  }
  editing::Editor& editor = f.Open();
  ASSERT_EQ(editor.Steps().size(), editing::kMaxSteps);
  // The last edit has i = kMaxSteps + 2, so c130 ties this line to a kMaxSteps of 128.
  EXPECT_EQ(editor.Steps().back().sentence, "change Alpha 2026-11-03 08:00–09:00 'c129': comment 'c130'");
  EXPECT_EQ(StepFiles(editor.TheJournal().Folder()), editing::kMaxSteps);
  // Undone in order, each giving back the file before it.
  std::string sentence, error;
  for (std::size_t k = 0; k < editing::kMaxSteps; ++k) {
    ASSERT_TRUE(f.Open().Undo(sentence, error)) << error;
    // files[0] is the file before any edit, so the last undo, k = 127 with 131 edits, gives
    // files[3]: the first three edits are out of reach.
    EXPECT_EQ(f.Bytes(), files[edits - 1 - k]) << k;
  }
  EXPECT_FALSE(f.Open().Undo(sentence, error));
  // A new edit forgets what was undone.
  editing::Editor& again = f.Open();
  f.Apply(ChangeSession(again.Read(), 0, {{}, {}, {}, std::string("new")}, kRules));
  EXPECT_FALSE(f.Open().Redo(sentence, error));
  EXPECT_EQ(error, "nothing to redo");
  EXPECT_EQ(StepFiles(f.Open().TheJournal().Folder()), 1u);
}

TEST(EditJournalTest, LivesUnderTheStateFolderKeyedByTheDatabasesPath) {
  ScopedEnv state("XDG_STATE_HOME", "/somewhere/state");
  EXPECT_EQ(editing::JournalRoot(), "/somewhere/state/chronotallyware/undo");
  ScopedEnv unset("XDG_STATE_HOME", nullptr);
  ScopedEnv home("HOME", "/home/u");
  EXPECT_EQ(editing::JournalRoot(), "/home/u/.local/state/chronotallyware/undo");
  // The file name is the same in both folders, so the name alone would let the two databases share
  // one journal.
  const editing::Journal a("/data/a/work.hrd", "/s"), b("/data/b/work.hrd", "/s");
  EXPECT_EQ(a.Folder().rfind("/s/work.hrd-", 0), 0u) << a.Folder();
  EXPECT_NE(a.Folder(), b.Folder());
}

}  // namespace
}  // namespace hr::test
