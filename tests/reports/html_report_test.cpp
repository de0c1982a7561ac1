/*
 * Checks reports rendered as HTML, first the escaping helpers on their own, then whole pages for
 * five report kinds. A test stores its records and sets the clock, then calls Later, which
 * compares several ways of producing the report and returns the page. HtmlStructureFault judges
 * the page's nesting and elements, and ExpectGolden its exact bytes.
 */
#include "reports/html_report.h"

#include <gtest/gtest.h>

#include "reports/html_page.h"
#include "tests/reports/html_structure.h"
#include "tests/reports/later_fixture.h"

namespace hr::test {
namespace {

class HtmlReportTest : public LaterReportTest {
 protected:
  static ReportRequest Html(ReportKind kind) {
    ReportRequest request = Kind(kind, ReportFormat::kHtml);
    // Targets are in seconds: indices 1 to 5 get 28800 each, 40 hours over the week.
    for (int day = 1; day <= 5; ++day) request.targets.day[day] = 8 * 3600;
    request.targets.day[0] = request.targets.day[6] = 0;
    return request;
  }
};

TEST(HtmlPageTest, EscapesEveryMarkupCharacter) {
  EXPECT_EQ(HtmlEscape("</table><script>\"a\" & 'b'"),
            "&lt;/table&gt;&lt;script&gt;&quot;a&quot; &amp; &#39;b&#39;");
  // The explicit length 4 carries the NUL into the string, which would otherwise end after "a".
  EXPECT_EQ(HtmlEscape(std::string("a\0b\x1b", 4)), "a\uFFFDb\uFFFD");
  EXPECT_EQ(HtmlName("\u05e2\u05d1\u05e8\u05d9\u05ea"),
            "<bdi>\u05e2\u05d1\u05e8\u05d9\u05ea</bdi>");
}

TEST_F(HtmlReportTest, GoldenPagesOfEveryKind) {
  StoreHistory();
  const struct {
    ReportKind kind;
    int minutes;
    const char* golden;
  } cases[] = {
      {ReportKind::kSummary, 0, "summary.html"},   {ReportKind::kDaily, 0, "daily.html"},
      {ReportKind::kDetailed, 0, "detailed.html"}, {ReportKind::kWeek, 15, "week_round15.html"},
      {ReportKind::kBalance, 0, "balance.html"},
  };
  for (const auto& c : cases) {
    ReportRequest request = Html(c.kind);
    request.rounding.minutes = c.minutes;
    const std::string page = Later(request);
    // Checked apart from the golden file, since ExpectGolden compares nothing while
    // HR_UPDATE_GOLDEN=1 rewrites it.
    EXPECT_EQ(HtmlStructureFault(page), "") << c.golden;
    ExpectGolden(c.golden, page);
  }
}

TEST_F(HtmlReportTest, HostileNamesStayText) {
  const std::string hostile[] = {
      "</table><script>alert(1)</script>", "\"quoted\" & 'single' <b>bold</b>",
      std::string(300, 'L') + "/" + std::string(200, 'o'),
      "\u0645\u0634\u0631\u0648\u0639/\u05e2\u05d1\u05e8\u05d9\u05ea \u202e reversed",
      "--><!-- <svg onload=alert(2)>"};
  std::vector<TimeDBObject> records;
  std::int32_t t = At(10, 26, 26, 8, 0);
  for (const std::string& name : hostile) {
    records.push_back(In(name, t, "</td>" + name));
    // The argument itself advances t, so sessions run 8:00 to 8:30, 8:31 to 9:01 and so on, never
    // overlapping.
    records.push_back(Out(name, t += 1800));
    t += 60;
  }
  Store(records);
  SetNow(At(11, 3, 26, 11, 30));
  for (ReportKind kind : {ReportKind::kSummary, ReportKind::kDaily, ReportKind::kDetailed,
                          ReportKind::kWeek, ReportKind::kBalance}) {
    const std::string page = Later(Html(kind));
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_EQ(HtmlStructureFault(page), "");
    // These searches also cover the style text, which HtmlStructureFault skips.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_EQ(page.find("<svg onload"), std::string::npos);
    EXPECT_EQ(page.find("<!--"), std::string::npos);
  }
  // Only the comments contain "</td>", so finding it escaped proves they were written, not
  // dropped.
  EXPECT_NE(Later(Html(ReportKind::kDetailed)).find("&lt;/td&gt;"), std::string::npos);
  // For the browser's check of the page.
  ExpectGolden("hostile_week.html", Later(Html(ReportKind::kWeek)));
}

}  // namespace
}  // namespace hr::test
