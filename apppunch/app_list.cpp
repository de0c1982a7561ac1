/*
 * Writes the punch rules to the project archive and reads them back. The list writes its own tag
 * and a count, then a tag in front of each rule body; reading walks the same sequence, so Store
 * and Load have to take the fields in one order. Loading fills a separate list and swaps it in at
 * the end, so a failure part way leaves the rules in use untouched.
 */
#include "apppunch/app_list.h"

#include <span>

#include "database/stored_text.h"

namespace hr {

namespace {

std::uint8_t LowByte(std::uint16_t v) { return static_cast<std::uint8_t>(v & 0xFF); }

bool Is(const archive::ClassInfo* cls, const archive::ClassInfo& expected) {
  return cls && cls->name == expected.name && cls->schema == expected.schema;
}

template <typename Enum>
bool ReadWidened(archive::ArchiveReader& in, Enum& field) {
  std::uint8_t b;
  if (!in.Byte(b)) return false;
  field = static_cast<Enum>(static_cast<std::uint16_t>(b));
  return true;
}

}  // namespace

void AppObject::Store(archive::ArchiveWriter& out) const {
  out.Byte(LowByte(static_cast<std::uint16_t>(event)));
  out.Text(appTitle);
  out.Byte(LowByte(static_cast<std::uint16_t>(action)));
  out.Text(targetProject);
  out.Byte(LowByte(static_cast<std::uint16_t>(commentMode)));
  out.Text(commentText);
}

bool AppObject::Load(archive::ArchiveReader& in) {
  // The chain stops at the first failed read, so the fields after it keep the values they had.
  const bool whole = ReadWidened(in, event) && in.Text(appTitle) && ReadWidened(in, action) &&
                     in.Text(targetProject) && ReadWidened(in, commentMode) &&
                     in.Text(commentText);
  // The project and the comment go into records; the title is only
  // compared with titles.
  targetProject = StoredText(targetProject);
  commentText = StoredText(commentText);
  return whole;
}

AppObject& AppList::Add(AppObject rule) {
  // One allocation per rule lets the vector grow without moving the rules; the returned reference
  // relies on that.
  rules_.push_back(std::make_unique<AppObject>(std::move(rule)));
  return *rules_.back();
}

void AppList::Remove(std::size_t index) {
  if (index < rules_.size()) rules_.erase(rules_.begin() + static_cast<std::ptrdiff_t>(index));
}

void AppList::StoreObject(archive::ArchiveWriter& out) const {
  out.ObjectTag(kClass);
  out.Word(static_cast<std::uint16_t>(rules_.size()));
  for (const auto& rule : rules_) {
    out.ObjectTag(AppObject::kClass);
    rule->Store(out);
  }
}

bool AppList::LoadObject(archive::ArchiveReader& in) {
  if (!Is(in.ObjectTag(std::span(&kClass, 1)), kClass)) return false;
  std::uint16_t count;
  if (!in.Word(count)) return false;
  AppList read;
  for (std::uint16_t i = 0; i < count; ++i) {
    // A reference to an earlier class of the table (a project, say) comes
    // back as that class and is refused like an unknown one.
    const archive::ClassInfo* cls = in.ObjectTag(std::span(&AppObject::kClass, 1));
    if (!cls) {
      // A null element still uses up one of the count: a count of 3 with one null gives two rules.
      if (in.LastTagWasNull()) continue;
      return false;
    }
    if (!Is(cls, AppObject::kClass)) return false;
    AppObject rule;
    if (!rule.Load(in)) return false;
    read.Add(std::move(rule));
  }
  // The former rules move into `read` and are destroyed on return, so pointers to them end here.
  Swap(read);
  return true;
}

}  // namespace hr
