// Every report on the days a zone's offset from UTC changes, with several
// punches in one second: each time must read as the C library reads it, and
// the walks of the summaries must agree.
#include <gtest/gtest.h>

#include "database/time_text.h"
#include "reports/detailed_json.h"
#include "tests/reports/report_fixture.h"

namespace hr::test {
namespace {

struct ChangeDay {
  const char* zone;  // POSIX form, the rule in force in 2026
  int month, day;
};

// Europe/London and America/New_York, spring and autumn.
const ChangeDay kChangeDays[] = {
    {"GMT0BST,M3.5.0/1,M10.5.0", 3, 29},
    {"GMT0BST,M3.5.0/1,M10.5.0", 10, 25},
    {"EST5EDT,M3.2.0,M11.1.0", 3, 8},
    {"EST5EDT,M3.2.0,M11.1.0", 11, 1},
};

class ClockChangeTest : public ReportTest, public ::testing::WithParamInterface<ChangeDay> {
 protected:
  void SetUp() override {
    zone_.emplace("TZ", GetParam().zone);
    const int m = GetParam().month, d = GetParam().day;
    date_ = DateText(At(m, d, 26, 12, 0, 0));
    // A at 09:00, a switch to B at 13:15, then at 15:00 four punches in one
    // second (B out, C in and out, A in), and A out at 17:00.
    const std::int32_t nine = At(m, d, 26, 9, 0), switched = At(m, d, 26, 13, 15),
                       burst = At(m, d, 26, 15, 0), five = At(m, d, 26, 17, 0);
    records_ = {In("A", nine),      Out("A", switched), In("B", switched), Out("B", burst),
                In("C", burst),     Out("C", burst),    In("A", burst),    Out("A", five)};
    Store(records_);
    SetNow(five + 3600);
  }
  void TearDown() override {
    ReportTest::TearDown();
    zone_.reset();
  }

  std::optional<ScopedEnv> zone_;
  std::string date_;
  std::vector<TimeDBObject> records_;
};

TEST_P(ClockChangeTest, DetailedTimesAreTheLibrarysInEveryFormAndClock) {
  for (bool use24Hour : {false, true}) {
    for (ReportFormat format : {ReportFormat::kText, ReportFormat::kCsv}) {
      RunOptions options{format};
      options.use24Hour = use24Hour;
      const std::string report = Report(ReportKind::kDetailed, date_.c_str(), date_.c_str(), options);
      std::size_t at = 0;
      for (const TimeDBObject& record : records_) {
        // Text right-aligns the time after the date; CSV gives it a field.
        const bool csv = format == ReportFormat::kCsv;
        const std::string time = FormatTime(record.time, true, use24Hour, csv);
        const std::string stamp = csv ? date_ + "," + time + "," : " " + time;
        const std::size_t found = report.find(stamp, at);
        ASSERT_NE(found, std::string::npos) << stamp << " after byte " << at << " in\n" << report;
        at = found + stamp.size();
        if (!csv) {
          EXPECT_TRUE(report[at] == ' ' || report[at] == '\r') << report;
        }
        EXPECT_NE(report.rfind(date_, found), std::string::npos);
      }
    }
  }
  const std::string json = Report(ReportKind::kDetailed, date_.c_str(), date_.c_str(),
                                  RunOptions{ReportFormat::kJson});
  for (std::size_t i = 0; i < records_.size(); i += 2) {
    const std::string start = "\"start\": \"" + IsoTimeText(records_[i].time) + "\"";
    const std::string end = "\"end\": \"" + IsoTimeText(records_[i + 1].time) + "\"";
    EXPECT_NE(json.find(start), std::string::npos) << start << "\n" << json;
    EXPECT_NE(json.find(end), std::string::npos) << end << "\n" << json;
  }
}

TEST_P(ClockChangeTest, SummariesMatchThePlainWalksAndAddUp) {
  for (ReportKind kind : {ReportKind::kSummary, ReportKind::kDaily}) {
    for (ReportFormat format : {ReportFormat::kText, ReportFormat::kCsv, ReportFormat::kJson}) {
      if (!KindHasFormat(kind, format)) continue;
      RunOptions fast{format}, plain{format};
      plain.walk = ReportWalk::kPlain;
      const std::string report = Report(kind, date_.c_str(), date_.c_str(), fast);
      if (format == ReportFormat::kJson) {
        EXPECT_NE(report.find("\"seconds\": 22500"), std::string::npos) << report;  // A
        EXPECT_NE(report.find("\"seconds\": 6300"), std::string::npos) << report;   // B
        continue;
      }
      EXPECT_EQ(report, Report(kind, date_.c_str(), date_.c_str(), plain));
      if (format == ReportFormat::kText) {
        EXPECT_NE(report.find("6:15:00"), std::string::npos) << report;  // A
        EXPECT_NE(report.find("1:45:00"), std::string::npos) << report;  // B
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(LondonAndNewYork, ClockChangeTest, ::testing::ValuesIn(kChangeDays),
                         [](const ::testing::TestParamInfo<ChangeDay>& info) {
                           return std::string(info.param.zone).substr(0, 3) + "_" +
                                  std::to_string(info.param.month) + "_" +
                                  std::to_string(info.param.day);
                         });

}  // namespace
}  // namespace hr::test
