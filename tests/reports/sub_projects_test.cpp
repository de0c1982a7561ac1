/*
 * Checks names with slashes as projects and sub-projects: first the functions that cut, match and
 * order such names, then whole reports that roll them up by depth or keep only some of them. The
 * reports run on one stored history and are compared with golden files, except for the subtotal
 * rule, which is looked for in the text.
 */
#include "reports/sub_projects.h"

#include <gtest/gtest.h>

#include "tests/reports/later_fixture.h"

namespace hr::test {
namespace {

// Depth 0 means no cut, and a depth beyond the name's levels leaves it whole. A leading slash
// makes an empty first level, so "/lead" at depth 1 is "".
TEST(SubProjectsTest, NamesLevelsAndPatterns) {
  const struct {
    const char* name;
    int depth;
    const char* cut;
  } levels[] = {{"Acme/Website", 1, "Acme"},
                {"Acme/Website", 0, "Acme/Website"},
                {"Acme/Web/Shop", 2, "Acme/Web"},
                {"Acme/Web/Shop", 5, "Acme/Web/Shop"},
                {"Solo", 1, "Solo"},
                {"/lead", 1, ""}};
  for (const auto& l : levels) EXPECT_EQ(NameAtDepth(l.name, l.depth), l.cut) << l.name;

  // A pattern also takes what lies below the name it matches, but only from a slash on: "Acme"
  // takes "Acme/Website" and not "AcmeCorp", and "Acme/Web" does not take "Acme/Website". Case
  // counts.
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } patterns[] = {
      {"Acme/Website", "Acme", true},
      {"Acme", "Acme", true},
      {"AcmeCorp", "Acme", false},
      {"Acme/Website", "Acme/*", true},
      {"Acme", "Acme/*", false},
      {"Acme/Web/Shop", "Acme/*", true},
      {"Acme/Website", "*/Website", true},
      {"acme/Website", "Acme", false},
      {"Internal/Meetings", "Acme/*", false},
      {"Acme/Website", "Acme/Websit?", true},
      {"Acme/Website", "Acme/Web", false},
  };
  for (const auto& p : patterns) {
    EXPECT_EQ(MatchesProjectPattern(p.name, p.pattern), p.matches) << p.name << " " << p.pattern;
  }
  // A filter without patterns keeps every name; with several, matching one of them is enough.
  EXPECT_TRUE(ProjectFilter({}).Keeps("anything"));
  const ProjectFilter two({"Solo", "Internal/*"});
  EXPECT_TRUE(two.Keeps("Solo"));
  EXPECT_TRUE(two.Keeps("Internal/Meetings"));
  EXPECT_FALSE(two.Keeps("Acme"));

  // A parent's names stay together below it, the parent itself first.
  std::vector<std::string> names = {"Solo", "Acme/Website", "AcmeCorp",
                                    "Acme", "Acme/Support", "Internal/Meetings"};
  std::sort(names.begin(), names.end(), GroupedBefore);
  EXPECT_EQ(names, (std::vector<std::string>{"Acme", "Acme/Support", "Acme/Website", "AcmeCorp",
                                             "Internal/Meetings", "Solo"}));
}

using SubProjectReportTest = LaterReportTest;

// Each row sets either a depth or a filter, not both, so a difference points to one of them.
TEST_F(SubProjectReportTest, GoldenRollUpsAndFilters) {
  StoreHistory();
  const struct {
    ReportKind kind;
    ReportFormat format;
    int depth;
    std::vector<std::string> projects;
    const char* golden;
  } cases[] = {
      {ReportKind::kWeek, ReportFormat::kText, 1, {}, "week_by_parent.txt"},
      {ReportKind::kSummary, ReportFormat::kText, 1, {}, "summary_by_parent.txt"},
      {ReportKind::kDaily, ReportFormat::kText, 1, {}, "daily_by_parent.txt"},
      {ReportKind::kSummary, ReportFormat::kText, 0, {"Acme"}, "summary_acme.txt"},
      {ReportKind::kSummary, ReportFormat::kJson, 0, {"Acme/*", "Solo"}, "summary_filtered.json"},
      {ReportKind::kDaily, ReportFormat::kCsv, 0, {"Internal"}, "daily_internal.csv"},
      {ReportKind::kWeek, ReportFormat::kCsv, 0, {"*/Website"}, "week_website.csv"},
      {ReportKind::kDetailed, ReportFormat::kText, 0, {"Acme/*"}, "detailed_acme.txt"},
      {ReportKind::kDetailed, ReportFormat::kJson, 0, {"Solo"}, "detailed_solo.json"},
  };
  for (const auto& c : cases) {
    ReportRequest request = Kind(c.kind, c.format);
    request.depth = c.depth;
    request.projects = c.projects;
    ExpectGolden(c.golden, Later(request));
  }
}

TEST_F(SubProjectReportTest, SubtotalsOnlyForSeveralChildren) {
  StoreHistory();
  ReportRequest request = Kind(ReportKind::kSummary);
  request.projects = {"Acme/Website", "Internal"};
  const std::string report = Later(request);
  EXPECT_EQ(report.find("Subtotal"), std::string::npos) << report;
  // Only the filter changes on the same request, so the subtotal comes from the further children
  // of Acme that it lets in.
  request.projects = {"Acme"};
  EXPECT_NE(Later(request).find("Subtotal Acme"), std::string::npos);
}

}  // namespace
}  // namespace hr::test
