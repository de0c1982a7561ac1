/*
 * Carries out edits on the database file and takes them back, keeping file and undo journal in
 * step across a kill. Open locks and reads the file, loads the journal and, when writing, lets
 * Settle resolve a step left pending; Apply, Undo and Redo work on the bytes read then. Each
 * change first saves the journal with the step marked pending, then replaces the file, then saves
 * the journal with the mark cleared. Settle can therefore decide from the file's bytes alone which
 * side of the step was reached. In the journal index, the first `done` entries of `steps` are done
 * and the rest are undone.
 */
#include "editing/editor.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "database/clock.h"
#include "platform/file_util.h"

namespace hr::editing {

namespace {

std::function<void(int)>& WriteHook() {
  static std::function<void(int)> hook;
  return hook;
}

// The number tells a test which point was reached: 1 step saved, 2 journal marked pending, 3
// database replaced, 4 final journal save tried. TakeStep starts at 2 because its step is already
// stored.
void Written(int n) {
  if (WriteHook()) WriteHook()(n);
}

// Writes `file` with the splices of `from` replaced by those of `to`,
// where `at` gives each splice's place in `file`; the tail behind `size`
// (punches appended since) follows, then the header goes first.
bool WriteSpliced(int fd, std::string_view file, std::size_t size,
                  const std::vector<StepSplice>& splices, bool undo,
                  const DatabaseHeader& header) {
  const auto b = header.Bytes();
  if (!file::WriteAll(fd, b.data(), b.size(), 0)) return false;
  // `in` is the read position in the old file and `out` the write position in the new one. For a
  // splice that swaps bytes 100 to 120 for 30 others, the bytes up to 100 are copied, the 30
  // written, and reading resumes at 120. Splices must be ascending and apart, or at - in would
  // wrap around.
  off_t out = kHeaderSize;
  std::size_t in = kHeaderSize;
  const auto put = [&](std::string_view bytes) {
    if (!file::WriteAll(fd, bytes.data(), bytes.size(), out)) return false;
    out += static_cast<off_t>(bytes.size());
    return true;
  };
  for (const StepSplice& s : splices) {
    // For undo the file holds the new bytes, so the new places apply and the roles of the two byte
    // strings swap.
    const std::size_t at = undo ? s.newStart : s.oldStart;
    const std::string& gone = undo ? s.newBytes : s.oldBytes;
    const std::string& put2 = undo ? s.oldBytes : s.newBytes;
    if (!put(file.substr(in, at - in)) || !put(put2)) return false;
    in = at + gone.size();
  }
  return put(file.substr(in, size - in)) && put(file.substr(size));
}

}  // namespace

void SetEditWriteHookForTesting(std::function<void(int write)> hook) {
  WriteHook() = std::move(hook);
}

// journal_ is built from file_, not from the moved-from parameter, so file_ must be declared
// before journal_ in the class.
Editor::Editor(std::string databaseFile, std::string stateDir)
    : file_(std::move(databaseFile)), journal_(file_, stateDir) {}

bool Editor::Reread(std::string& error) {
  if (!history_.Read(lock_.Get(), error)) {
    error = file_ + ": " + error;
    return false;
  }
  return true;
}

// Writers take an exclusive lock and readers a shared one, held in lock_ beyond this call. A
// journal that fails to load only adds a note, so the database stays usable without its undo
// steps. Settling is left to writers because it changes the journal.
bool Editor::Open(bool forWriting, std::string& error) {
  notes_.clear();
  lock_ = file::OpenLocked(file_, forWriting ? O_RDWR : O_RDONLY, forWriting ? LOCK_EX : LOCK_SH);
  if (!lock_.Valid()) {
    error = file_ + ": " + std::strerror(errno);
    return false;
  }
  if (!Reread(error)) return false;
  std::string journalError;
  if (!journal_.Load(journalError)) notes_.push_back(journalError + "; it starts afresh");
  if (forWriting) Settle();
  return true;
}

// Compares the file with both sides of the pending step and sets `done` to match what is found.
// The outcome goes to notes_ and does not make Open fail.
void Editor::Settle() {
  JournalIndex& index = journal_.Index();
  if (index.pending == Pending::kNone) return;
  Step step;
  const std::string_view file = history_.Bytes();
  const bool known = journal_.LoadStep(index.pendingStep, step);
  const std::string what = known ? "'" + step.sentence + "'" : "a step";
  const auto position = std::find(index.steps.begin(), index.steps.end(), index.pendingStep);
  if (index.pending == Pending::kEdit) {
    if (known && step.IsAfter(file)) {
      // Apply saves the new step in the list but leaves `done` alone until the file is replaced.
      // With steps 1, 2, 3 and done 2, a finished edit 3 makes done 3; otherwise 3 is erased and
      // done stays 2.
      index.done = static_cast<std::size_t>(position - index.steps.begin()) + 1;
      notes_.push_back("the edit " + what +
                       " was written in full before hrdb was stopped; it stays, and undo takes "
                       "it back");
    } else {
      if (position != index.steps.end()) index.steps.erase(position);
      index.done = std::min(index.done, index.steps.size());
      notes_.push_back(known && step.IsBefore(file)
                           ? "the edit " + what +
                                 " was stopped before it was written; the database is as it was"
                           : "the edit " + what +
                                 " was stopped, and the database is neither as it was before nor "
                                 "after it; the step is dropped");
    }
  } else {
    const bool undo = index.pending == Pending::kUndo;
    const std::size_t k = static_cast<std::size_t>(position - index.steps.begin());
    // For both undo and redo, the after side means the step is done and the before side that it is
    // not. With the third step pending, k is 2, so done becomes 3 or 2 whichever direction was
    // under way.
    const bool after = known && step.IsAfter(file), before = known && step.IsBefore(file);
    const std::string verb = undo ? "undo" : "redo";
    if (position == index.steps.end() || (!after && !before)) {
      notes_.push_back("the " + verb + " of " + what +
                       " was stopped, and the database matches neither side of it; the "
                       "journal is cleared");
      // With the file on neither side, `done` cannot be placed, so the whole list goes.
      index.steps.clear();
      index.done = 0;
    } else if (after) {
      index.done = k + 1;
      notes_.push_back(undo ? "the undo of " + what + " was stopped before it was written; the "
                                                      "step is still done"
                            : "the redo of " + what + " was written in full before hrdb was "
                                                      "stopped; the step is done");
    } else {
      index.done = k;
      notes_.push_back(undo ? "the undo of " + what + " was written in full before hrdb was "
                                                      "stopped; the step is undone"
                            : "the redo of " + what + " was stopped before it was written; the "
                                                      "step is still undone");
    }
  }
  // If this save fails, the pending mark already on disk can be settled again by a later writing
  // Open, as the decision rests on the file's bytes.
  index.pending = Pending::kNone;
  if (!journal_.Save()) notes_.push_back("the undo journal could not be written");
  journal_.Tidy();
}

bool Editor::Replace(const std::function<bool(int fd)>& write) {
  return file::ReplaceFileWith(file_, write);
}

// Builds the step in memory, then writes step, journal and database in that order. It works on the
// bytes read by Open and does not read them again, so afterwards history_ still describes the file
// before the edit. False usually means nothing changed, but not when the last journal save fails.
bool Editor::Apply(const Edit& edit, std::string& error) {
  Plan plan;
  if (!PlanEdit(history_, edit, plan, error)) return false;
  const std::string_view bytes = history_.Bytes();
  Step step;
  JournalIndex& index = journal_.Index();
  step.id = index.nextId;
  step.made = Now();
  step.sentence = edit.sentence;
  step.note = edit.note;
  step.beforeSize = bytes.size();
  step.afterSize = static_cast<std::uint64_t>(plan.newSize);
  step.headerBefore = history_.Header();
  step.headerAfter = plan.header;
  Fingerprint after;
  // `shift` is how far earlier splices have moved what follows. If bytes 100 to 120 become 30
  // bytes, shift is 10, and a splice at old place 200 gets new place 210.
  std::int64_t shift = 0;
  std::size_t in = kHeaderSize;
  for (const Splice& s : plan.splices) {
    StepSplice t;
    t.oldStart = static_cast<std::uint64_t>(s.oldStart);
    t.newStart = static_cast<std::uint64_t>(s.oldStart + shift);
    t.oldBytes = std::string(bytes.substr(s.oldStart, s.oldEnd - s.oldStart));
    t.newBytes = s.bytes;
    shift += static_cast<std::int64_t>(s.bytes.size()) - (s.oldEnd - s.oldStart);
    // The fingerprint takes in kept and new bytes in the order WriteSpliced puts them out,
    // starting behind the header, so it is known before anything is written.
    after.Add(bytes.substr(in, s.oldStart - in));
    after.Add(s.bytes);
    in = s.oldEnd;
    step.splices.push_back(std::move(t));
  }
  after.Add(bytes.substr(in));
  step.afterPrint = after.Value();
  step.beforePrint = FingerprintOf(bytes, bytes.size());
  // Refused before the index is touched, so an edit without effect uses no step number and keeps
  // the undone steps available for redo.
  if (step.splices.empty() || step.afterPrint == step.beforePrint) {
    error = "the edit changes nothing";
    return false;
  }
  // The step first, then the journal naming it pending: a kill from here
  // on leaves something the next command can settle.
  JournalIndex former = index;
  // Undone steps are dropped, since they were made for a file this edit replaces: with steps 1, 2,
  // 3 and done 1, new step 4 leaves 1, 4.
  index.steps.resize(index.done);
  index.steps.push_back(step.id);
  index.nextId = step.id + 1;
  index.pending = Pending::kEdit;
  index.pendingStep = step.id;
  if (!journal_.SaveStep(step)) {
    index = former;
    error = "the undo journal in " + journal_.Folder() + " could not be written; nothing changed";
    return false;
  }
  Written(1);
  if (!journal_.Save()) {
    index = former;
    journal_.Tidy();
    error = "the undo journal in " + journal_.Folder() + " could not be written; nothing changed";
    return false;
  }
  Written(2);
  if (!Replace([&](int fd) {
        return WriteSpliced(fd, bytes, bytes.size(), step.splices, false, plan.header);
      })) {
    // The journal on disk already names the step as pending, so the former index has to be saved
    // again, not just restored in memory.
    index = former;
    journal_.Save();
    journal_.Tidy();
    error = file_ + ": could not be written (read-only, full disk); it is as it was";
    return false;
  }
  Written(3);
  index.pending = Pending::kNone;
  index.done = index.steps.size();
  // The oldest steps go first. `done` shrinks with the list so that it still marks the same
  // boundary.
  while (index.steps.size() > kMaxSteps) {
    index.steps.erase(index.steps.begin());
    --index.done;
  }
  const bool saved = journal_.Save();
  Written(4);
  journal_.Tidy();
  if (!saved) {
    error = "the edit is written, but the undo journal could not be marked; the next command "
            "finds it out";
    return false;
  }
  return true;
}

// Gives the reason an undo is refused. It names the first session from the step's new bytes that
// the file no longer holds exactly; if all are still there, or the step put none in, the general
// reason is returned.
std::string Editor::DifferingSession(const Step& step) const {
  // The sessions the step put in, looked for in the file as it is.
  for (const StepSplice& s : step.splices) {
    std::size_t at = 0;
    std::vector<TimeDBObject> records;
    bool batchStart;
    TimeDBObject r;
    while (at < s.newBytes.size() && DecodeRecord(s.newBytes, at, batchStart, r)) {
      records.push_back(r);
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (!records[i].IsPunchIn()) continue;
      Session want{records[i].time, std::nullopt, records[i].project, records[i].comment};
      // A punch-in directly followed by a punch-out makes a closed session, and ++i uses up the
      // second record. Followed by another punch-in or by nothing, it stays open with no end.
      if (i + 1 < records.size() && !records[i + 1].IsPunchIn()) want.end = records[++i].time;
      bool found = false;
      const auto& all = history_.Sessions();
      for (std::size_t k = 0; k < all.size() && !found; ++k) {
        // Start and end are compared first, so SessionAt is called only for sessions whose times
        // already match.
        found = all[k].start == want.start && all[k].end == want.end && history_.SessionAt(k) == want;
      }
      if (!found) return "the session " + SessionText(want) + " has changed since, or is gone";
    }
  }
  return "the file was rewritten since by another program (Edit Database, or hrdb repair, "
         "import or merge)";
}

bool Editor::Undo(std::string& sentence, std::string& error, std::string* note) {
  return TakeStep(true, sentence, error, note);
}

bool Editor::Redo(std::string& sentence, std::string& error, std::string* note) {
  return TakeStep(false, sentence, error, note);
}

// Moves the boundary by one step. Of five steps with done 3, undo takes index 2 and leaves done 2,
// while redo takes index 3 and leaves done 4. The sentence and note are set as soon as the step is
// read, so the caller has them even if a later check fails.
bool Editor::TakeStep(bool undo, std::string& sentence, std::string& error, std::string* note) {
  JournalIndex& index = journal_.Index();
  if (undo ? index.done == 0 : index.done == index.steps.size()) {
    error = undo ? "nothing to undo" : "nothing to redo";
    return false;
  }
  const std::size_t k = undo ? index.done - 1 : index.done;
  Step step;
  if (!journal_.LoadStep(index.steps[k], step)) {
    error = "the step " + std::to_string(index.steps[k]) + " in " + journal_.Folder() +
            " cannot be read; it cannot be " + (undo ? "undone" : "redone");
    return false;
  }
  sentence = step.sentence;
  if (note) *note = step.note;
  const std::string_view bytes = history_.Bytes();
  // Only punches appended since may stand behind the step's file.
  if (undo ? !step.IsAfter(bytes) : !step.IsBefore(bytes)) {
    error = "cannot " + std::string(undo ? "undo" : "redo") + " '" + step.sentence + "': " +
            (undo ? DifferingSession(step)
                  : std::string("the file has changed since it was undone"));
    return false;
  }
  // The size the file had on the side being left; whatever lies beyond it was appended later and
  // is carried over unchanged.
  const std::size_t size = undo ? step.afterSize : step.beforeSize;
  const bool tail = bytes.size() > size;
  // Behind punches appended since, the header follows the last of them.
  DatabaseHeader header = undo ? step.headerBefore : step.headerAfter;
  // The header stored with the step knows nothing of the later punches, so the current one is kept
  // and its punched-in byte taken from the last record.
  if (tail) {
    header = history_.Header();
    header.punchedInByte = !history_.Records().empty() && history_.Records().back().IsPunchIn();
  }
  index.pending = undo ? Pending::kUndo : Pending::kRedo;
  index.pendingStep = step.id;
  if (!journal_.Save()) {
    index.pending = Pending::kNone;
    error = "the undo journal in " + journal_.Folder() + " could not be written; nothing changed";
    return false;
  }
  Written(2);
  if (!Replace([&](int fd) { return WriteSpliced(fd, bytes, size, step.splices, undo, header); })) {
    // `steps` and `done` have not changed yet, so clearing the mark and saving is enough to return
    // to the former state.
    index.pending = Pending::kNone;
    journal_.Save();
    error = file_ + ": could not be written (read-only, full disk); it is as it was";
    return false;
  }
  Written(3);
  index.pending = Pending::kNone;
  index.done = undo ? k : k + 1;
  const bool saved = journal_.Save();
  Written(4);
  if (!saved) {
    error = "the file is written, but the undo journal could not be marked; the next command "
            "finds it out";
    return false;
  }
  return true;
}

std::vector<StepLine> Editor::Steps() const {
  std::vector<StepLine> lines;
  const JournalIndex& index = journal_.Index();
  for (std::size_t k = 0; k < index.steps.size(); ++k) {
    Step step;
    // A step that cannot be read keeps its line with this placeholder and time 0, so the
    // numbering, which starts at 1, still matches the journal.
    StepLine line{k + 1, 0, "(a step that cannot be read)", k < index.done};
    if (journal_.LoadStep(index.steps[k], step)) {
      line.made = step.made;
      line.sentence = step.sentence;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// Loads just the journal, without locking or reading the database. A pending step is not settled
// here, so the done marks are those last saved; a journal that fails to load gives an empty list.
std::vector<StepLine> Editor::StepsOf(const std::string& databaseFile,
                                      const std::string& stateDir) {
  Editor editor(databaseFile, stateDir);
  std::string error;
  if (!editor.journal_.Load(error)) return {};
  return editor.Steps();
}

}  // namespace hr::editing
