// An edit, an undo and a redo killed at each of their writes: the file is
// the old or the new one, and the next opening says which and makes the
// journal agree.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "edit_fixture.h"

namespace hr::test {
namespace {

using editing::Session;

constexpr std::int32_t kDay = 1793692800;  // 2026-11-03T08:00:00Z
const editing::Rules kRules{kDay + 86400, false};

enum class Act { kEdit, kUndo, kRedo };

// Runs `act` in a child killed at write `point`; its exit status.
int KilledAt(EditFixture& f, Act act, int point) {
  f.Close();
  const pid_t pid = ::fork();
  if (pid == 0) {
    editing::SetEditWriteHookForTesting([point](int write) {
      if (write == point) ::raise(SIGKILL);
    });
    editing::Editor editor(f.Db(), f.State());
    std::string error, sentence;
    if (!editor.Open(true, error)) ::_exit(3);
    bool ok;
    if (act == Act::kEdit) {
      const editing::Outcome o = SplitSession(editor.Read(), 0, {kDay + 1800}, {}, {}, kRules);
      ok = o.ok && editor.Apply(o.edit, error);
    } else {
      ok = act == Act::kUndo ? editor.Undo(sentence, error) : editor.Redo(sentence, error);
    }
    ::_exit(ok ? 0 : 4);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(EditKillTest, AKillAtEachWriteLeavesOneFileAndAJournalThatSaysWhich) {
  const std::string oldBytes = Punched({{kDay, kDay + 3600, "Alpha", ""}});
  // The bytes after the split, made once without a kill.
  std::string newBytes;
  {
    EditFixture f;
    f.Write(oldBytes);
    ASSERT_EQ(KilledAt(f, Act::kEdit, 0), 0);
    newBytes = f.Bytes();
    ASSERT_NE(newBytes, oldBytes);
  }
  const struct {
    Act act;
    int point;
    bool fileIsNew;
    const char* note;  // "" for none
    bool stepDone;     // after the next opening; false also for no step
    bool stepKept;
  } cases[] = {
      {Act::kEdit, 1, false, "", false, false},
      {Act::kEdit, 2, false, "was stopped before it was written; the database is as it was", false, false},
      {Act::kEdit, 3, true, "was written in full before hrdb was stopped; it stays", true, true},
      {Act::kEdit, 4, true, "", true, true},
      {Act::kUndo, 2, true, "the undo of 'split Alpha 2026-11-03 08:00–09:00 at 08:30' was stopped before it was written; the step is still done", true, true},
      {Act::kUndo, 3, false, "was written in full before hrdb was stopped; the step is undone", false, true},
      {Act::kUndo, 4, false, "", false, true},
      {Act::kRedo, 2, false, "redo of 'split Alpha 2026-11-03 08:00–09:00 at 08:30' was stopped before it was written; the step is still undone", false, true},
      {Act::kRedo, 3, true, "written in full before hrdb was stopped; the step is done", true, true},
      {Act::kRedo, 4, true, "", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.act) << " killed at " << c.point);
    ScopedEnv tz("TZ", "UTC");
    EditFixture f;
    f.Write(oldBytes);
    if (c.act != Act::kEdit) {
      ASSERT_EQ(KilledAt(f, Act::kEdit, 0), 0);
    }
    if (c.act == Act::kRedo) {
      ASSERT_EQ(KilledAt(f, Act::kUndo, 0), 0);
    }
    ASSERT_EQ(KilledAt(f, c.act, c.point), 128 + SIGKILL);
    EXPECT_EQ(f.Bytes(), c.fileIsNew ? newBytes : oldBytes);
    editing::Editor& editor = f.Open();
    if (*c.note) {
      ASSERT_EQ(editor.Notes().size(), 1u);
      EXPECT_NE(editor.Notes()[0].find(c.note), std::string::npos) << editor.Notes()[0];
    } else {
      EXPECT_TRUE(editor.Notes().empty());
    }
    const auto steps = editor.Steps();
    ASSERT_EQ(steps.size(), c.stepKept ? 1u : 0u);
    if (c.stepKept) {
      EXPECT_EQ(steps[0].done, c.stepDone);
    }
    // The journal agrees with the file: undo or redo leads where it should.
    std::string sentence, error;
    if (c.stepKept && c.stepDone) {
      ASSERT_TRUE(editor.Undo(sentence, error)) << error;
      EXPECT_EQ(f.Bytes(), oldBytes);
    } else if (c.stepKept) {
      ASSERT_TRUE(editor.Redo(sentence, error)) << error;
      EXPECT_EQ(f.Bytes(), newBytes);
    } else {
      EXPECT_FALSE(editor.Undo(sentence, error));
      EXPECT_EQ(error, "nothing to undo");
    }
  }
}

TEST(EditKillTest, UndoRefusesWhenTheSessionChangedAndKeepsPunchesAppended) {
  ScopedEnv tz("TZ", "UTC");
  EditFixture f;
  const std::string oldBytes = Punched({{kDay, kDay + 3600, "Alpha", ""}});
  f.Write(oldBytes);
  ASSERT_EQ(KilledAt(f, Act::kEdit, 0), 0);
  const std::string edited = f.Bytes();
  // A punch appended since stays through the undo.
  const std::string punch = Punch("Beta", kDay + 7200, 1);
  f.Write(edited + punch);
  std::string sentence, error;
  ASSERT_TRUE(f.Open().Undo(sentence, error)) << error;
  EXPECT_EQ(f.Bytes(), DbHeader(1) + oldBytes.substr(8) + punch);
  ASSERT_TRUE(f.Open().Redo(sentence, error)) << error;
  // Another program rewrote the session: undo names it and writes nothing.
  f.Write(oldBytes);
  const std::string changed = f.Bytes();
  EXPECT_FALSE(f.Open().Undo(sentence, error));
  EXPECT_NE(error.find("the session Alpha 2026-11-03 08:00–08:30 has changed since"), std::string::npos)
      << error;
  EXPECT_EQ(f.Bytes(), changed);
}

}  // namespace
}  // namespace hr::test
