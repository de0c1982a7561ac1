// The rules over any texts and any window title. Stored and loaded back,
// a rule's project and comment are the texts as records store them (its
// title unchanged); the rule a window event selects is the one a plain walk
// finds (an exact title first, else the longest prefix, the earlier on a
// tie); and the punch it makes is stored and read back whole as the last
// record, so no rule can make a record that a reader hides.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "apppunch/shell_event.h"
#include "database/archive.h"
#include "database/stored_text.h"
#include "database/time_database.h"
#include "fuzz_input.h"

namespace {

const hr::AppObject* Expected(const hr::AppList& rules, hr::RuleEvent event,
                              const std::string& title) {
  const hr::AppObject* best = nullptr;
  for (std::size_t i = 0; i < rules.Count(); ++i) {
    const hr::AppObject& rule = rules.At(i);
    if (rule.event != event) continue;
    if (rule.appTitle == title) return &rule;
    if (title.starts_with(rule.appTitle) &&
        (!best || rule.appTitle.size() > best->appTitle.size())) {
      best = &rule;
    }
  }
  return best;
}

class Host : public hr::AppPunchHost {
 public:
  explicit Host(hr::TimeDatabase& db) : db_(db) {}
  bool Ready() const override { return true; }
  void ReleaseTopmost() override {}
  void PunchIn(const std::string& project, const std::string& comment) override {
    ++punches;
    this->project = project;
    this->comment = comment;
    db_.PunchIn(project, comment);
  }
  void OutCommand() override { db_.PunchOut(true); }
  void Activate() override {}

  int punches = 0;
  std::string project, comment;

 private:
  hr::TimeDatabase& db_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  hr::AppList written;
  const int count = in.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < count; ++i) {
    const auto event = static_cast<hr::RuleEvent>(in.ConsumeIntegralInRange(0, 1));
    const auto action = static_cast<hr::RuleAction>(in.ConsumeIntegralInRange(0, 3));
    const auto mode = static_cast<hr::CommentMode>(in.ConsumeIntegralInRange(0, 3));
    std::string title = in.ConsumeRandomLengthString(40);
    std::string project = in.ConsumeRandomLengthString(300);
    std::string comment = in.ConsumeRandomLengthString(300);
    written.Add({event, std::move(title), action, std::move(project), mode, std::move(comment)});
  }
  const auto shellCode = in.ConsumeIntegralInRange(0, 3);
  const std::string title = in.ConsumeRemainingBytesAsString();

  hr::archive::ArchiveWriter out;
  written.StoreObject(out);
  const std::string bytes = out.Take();
  hr::archive::ArchiveReader reader(bytes);
  hr::AppList rules;
  if (!rules.LoadObject(reader) || rules.Count() != written.Count()) std::abort();
  for (std::size_t i = 0; i < rules.Count(); ++i) {
    const hr::AppObject& a = rules.At(i);
    const hr::AppObject& w = written.At(i);
    if (a.appTitle != w.appTitle || a.targetProject != hr::StoredText(w.targetProject) ||
        a.commentText != hr::StoredText(w.commentText)) {
      std::abort();
    }
  }

  for (const hr::RuleEvent event : {hr::RuleEvent::kStart, hr::RuleEvent::kClose}) {
    if (hr::FindRule(rules, event, title) != Expected(rules, event, title)) std::abort();
  }

  const std::string path = hr::fuzz::RunFolder() + "/rules.hrd";
  hr::TimeDatabase db;
  db.Open(path, /*createNew=*/true, /*warn=*/false);
  Host host(db);
  hr::HandleShellEvent(rules, shellCode, title, host);
  if (host.punches == 0) return 0;
  hr::TimeDatabase check;
  check.SetFileName(path);
  if (!check.LoadRecords() || check.Records().size() != 1) std::abort();
  const hr::TimeDBObject& stored = check.Records().back();
  if (!stored.IsPunchIn() || stored.project != host.project || stored.comment != host.comment) {
    std::abort();
  }
  const hr::AppObject* rule = Expected(
      rules, shellCode == hr::kShellWindowCreated ? hr::RuleEvent::kStart : hr::RuleEvent::kClose,
      title);
  if (!rule || host.project != rule->targetProject) std::abort();
  if (rule->commentMode == hr::CommentMode::kApplicationTitle &&
      host.comment != hr::StoredText(title)) {
    std::abort();
  }
  return 0;
}
