// The reports beside the three first ones over a small history: two weeks
// with a clock change, sessions over midnight, an open session and
// sub-projects; their bytes compared with files in golden/.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/reports/report_fixture.h"

namespace hr::test {

// The golden file's bytes; with HR_UPDATE_GOLDEN=1 in the environment the
// file is written from `actual` instead, for a reviewed change of layout.
inline void ExpectGolden(const std::string& name, const std::string& actual) {
  const std::string path = std::string(HR_GOLDEN_DIR) + "/" + name;
  if (const char* update = std::getenv("HR_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << "no golden file " << path;
  std::ostringstream expected;
  expected << file.rdbuf();
  EXPECT_EQ(actual, expected.str()) << name;
}

class LaterReportTest : public ReportTest {
 protected:
  // Monday 10/26/26 to Sunday 11/08/26; summer time ends on 11/01/26.
  void StoreHistory() {
    Store({
        In("Acme/Website", At(10, 26, 26, 9, 0)),
        Out("Acme/Website", At(10, 26, 26, 12, 7)),
        In("Acme/Support", At(10, 26, 26, 13, 0)),
        Out("Acme/Support", At(10, 26, 26, 14, 52, 30)),
        In("Internal/Meetings", At(10, 27, 26, 10, 0)),
        Out("Internal/Meetings", At(10, 27, 26, 10, 50)),
        In("Acme/Website", At(10, 27, 26, 11, 0)),
        Out("Acme/Website", At(10, 27, 26, 17, 8)),
        In("Solo", At(10, 28, 26, 22, 0)),
        Out("Solo", At(10, 29, 26, 1, 30)),
        In("Acme/Support", At(10, 29, 26, 9, 0)),
        Out("Acme/Support", At(10, 29, 26, 9, 7, 29)),
        In("Acme", At(10, 30, 26, 8, 0)),
        Out("Acme", At(10, 30, 26, 8, 22, 30)),
        In("Acme/Website", At(10, 31, 26, 23, 30)),
        Out("Acme/Website", At(11, 1, 26, 0, 45)),
        In("Internal/Meetings", At(11, 1, 26, 0, 50)),
        Out("Internal/Meetings", At(11, 1, 26, 3, 10)),
        In("Acme/Website", At(11, 3, 26, 9, 0)),
    });
    SetNow(At(11, 3, 26, 11, 30));
  }

  // The report over 10/26/26 to 11/08/26 by both walks, which must agree;
  // the database walk's bytes.
  std::string Later(ReportRequest request) {
    if (request.start == 0) {
      request.start = At(10, 26, 26, 0, 0, 0);
      request.end = At(11, 8, 26, 23, 59, 59);
    }
    TimeDatabase db;
    db.SetFileName(DatabasePath());
    std::ostringstream fast;
    EXPECT_EQ(WriteReportFromDatabase(request, db, fast), ReportResult::kWritten);
    EXPECT_TRUE(db.LoadRecords());
    std::ostringstream plain;
    WriteReportHeading(request, plain);
    std::vector<TimeDBObject> records = db.Records();
    for (TimeDBObject& record : records) ReadStoredTexts(record);
    WriteReferenceBody(request, records, plain);
    db.FreeRecords();
    // The detailed report is one pass and has no other walk.
    if (request.kind != ReportKind::kDetailed) {
      EXPECT_EQ(plain.str(), fast.str());
    }
    std::ostringstream loaded;
    EXPECT_TRUE(WriteReport(request, records, loaded));
    EXPECT_EQ(loaded.str(), fast.str());
    return fast.str();
  }

  static ReportRequest Kind(ReportKind kind, ReportFormat format = ReportFormat::kText) {
    ReportRequest request;
    request.kind = kind;
    request.format = format;
    return request;
  }
};

}  // namespace hr::test
