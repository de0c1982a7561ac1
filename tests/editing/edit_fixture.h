// A database file in a folder of its own, with the undo journal beside it
// in the folder's state directory, for the editing tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editing/editor.h"
#include "editing/operations.h"
#include "support/archive_bytes.h"
#include "support/test_support.h"

namespace hr::test {

class EditFixture {
 public:
  std::string Db() const { return dir_.File("work.hrd"); }
  std::string State() const { return dir_.File("state"); }
  void Write(const std::string& bytes) { WriteFile(Db(), bytes); }
  std::string Bytes() const { return ReadFile(Db()); }

  // Opens a fresh editor on the file for writing; fails the test when it
  // cannot.
  editing::Editor& Open() {
    editor_ = std::make_unique<editing::Editor>(Db(), State());
    std::string error;
    EXPECT_TRUE(editor_->Open(true, error)) << error;
    return *editor_;
  }
  // Lets go of the file's lock.
  void Close() { editor_.reset(); }
  // Applies an outcome that must be an edit.
  void Apply(const editing::Outcome& o) {
    ASSERT_TRUE(o.ok) << o.refusal;
    std::string error;
    ASSERT_TRUE(editor_->Apply(o.edit, error)) << error;
  }

 private:
  TempDir dir_;
  std::unique_ptr<editing::Editor> editor_;
};

// Sessions as punches, one batch each, as punching makes them.
inline std::string Punched(const std::vector<editing::Session>& sessions) {
  std::string bytes = DbHeader(!sessions.empty() && sessions.back().Open());
  for (const auto& s : sessions) {
    bytes += Punch(s.project, s.start, 1, s.comment);
    if (s.end) bytes += Punch(s.project, *s.end, 0);
  }
  return bytes;
}

}  // namespace hr::test
