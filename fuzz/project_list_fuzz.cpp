// The project-list loader over any bytes: the stored form with its rules,
// and the plain-text import, into a project box kept in memory.
#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "projects/project_list_file.h"

namespace {

class QuietView : public hr::ProjectListView {
 public:
  bool PromptForCommentChecked() const override { return false; }
  void ShowMessage(const std::string&, const std::string&, hr::platform::MessageIcon) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = hr::fuzz::InputFile(data, size, "input.hrp");
  QuietView view;
  hr::MemoryProjectBox box;
  const hr::SettingsFile settings(hr::fuzz::RunFolder() + "/HRLOG.INI");
  hr::ProjectListFile list(view, box, settings);
  // Made the current list, so the import of a plain-text list saves back
  // to the input; the second load reads what that save wrote.
  list.OpenList(path);
  list.ReloadList();
  return 0;
}
