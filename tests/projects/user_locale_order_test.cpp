// The project list in the user's language: run with LC_ALL=fr_FR.UTF-8 in
// the environment (ctest sets it), as a French desktop starts the programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "projects/project_list_file.h"
#include "projects/project_names.h"
#include "support/archive_bytes.h"
#include "support/no_window_list_view.h"
#include "support/test_support.h"

namespace hr {
namespace {

using Texts = std::vector<std::string>;

TEST(UserLocaleOrderTest, AListLoadsInTheLocalesOrder) {
  const char* all = std::getenv("LC_ALL");
  ASSERT_STREQ(all ? all : "", "fr_FR.UTF-8") << "run through ctest, which sets the locale";

  // Stored as a list of the older program holds it, Windows-1252 among it.
  const Texts stored = {"Zeta",
                        "\xC3\xA9"
                        "cole",
                        "Ecole",
                        "\xC9t\xE9",
                        "ecole",
                        "\xC3\x80 faire",
                        "Bilan"};
  std::string bytes = std::string(kProjectListSignature) + test::NewClass("ListofProj") +
                      test::Word(static_cast<std::uint16_t>(stored.size()));
  for (std::size_t i = 0; i < stored.size(); ++i) {
    bytes +=
        (i == 0 ? test::NewClass("Project") : test::ClassRef(3)) + test::Text(stored[i]) + '\0';
  }
  bytes += test::NewClass("AppList") + test::Word(0);
  test::TempDir dir;
  test::WriteFile(dir.File("LIST.HRP"), bytes);
  SettingsFile settings(dir.File("HRLOG.INI"));
  settings.WriteText(kProjectListSection, kProjectListKey, dir.File("LIST.HRP"));

  test::NoWindowListView view;
  MemoryProjectBox box;
  ProjectListFile list(view, box, settings);
  ASSERT_TRUE(list.ReloadList());
  Texts shown;
  for (int i = 0; i < box.Count(); ++i) shown.push_back(box.Text(i));
  // École and Été beside Ecole, not after Zeta; À faire with the a's. The
  // bytes stay as stored.
  EXPECT_EQ(shown, (Texts{"\xC3\x80 faire", "Bilan", "Ecole", "ecole",
                          "\xC3\xA9"
                          "cole",
                          "\xC9t\xE9", "Zeta"}));
  EXPECT_EQ(CompareProjectNames("ECOLE", "ecole"), 0);
}

}  // namespace
}  // namespace hr
