// The undo journal of one database: the steps made by edits, each with the
// bytes it replaced and the bytes it put in their place, so that an undo
// gives back the file's former bytes exactly.
//
// It lives on the machine that made the edits, never beside the database:
// $XDG_STATE_HOME/chronotallyware/undo/ (~/.local/state/...), in a folder
// named after the database's full path. A database in a folder that a sync
// tool copies to other machines so carries no journal to them, and another
// machine's copy is never undone by this one's steps.
//
// The folder holds `journal`, a few lines naming the steps in order, how
// many are done and the one being written, if any; and one file per step,
// `step-N`. Each is replaced whole through a flushed temporary file, so a
// kill leaves each either as it was or as it became. At most kMaxSteps
// steps are kept; older ones are forgotten.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/time_db_object.h"

namespace hr::editing {

inline constexpr std::size_t kMaxSteps = 128;

// A fingerprint of a file's record area (its bytes from the header on),
// to tell the file before a step from the file after it.
class Fingerprint {
 public:
  void Add(std::string_view bytes);
  std::uint64_t Value() const;

 private:
  std::uint64_t hash_ = 0x6A09E667F3BCC908ULL;
  std::uint64_t pending_ = 0;
  unsigned pendingBytes_ = 0;
  std::uint64_t length_ = 0;
};
std::uint64_t FingerprintOf(std::string_view fileBytes, std::size_t size);

struct StepSplice {
  std::uint64_t oldStart = 0, newStart = 0;
  std::string oldBytes, newBytes;
};

struct Step {
  std::uint64_t id = 0;
  std::int64_t made = 0;  // when, seconds since 1970
  std::string sentence;
  std::uint64_t beforeSize = 0, afterSize = 0;
  std::uint64_t beforePrint = 0, afterPrint = 0;
  DatabaseHeader headerBefore, headerAfter;
  std::vector<StepSplice> splices;
  std::string note;  // the edit's, for its caller

  std::string Encode() const;
  bool Decode(std::string_view bytes);
  // Whether `file` (its whole bytes) is the file before / after the step,
  // with punches perhaps appended since.
  bool IsBefore(std::string_view file) const;
  bool IsAfter(std::string_view file) const;
};

enum class Pending { kNone, kEdit, kUndo, kRedo };

struct JournalIndex {
  std::vector<std::uint64_t> steps;  // oldest first
  std::size_t done = 0;              // steps[0, done) are in the file
  Pending pending = Pending::kNone;
  std::uint64_t pendingStep = 0;
  std::uint64_t nextId = 1;
};

class Journal {
 public:
  // The journal of the database `databaseFile` (its resolved path) under
  // `stateDir`, by default JournalRoot().
  Journal(const std::string& databaseFile, const std::string& stateDir);

  const std::string& Folder() const { return folder_; }
  // False with `error` when the index exists but cannot be read.
  bool Load(std::string& error);
  JournalIndex& Index() { return index_; }
  const JournalIndex& Index() const { return index_; }
  // Writes the index whole; false when it could not be stored.
  bool Save();
  bool SaveStep(const Step& step);
  bool LoadStep(std::uint64_t id, Step& step) const;
  // Removes the step files the index no longer names.
  void Tidy() const;

 private:
  std::string StepPath(std::uint64_t id) const;
  std::string database_;
  std::string folder_;
  JournalIndex index_;
};

// $XDG_STATE_HOME/chronotallyware/undo, or ~/.local/state/chronotallyware/undo.
std::string JournalRoot();

}  // namespace hr::editing
