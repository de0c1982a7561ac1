// The operations over small files: what they refuse, what they cut, and
// that every record they do not name keeps its bytes and its place.
#include <fcntl.h>
#include <gtest/gtest.h>

#include "database/time_database.h"
#include "edit_fixture.h"
#include "editing/history.h"
#include "platform/unique_fd.h"

namespace hr::test {
namespace {

using editing::Outcome;
using editing::Rules;
using editing::Session;

// Runs the editing operations on small files built in the test and reads the result back. An
// operation takes the parsed history and returns an Outcome, either a refusal or an edit; the file
// changes only when the fixture's Apply hands that edit to the open editor, and a fresh Open then
// shows what was stored. Times are offsets from kDay, and kRules and kAdjust differ only in
// whether sessions in the way may be cut.
constexpr std::int32_t kDay = 1793692800;  // 2026-11-03T08:00:00Z
constexpr std::int32_t kH = 3600;
// Thirty days on is hour 720, later than the last of the 300 sessions below, which ends at hour
// 599.
const Rules kRules{kDay + 30 * 24 * kH, false};
const Rules kAdjust{kDay + 30 * 24 * kH, true};

Session S(const std::string& p, std::int32_t from, std::optional<std::int32_t> to,
          std::string c = "") {
  return {kDay + from, to ? std::optional(kDay + *to) : std::nullopt, p, c};
}

// The record bodies of a file, without their tags, and its batch sizes.
struct Layout {
  // Tags are left off because a record's tag grows from 2 to 18 bytes when it comes to start a
  // batch, though the record itself is unchanged.
  std::vector<std::string> bodies;
  std::vector<std::size_t> batches;
};
Layout LayoutOf(const std::string& bytes) {
  // The process id keeps test processes running side by side from writing each other's file.
  const std::string path = "/dev/shm/editing-layout-" + std::to_string(::getpid());
  WriteFile(path, bytes);
  UniqueFd fd(::open(path.c_str(), O_RDONLY));
  editing::History h;
  std::string error;
  EXPECT_TRUE(h.Read(fd.Get(), error)) << error;
  ::unlink(path.c_str());
  Layout l;
  for (const auto& r : h.Records()) {
    const std::size_t tag = r.batchStart ? 18 : 2;
    l.bodies.push_back(bytes.substr(r.start + tag, r.length - tag));
    if (r.batchStart) l.batches.push_back(0);
    // Needs the first record to start a batch, or there would be no count to raise.
    ++l.batches.back();
  }
  return l;
}

// Sessions rewritten as the database does, in batches of 256 records.
std::string Rewritten(const std::vector<Session>& sessions) {
  std::vector<TimeDBObject> records;
  for (const auto& s : sessions) {
    records.push_back({s.project, s.start, kPunchIn, s.comment});
    if (s.end) records.push_back({s.project, *s.end, kPunchOut, ""});
  }
  // The header says punched out, so the last session passed in must be closed.
  return DbHeader(0) + EncodeRecordBatches(records);
}

class OperationsTest : public ::testing::Test, public EditFixture {};

TEST_F(OperationsTest, RecordsNotNamedKeepTheirBytesAndBatchesStayBounded) {
  // 300 sessions, 600 records: batches of 256, 256 and 88.
  std::vector<Session> many;
  // Sessions start every two hours and last one, so an hour lies free after each: session 1 runs
  // 2:00 to 3:00 and Gamma fits at 3:01.
  for (int i = 0; i < 300; ++i) many.push_back(S(i % 2 ? "Alpha" : "Beta", i * 2 * kH, i * 2 * kH + kH));
  struct Op {
    const char* name;
    std::size_t session;
    std::function<Outcome(const editing::History&, std::size_t)> run;
    std::size_t recordsNamed;  // of the old file, from the session on
  };
  // Session 128 begins with record 256, the first of the second batch. Splitting session 10 adds
  // two records to a batch already holding 256, so that batch must be divided.
  const Op ops[] = {
      {"remove a batch's first", 128, [](auto& h, auto k) { return RemoveSession(h, k, {}, kRules); }, 2},
      {"remove the last", 299, [](auto& h, auto k) { return RemoveSession(h, k, {}, kRules); }, 2},
      {"split in a full batch", 10,
       [](auto& h, auto k) { return SplitSession(h, k, {kDay + 20 * kH + 1800}, {}, {}, kRules); }, 2},
      {"comment of the first", 0,
       [](auto& h, auto k) { return ChangeSession(h, k, {{}, {}, {}, std::string("x")}, kRules); }, 2},
      {"add in a gap", 1,
       [](auto& h, auto) { return AddSession(h, S("Gamma", 3 * kH + 60, 3 * kH + 120), kRules); }, 0},
  };
  for (const Op& op : ops) {
    Write(Rewritten(many));
    const Layout before = LayoutOf(Bytes());
    editing::Editor& editor = Open();
    Apply(op.run(editor.Read(), op.session));
    const Layout after = LayoutOf(Bytes());
    for (std::size_t b : after.batches) EXPECT_LE(b, kRewriteBatch) << op.name;
    // Before the named records all bodies agree, and after them, counted
    // from the end.
    const std::size_t first = op.session * 2 + (op.recordsNamed ? 0 : 2);
    // Removing session 128 gives first = 256 and a tail of 600 - 256 - 2 = 342. Adding after
    // session 1 names no record, so first = 1 * 2 + 2 = 4 and the tail is 596.
    for (std::size_t i = 0; i < first; ++i) EXPECT_EQ(before.bodies[i], after.bodies[i]) << op.name;
    const std::size_t tail = before.bodies.size() - first - op.recordsNamed;
    // The lists differ in length, 600 against 598 after a removal, so matching places are found
    // from the end; i = 0 would lie past it.
    for (std::size_t i = 1; i <= tail; ++i) {
      EXPECT_EQ(before.bodies[before.bodies.size() - i], after.bodies[after.bodies.size() - i])
          << op.name << " " << i;
    }
  }
}

TEST_F(OperationsTest, SessionsInTheWayAreRefusedOrCutEachNamed) {
  Write(Punched({S("A", 0, kH), S("B", 2 * kH, 3 * kH), S("C", 4 * kH, 5 * kH)}));
  const editing::History& h = Open().Read();
  // Alpha over 0:30 to 4:30 meets all three.
  const Session wide = S("D", 1800, 4 * kH + 1800);
  Outcome refused = AddSession(h, wide, kRules);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.listed.size(), 3u);
  Outcome cut = AddSession(h, wide, kAdjust);
  ASSERT_TRUE(cut.ok) << cut.refusal;
  const std::vector<std::string> lines = PreviewLines(cut.edit);
  // One line for each session cut, removed or new, in order of start: D at 0:30 comes before B at
  // 2:00.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("A 2026-11-03 08:00–09:00 → A 2026-11-03 08:00–08:30  (cut"), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("(new) → D"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("B 2026-11-03 10:00–11:00 → (removed)  (cut"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("→ C 2026-11-03 12:30–13:00  (cut"), std::string::npos) << lines[3];
  Apply(cut);
  editing::Editor& again = Open();
  std::vector<Session> now;
  for (std::size_t k = 0; k < again.Read().Sessions().size(); ++k) now.push_back(again.Read().SessionAt(k));
  EXPECT_EQ(now, (std::vector<Session>{S("A", 0, 1800), wide, S("C", 4 * kH + 1800, 5 * kH)}));
}

TEST_F(OperationsTest, LonePunchesStayAsTheyAreAndNeverPairAnew) {
  // A lone punch in, then a session, then a lone punch out.
  const std::string lonely = DbHeader() + Punch("L", kDay, 1) + Punch("A", kDay + kH, 1) +
                             Punch("A", kDay + 2 * kH, 0) + Punch("M", kDay + 3 * kH, 0);
  Write(lonely);
  const editing::History& h = Open().Read();
  ASSERT_EQ(h.Sessions().size(), 1u);
  // With no part given the whole session goes. The operation itself agrees; it is PlanEdit that
  // refuses, since L and M would become neighbours and a punch in followed by a punch out reads as
  // a session.
  Outcome o = RemoveSession(h, 0, {}, kRules);
  ASSERT_TRUE(o.ok);
  editing::Plan plan;
  std::string error;
  EXPECT_FALSE(PlanEdit(h, o.edit, plan, error));
  EXPECT_NE(error.find("would pair the lone punch in of L"), std::string::npos) << error;
  // Shortening it leaves both lone punches as they were.
  Apply(ChangeSession(h, 0, {{}, kDay + kH + 1800, {}, {}}, kRules));
  const std::string now = Bytes();
  EXPECT_EQ(now.substr(0, 8 + Punch("L", kDay, 1).size()), lonely.substr(0, 8 + Punch("L", kDay, 1).size()));
  EXPECT_EQ(now.substr(now.size() - Punch("M", kDay + 3 * kH, 0).size()), Punch("M", kDay + 3 * kH, 0));
}

TEST_F(OperationsTest, TheOpenSessionKeepsTheHeaderInStep) {
  Write(Punched({S("A", 0, kH), S("B", 2 * kH, std::nullopt)}));
  editing::Editor& editor = Open();
  // The later part inherits the open end: B closes at 3:00 and C stays open from there, so the
  // header's byte must remain 1.
  Outcome split = SplitSession(editor.Read(), 1, {kDay + 3 * kH}, std::string("C"), {}, kRules);
  Apply(split);
  editing::Editor& again = Open();
  const auto& sessions = again.Read().Sessions();
  ASSERT_EQ(sessions.size(), 3u);
  EXPECT_EQ(again.Read().SessionAt(2), S("C", 3 * kH, std::nullopt));
  EXPECT_EQ(again.Read().Header().punchedInByte, 1);
  // Closing it, the forgotten punch out, clears the byte.
  Apply(ChangeSession(again.Read(), 2, {{}, kDay + 4 * kH, {}, {}}, kRules));
  EXPECT_EQ(Open().Read().Header().punchedInByte, 0);
  // An earlier start may not reach into the session before it.
  Outcome back = ChangeSession(Open().Read(), 2, {kDay + 2 * kH + 60, {}, {}, {}}, kRules);
  // B holds 2:00 to 3:00 and the new start would be 2:01; kRules does not let B be cut.
  EXPECT_FALSE(back.ok);
}

TEST_F(OperationsTest, RenameKeepsTheSpellingTheRecordsHold) {
  // "Café" stored in Windows-1252, as the older program wrote it.
  Write(Punched({S("Caf\xe9", 0, kH), S("Tea", 2 * kH, 3 * kH), S("Caf\xe9", 4 * kH, 5 * kH)}));
  const editing::History& h = Open().Read();
  std::string name, error;
  ASSERT_TRUE(editing::CleanName(h, "Tea", name, error));
  // The name is given in UTF-8 while the records hold the single byte e9, so a plain byte
  // comparison would find nothing to rename.
  Outcome o = RenameProject(h, "Café", name);
  ASSERT_TRUE(o.ok) << o.refusal;
  EXPECT_EQ(o.edit.sessionsChanged, 2u);
  EXPECT_EQ(o.edit.sentence, "rename Café to Tea (2 sessions)");
  Apply(o);
  const editing::History& renamed = Open().Read();
  for (std::size_t k = 0; k < renamed.Sessions().size(); ++k) EXPECT_EQ(renamed.SessionAt(k).project, "Tea");
  EXPECT_FALSE(editing::CleanName(h, std::string(79, 'x'), name, error));
  EXPECT_FALSE(editing::CleanName(h, " \t", name, error));
  ASSERT_TRUE(editing::CleanName(h, "A\nB", name, error));
  EXPECT_EQ(name, "A B");
}

}  // namespace
}  // namespace hr::test
