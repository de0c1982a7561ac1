// Correcting the past on 1,000,000 records, each operation as hrdb runs
// it (the file locked and read whole, the edit computed, its step stored
// and the file rewritten), beside the floor: the same file read and
// written whole once through a flushed temporary file. Undo beside the
// edit it takes back, and hrdb sessions for one week.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <streambuf>

#include "bench/bench_scratch.h"
#include "bench/bench_history.h"
#include "database/clock.h"
#include "dbtool/hrdb.h"
#include "editing/edit_time.h"
#include "editing/editor.h"
#include "editing/operations.h"
#include "platform/file_util.h"

namespace {

namespace fs = std::filesystem;
using hr::bench::Shape;
using hr::editing::Editor;
using hr::editing::Outcome;

// Copy and the week benchmark both ask MakeHistory for this count, so each shape is generated once
// and shared. It is even, so every punch in of the history has its punch out.
constexpr std::size_t kRecords = 1000000;

using hr::bench::DiscardBuffer;

// Holds a reference only; the path belongs to the static inside ScratchDir and lives until the
// program ends.
struct ScratchView {
  const fs::path& dir;
};
ScratchView Dir() { return {hr::bench::ScratchDir("edit")}; }

// A copy of the history of `shape` to edit, made once.
std::string Copy(Shape shape) {
  const std::string path = (Dir().dir / (std::string(hr::bench::ShapeName(shape)) + ".hrd")).string();
  // An existing copy is handed out as it stands, edits included, so each benchmark must take back
  // what it applied or the next one starts from a changed file. The history MakeHistory keeps is
  // left unedited.
  if (!fs::exists(path)) fs::copy_file(hr::bench::MakeHistory(kRecords, shape).path, path);
  return path;
}
// Every Editor here gets this same folder, which lets the fresh one in Undo find the step an
// earlier one stored.
std::string State() { return (Dir().dir / "state").string(); }

// Returns void so that callers can write `return Fail(...)` and leave the benchmark in one
// statement.
void Fail(benchmark::State& state, const std::string& why) { state.SkipWithError(why.c_str()); }

// Takes back the latest step, or with `redo` applies it again, through an editor of its own. False
// if the file can't be opened or the step fails; the error text is dropped.
bool Undo(const std::string& path, bool redo = false) {
  Editor editor(path, State());
  std::string error, sentence;
  return editor.Open(true, error) && (redo ? editor.Redo(sentence, error) : editor.Undo(sentence, error));
}

using Compute = Outcome (*)(const hr::editing::History&, std::size_t, const hr::editing::Rules&);

// One operation on the session in the middle of the file, taken back
// after each run without the clock.
void RunEdit(benchmark::State& state, Shape shape, Compute compute, int prepare = 0) {
  const std::string path = Copy(shape);
  const hr::editing::Rules rules{hr::Now(), true};
  for (auto _ : state) {
    if (prepare) {
      state.PauseTiming();
      Editor editor(path, State());
      std::string error;
      editor.Open(true, error);
      const std::size_t k = editor.Read().Sessions().size() / 2;
      const auto& s = editor.Read().Sessions()[k];
      // The history's sessions last at least 300 seconds, so a cut 60 seconds in falls inside. Of
      // 500,000 sessions number 250,000 is split; the timed run then takes 500,001 / 2 = 250,000,
      // the first half again.
      const Outcome split = SplitSession(editor.Read(), k, {s.start + 60}, {}, {}, rules);
      if (!split.ok || !editor.Apply(split.edit, error)) return Fail(state, "prepare: " + error);
      state.ResumeTiming();
    }
    // Opening, computing and applying are all on the clock. This editor is destroyed at the end of
    // the loop body, after ResumeTiming, so its teardown counts as well.
    Editor editor(path, State());
    std::string error;
    if (!editor.Open(true, error)) return Fail(state, error);
    const Outcome o = compute(editor.Read(), editor.Read().Sessions().size() / 2, rules);
    if (!o.ok) return Fail(state, o.refusal);
    if (!editor.Apply(o.edit, error)) return Fail(state, error);
    state.PauseTiming();
    // Steps come back newest first: the timed edit, then the split if one was prepared.
    if (!Undo(path) || (prepare && !Undo(path))) return Fail(state, "undo failed");
    state.ResumeTiming();
  }
}

Outcome Change(const hr::editing::History& h, std::size_t k, const hr::editing::Rules& r) {
  return ChangeSession(h, k, {{}, {}, {}, std::string("changed")}, r);
}
Outcome Split(const hr::editing::History& h, std::size_t k, const hr::editing::Rules& r) {
  return SplitSession(h, k, {h.Sessions()[k].start + 60}, {}, {}, r);
}
Outcome Join(const hr::editing::History& h, std::size_t k, const hr::editing::Rules& r) {
  return JoinSession(h, k, r);
}
Outcome Move(const hr::editing::History& h, std::size_t k, const hr::editing::Rules& r) {
  return MoveSession(h, k, h.Sessions()[k].start + 30, r);
}
Outcome Remove(const hr::editing::History& h, std::size_t k, const hr::editing::Rules& r) {
  return RemoveSession(h, k, {}, r);
}
Outcome Add(const hr::editing::History& h, std::size_t k, const hr::editing::Rules& r) {
  const auto& s = h.Sessions()[k];
  // Dereferencing `end` needs a finished session. One ending at 1000 gets a neighbour from 1001 to
  // 1002.
  return AddSession(h, {*s.end + 1, *s.end + 2, "Added", ""}, r);
}
Outcome Rename(const hr::editing::History& h, std::size_t, const hr::editing::Rules&) {
  // Ignores the index: one project of 200 is about 2,500 sessions spread over the whole file,
  // where the other edits name a single session.
  return RenameProject(h, "Project 7", "Renamed");
}

void BM_Edit(benchmark::State& state, Shape shape, Compute compute, int prepare) {
  RunEdit(state, shape, compute, prepare);
}
// The count is fixed at 8 because the library would otherwise choose it from the timed part alone,
// while each run also carries an untimed undo. The last line has no semicolon; the use supplies
// it.
#define HR_EDIT_BENCH(name, compute, prepare)                                            \
  BENCHMARK_CAPTURE(BM_Edit, name/punched, Shape::kPunched, compute, prepare)            \
      ->Unit(benchmark::kMillisecond)->Iterations(8);                                    \
  BENCHMARK_CAPTURE(BM_Edit, name/rewritten, Shape::kRewritten, compute, prepare)        \
      ->Unit(benchmark::kMillisecond)->Iterations(8)
HR_EDIT_BENCH(change, Change, 0);
HR_EDIT_BENCH(split, Split, 0);
// The only entry that prepares: the split provides two adjoining sessions of one project to join.
HR_EDIT_BENCH(join, Join, 1);
HR_EDIT_BENCH(move, Move, 0);
HR_EDIT_BENCH(remove, Remove, 0);
HR_EDIT_BENCH(add, Add, 0);
HR_EDIT_BENCH(rename, Rename, 0);

// The undo of a split, redone after each run without the clock.
void BM_Undo(benchmark::State& state, Shape shape) {
  const std::string path = Copy(shape);
  {
    Editor editor(path, State());
    std::string error;
    editor.Open(true, error);
    // The block ends this editor before the loop opens others on the same file.
    const Outcome o = Split(editor.Read(), editor.Read().Sessions().size() / 2, {hr::Now(), false});
    if (!o.ok || !editor.Apply(o.edit, error)) return Fail(state, "split: " + error);
  }
  for (auto _ : state) {
    if (!Undo(path)) return Fail(state, "undo failed");
    state.PauseTiming();
    // Puts the split back so that the next pass has a step to undo.
    if (!Undo(path, true)) return Fail(state, "redo failed");
    state.ResumeTiming();
  }
  // The last redo left the split applied; this returns the shared copy to its original records.
  Undo(path);
}
BENCHMARK_CAPTURE(BM_Undo, punched, Shape::kPunched)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_CAPTURE(BM_Undo, rewritten, Shape::kRewritten)->Unit(benchmark::kMillisecond)->Iterations(8);

// The floor: the file read whole and written whole once, flushed and
// renamed into place, as every edit must.
void BM_OneRewrite(benchmark::State& state, Shape shape) {
  const std::string path = Copy(shape);
  for (auto _ : state) {
    // Declared inside the loop, so each pass also pays for growing the buffer. The bytes go back
    // unchanged and nothing needs restoring.
    std::string bytes;
    if (hr::file::ReadWholeFile(path, bytes) != hr::file::ReadResult::kRead ||
        !hr::file::ReplaceFile(path, bytes)) {
      return Fail(state, "rewrite failed");
    }
  }
}
BENCHMARK_CAPTURE(BM_OneRewrite, punched, Shape::kPunched)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_CAPTURE(BM_OneRewrite, rewritten, Shape::kRewritten)->Unit(benchmark::kMillisecond)->Iterations(8);

// hrdb sessions for the file's last week and a week in its middle.
void BM_SessionsOneWeek(benchmark::State& state, Shape shape, bool last) {
  const auto& history = hr::bench::MakeHistory(kRecords, shape);
  // Six days before the last day gives seven dates, both ends counted. The middle is halfway in
  // time, not in records; adding `first` and `last` directly would pass the 32-bit limit, at
  // roughly 694 million plus 1,774 million.
  const std::int32_t day = last ? history.last - 6 * 86400 : history.first + (history.last - history.first) / 2;
  const std::string from = hr::editing::LocalText(day).substr(0, 10);
  const std::string to = hr::editing::LocalText(day + 6 * 86400).substr(0, 10);
  DiscardBuffer discard;
  std::ostream out(&discard);
  for (auto _ : state) {
    // Runs in this process, without program start, on the shared history itself, since it only
    // reads. The listing is still formatted before the buffer drops it.
    const int code = hr::dbtool::RunHrdb(
        {"hrdb", "sessions", "--from=" + from, "--to=" + to, history.path}, out, std::cerr);
    if (code != 0) return Fail(state, "sessions failed");
  }
}
BENCHMARK_CAPTURE(BM_SessionsOneWeek, last/punched, Shape::kPunched, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SessionsOneWeek, last/rewritten, Shape::kRewritten, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SessionsOneWeek, middle/punched, Shape::kPunched, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SessionsOneWeek, middle/rewritten, Shape::kRewritten, false)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
