// The application-punch rules: one AppObject per rule, kept in an AppList in
// the order they were added. Both are stored as the second object of the
// project-list file, in the same object table as the projects before them,
// so the index of a class reference inside the rules depends on how many
// projects precede them; ArchiveWriter/ArchiveReader keep that count.
//
// Stored rule body: event (1 byte), appTitle (text), action (1 byte),
// targetProject (text), commentMode (1 byte), commentText (text). Each byte
// is the low byte of its 16-bit field and is widened with zero on reading,
// so values outside the named ones survive a load and a save unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/archive.h"

namespace hr {

enum class RuleEvent : std::uint16_t { kStart = 0, kClose = 1 };
enum class RuleAction : std::uint16_t { kPunchIn = 0, kPunchOut = 1, kActivate = 2 };
// Matching reads every value other than kNone and kApplicationTitle as kSelect.
enum class CommentMode : std::uint16_t { kNone = 0, kApplicationTitle = 1, kSelect = 2 };

struct AppObject {
  static constexpr archive::ClassInfo kClass{"AppObject", 0};

  AppObject() = default;
  AppObject(RuleEvent event, std::string appTitle, RuleAction action, std::string targetProject,
            CommentMode commentMode, std::string commentText)
      : event(event),
        appTitle(std::move(appTitle)),
        action(action),
        targetProject(std::move(targetProject)),
        commentMode(commentMode),
        commentText(std::move(commentText)) {}

  // The body only; the caller writes or reads the tag in front of it.
  void Store(archive::ArchiveWriter& out) const;
  // False when the body is cut short; the fields then hold what was read.
  bool Load(archive::ArchiveReader& in);

  bool operator==(const AppObject&) const = default;

  RuleEvent event = RuleEvent::kStart;
  std::string appTitle;
  RuleAction action = RuleAction::kPunchIn;
  std::string targetProject;  // kept, but used only by PunchIn
  CommentMode commentMode = CommentMode::kNone;
  std::string commentText;  // kept, but used only by Select
};

// Owns its rules: removing one destroys it. References to rules stay valid
// until that rule is removed or the list emptied.
class AppList {
 public:
  static constexpr archive::ClassInfo kClass{"AppList", 0};

  std::size_t Count() const { return rules_.size(); }
  bool Empty() const { return rules_.empty(); }
  AppObject& At(std::size_t index) { return *rules_.at(index); }
  const AppObject& At(std::size_t index) const { return *rules_.at(index); }

  // Appends at the end: the list order is the order of adding.
  AppObject& Add(AppObject rule);
  void Remove(std::size_t index);
  void Clear() { rules_.clear(); }
  void Swap(AppList& other) noexcept { rules_.swap(other.rules_); }

  // Writes the list as one object: its tag, a 16-bit count, then every rule
  // as an object. The caller keeps the table within its index range, which
  // also keeps the count within 16 bits.
  void StoreObject(archive::ArchiveWriter& out) const;
  // Reads one AppList object and, only when it is whole, replaces this
  // list's rules with it; otherwise returns false and leaves the list as it
  // was. A null element (no object) is skipped.
  bool LoadObject(archive::ArchiveReader& in);

 private:
  std::vector<std::unique_ptr<AppObject>> rules_;
};

}  // namespace hr
