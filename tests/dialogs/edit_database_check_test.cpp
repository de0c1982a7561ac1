/*
 * Checks how the fields of a deletion dialog become a DeletionRequest, and the texts the dialog
 * opens with. MakeDeletionRequest looks only at the fields its mode uses and turns whole days into
 * inclusive bounds in seconds. Range and up-to both end as a request for sessions, while the last
 * session needs neither dates nor a file for the deleted data.
 */
#include "dialogs/edit_database_check.h"

#include <gtest/gtest.h>

#include "database/time_text.h"
#include "support/test_support.h"

namespace hr {
namespace {

class EditDatabaseCheckTest : public ::testing::Test {
 protected:
  // Builds a time in 1993 through MakePunchTime, in the zone that tz_ sets.
  static std::int32_t At(int month, int day, int hour, int minute, int second = 0) {
    return MakePunchTime(93, month, day, hour, minute, second).value();
  }
  test::ScopedEnv tz_{"TZ", "UTC0"};
};

// Noon is written 12:00:05p on the 12-hour clock, and the 24-hour form differs only by the missing
// letter.
TEST_F(EditDatabaseCheckTest, TextsOfTheOpeningDialog) {
  const TimeDBObject last{"Gamma", At(3, 2, 12, 0, 5), kPunchOut, ""};
  const EditDatabaseTexts twelve = MakeEditDatabaseTexts(At(3, 1, 9, 0), last.time, last, false);
  EXPECT_EQ(twelve.dateRange.english, "03/01/93 to 03/02/93");
  EXPECT_EQ(twelve.firstDay, "03/01/93");
  EXPECT_EQ(twelve.lastRecord.english, "Gamma In -> Out at 03/02/93 12:00:05p");
  EXPECT_EQ(MakeEditDatabaseTexts(At(3, 1, 9, 0), last.time, last, true).lastRecord.english,
            "Gamma In -> Out at 03/02/93 12:00:05");
}

// An "x" marks a field that the mode must not read. A day runs from 00:00:00 to 23:59:59, so
// 3/1/93 to 03/02/93 covers both days whole. Years need two digits: 3/1/1993 is refused, as is 3/1
// without a year.
TEST_F(EditDatabaseCheckTest, FieldsOfEachModeBecomeARequest) {
  using Mode = EditDatabaseMode;
  // Not a midnight, so the up-to case shows that this time is passed on unrounded as the lower
  // bound.
  const std::int32_t earliest = At(2, 27, 8, 30);
  const struct Case {
    Mode mode;
    const char* start;
    const char* end;
    const char* upTo;
    EditDatabaseCheck check;
    std::int32_t from, to;
  } cases[] = {
      {Mode::kRange, "3/1/93", "03/02/93", "x", EditDatabaseCheck::kAccepted, At(3, 1, 0, 0),
       At(3, 2, 23, 59, 59)},
      // Not compared: a start after the end is a request that removes nothing.
      {Mode::kRange, "3/2/93", "3/1/93", "", EditDatabaseCheck::kAccepted, At(3, 2, 0, 0),
       At(3, 1, 23, 59, 59)},
      {Mode::kRange, "3/1/1993", "x", "", EditDatabaseCheck::kInvalidStartDate, 0, 0},
      {Mode::kRange, "3/1/93", "13/1/93", "", EditDatabaseCheck::kInvalidEndDate, 0, 0},
      // A day past 2038 does not fit a punch time.
      {Mode::kRange, "3/1/93", "1/1/40", "", EditDatabaseCheck::kInvalidEndDate, 0, 0},
      {Mode::kUpTo, "x", "x", "3/1/93", EditDatabaseCheck::kAccepted, earliest,
       At(3, 1, 23, 59, 59)},
      {Mode::kUpTo, "3/1/93", "3/1/93", "3/1", EditDatabaseCheck::kInvalidDate, 0, 0},
      {Mode::kLastSession, "x", "x", "x", EditDatabaseCheck::kAccepted, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.end + " " + c.upTo);
    for (bool store : {false, true}) {
      EditDatabaseInput input{c.mode, c.start, c.end, c.upTo, earliest, std::nullopt};
      if (store) input.deletedDataFile = "work.BAK";
      // Made anew on each pass, so that values from an earlier accepted case cannot satisfy the
      // checks.
      DeletionRequest request;
      ASSERT_EQ(MakeDeletionRequest(input, request), c.check);
      // For a refused input only the returned reason counts; its from and to of 0 are fillers.
      if (c.check != EditDatabaseCheck::kAccepted) continue;
      EXPECT_EQ(request.mode, c.mode == Mode::kLastSession ? DeletionRequest::Mode::kLastSession
                                                           : DeletionRequest::Mode::kSessions);
      EXPECT_EQ(request.from, c.from);
      EXPECT_EQ(request.to, c.to);
      // The file name is passed on when one was given, except for the last session, which drops
      // it.
      EXPECT_EQ(request.deletedDataFile.has_value(), store && c.mode != Mode::kLastSession);
    }
  }
}

}  // namespace
}  // namespace hr
