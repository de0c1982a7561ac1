// One database opened for editing: its history read under its lock, the
// edits written with their undo steps, and undo and redo.
//
//   Editor editor(path);
//   if (!editor.Open(true, error)) ...;          // lock, read, recover
//   Outcome o = SplitSession(editor.Read(), k, {t}, {}, {}, rules);
//   for (auto& line : PreviewLines(o.edit)) ...;  // show
//   if (o.ok) editor.Apply(o.edit, error);        // step, then file
//
// Apply writes the step to the journal, flushed, before the file is
// replaced (temporary file, flushed, renamed), and marks it done after.
// A kill at any point leaves the old or the new file, and the journal
// names the step as pending; the next Open finds out which file it is,
// finishes the journal to agree and tells so in Notes().
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editing/edit.h"
#include "editing/history.h"
#include "editing/journal.h"
#include "platform/unique_fd.h"

namespace hr::editing {

struct StepLine {
  std::size_t number = 0;  // 1 for the oldest kept
  std::int64_t made = 0;
  std::string sentence;
  bool done = true;  // false: undone, redo brings it back
};

class Editor {
 public:
  explicit Editor(std::string databaseFile, std::string stateDir = JournalRoot());

  // Takes the file's lock (exclusive `forWriting`, else shared) and reads
  // it; with `forWriting` also settles a step a kill interrupted. False
  // with `error` when the file cannot be opened or read whole.
  bool Open(bool forWriting, std::string& error);
  const History& Read() const { return history_; }
  // What Open found of an interrupted step, one sentence each.
  const std::vector<std::string>& Notes() const { return notes_; }

  // Writes the edit. False with `error` when it could not be written; the
  // file is then as it was.
  bool Apply(const Edit& edit, std::string& error);
  // Takes back the last step done, or does again the last undone one; the
  // step's sentence in `sentence`. False with `error`, nothing written.
  bool Undo(std::string& sentence, std::string& error, std::string* note = nullptr);
  bool Redo(std::string& sentence, std::string& error, std::string* note = nullptr);
  // The steps kept, oldest first.
  std::vector<StepLine> Steps() const;
  // The same from the journal alone, the database neither locked nor read:
  // what a window names its Undo and Redo by after each redraw.
  static std::vector<StepLine> StepsOf(const std::string& databaseFile,
                                       const std::string& stateDir = JournalRoot());
  const Journal& TheJournal() const { return journal_; }

 private:
  // Replaces the database with what `pieces` write; false when it failed.
  bool Replace(const std::function<bool(int fd)>& write);
  void Settle();
  bool TakeStep(bool undo, std::string& sentence, std::string& error, std::string* note);
  bool Reread(std::string& error);
  std::string DifferingSession(const Step& step) const;

  std::string file_;
  Journal journal_;
  UniqueFd lock_;
  History history_;
  std::vector<std::string> notes_;
};

// Test seam: called at each write of an edit, undo or redo: 1 the step
// stored, 2 the journal naming it pending, 3 the database replaced, 4 the
// journal done; a test ends its process there.
void SetEditWriteHookForTesting(std::function<void(int write)> hook);

}  // namespace hr::editing
