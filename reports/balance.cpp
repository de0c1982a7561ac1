/*
 * Sets worked time against targets, day by day and week by week, and prints the result as text,
 * CSV, JSON or HTML. BuildBalance does the arithmetic for the rest: it walks the days of the range
 * up to today, adds a line for each and folds it into the line of its week. WriteBalance prints
 * that sheet, leaving HTML to WriteHtmlBalance, while TodayFigures takes the last lines of such a
 * sheet for the short text about today and the week. The heading is a separate call that belongs
 * before the body.
 */
#include "reports/balance.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "database/clock.h"
#include "database/time_text.h"
#include "reports/calendar.h"
#include "reports/detailed_json.h"
#include "reports/html_report.h"
#include "reports/targets.h"

namespace hr {

namespace {

// A signed duration as the report's format writes it: H:MM:SS or decimal
// hours, with a sign; `width` fills it on the left.
std::string Signed(const ReportRequest& request, std::int64_t seconds, bool sign,
                   std::size_t width) {
  const std::int64_t magnitude = seconds < 0 ? -seconds : seconds;
  char text[64];
  // Zero takes no sign even when one is asked for, unlike in HoursMinutes.
  const char* lead = seconds < 0 ? "-" : (sign && seconds > 0 ? "+" : "");
  if (request.durationFormat == DurationFormat::kHoursMinutesSeconds) {
    std::snprintf(
        text, sizeof text, "%s%lld:%02lld:%02lld", lead, static_cast<long long>(magnitude / 3600),
        static_cast<long long>(magnitude / 60 % 60), static_cast<long long>(magnitude % 60));
  } else {
    // Hundredths of an hour, rounded half up as the other reports print.
    const std::int64_t hundredths = (magnitude * 100 + 1800) / 3600;
    // 5420 seconds (1:30:20) give 543800 / 3600 = 151 hundredths, printed as 1.51; -5420 gives
    // -1.51, because the rounding works on the magnitude.
    std::snprintf(text, sizeof text, "%s%lld.%02lld", lead,
                  static_cast<long long>(hundredths / 100),
                  static_cast<long long>(hundredths % 100));
  }
  std::string field(text);
  if (field.size() < width) field.insert(0, width - field.size(), ' ');
  return field;
}

// Adds up what grid.Shown makes of each cell, not the raw cell values.
std::int32_t WorkedOn(const DayGrid& grid, const GridDay& day) {
  std::int32_t worked = 0;
  for (const auto& cell : day.cells) worked = AddSeconds(worked, grid.Shown(cell.second));
  return worked;
}

}  // namespace

BalanceSheet BuildBalance(const ReportRequest& request, const DayGrid& grid) {
  BalanceSheet sheet;
  const std::int64_t today = LocalDayOf(Now());
  const std::int64_t from = LocalDayOf(request.start);
  const std::int64_t to = std::min(LocalDayOf(request.end), today);
  const std::vector<GridDay>& days = grid.Days();
  std::size_t at = 0;
  std::int64_t balance = 0, weekBalance = 0;
  // The days and the grid are walked side by side and `at` never goes back, so grid.Days() must be
  // in ascending order. A day missing from the grid still gets a line, with nothing worked and its
  // full target owed.
  for (std::int64_t day = from; day <= to; ++day) {
    while (at < days.size() && days[at].day < day) ++at;
    BalanceLine line{day, 0, DayTarget(request.targets, WeekdayOfDay(day)), 0};
    if (at < days.size() && days[at].day == day) line.worked = WorkedOn(grid, days[at]);
    balance += line.Difference();
    line.balance = balance;
    sheet.days.push_back(line);
    const std::int64_t weekFirst = WeekStartOf(day, request.weekStart);
    if (sheet.weeks.empty() || sheet.weeks.back().first != weekFirst) {
      sheet.weeks.push_back({weekFirst, 0, 0, 0});
    }
    BalanceLine& week = sheet.weeks.back();
    week.worked = AddSeconds(week.worked, line.worked);
    if (request.targets.week < 0) week.target = AddSeconds(week.target, line.target);
    // The week closes on its last day or on the last day walked. Until then its balance stays 0,
    // and so does its target when a weekly target is set.
    if (day == to || WeekStartOf(day + 1, request.weekStart) != weekFirst) {
      if (request.targets.week >= 0) {
        // Only days inside the range and up to today count: 40 hours (144000 s), with the range
        // starting on Wednesday and today a Friday, give 144000 * 3 / 7 = 61714 s.
        const std::int64_t counted = day - std::max(weekFirst, from) + 1;
        week.target = static_cast<std::int32_t>(request.targets.week * counted / 7);
      }
      // Under a weekly target this balance runs apart from the days' balance, which is measured
      // against DayTarget.
      weekBalance += week.Difference();
      week.balance = weekBalance;
    }
  }
  // With 18000 s worked of 28800, the target is reached 10800 s from now. A range that ended
  // before today gets no such time, since its last line is another day.
  if (grid.OpenAtEnd() && !sheet.days.empty() && sheet.days.back().first == today) {
    const BalanceLine& line = sheet.days.back();
    if (line.worked < line.target) sheet.doneAt = std::int64_t{Now()} + line.target - line.worked;
  }
  return sheet;
}

// A shortfall never reads as zero: -20 seconds give -0:01. Zero itself takes a plus when a sign is
// asked for, +0:00.
std::string HoursMinutes(std::int64_t seconds, bool withSign) {
  // Whole minutes towards the past, as the worked time beside it is cut:
  // 1:30:20 of 8:00 reads 1:30 and -6:30.
  const std::int64_t floored = seconds >= 0 ? seconds / 60 : -((-seconds + 59) / 60);
  const std::int64_t minutes = floored < 0 ? -floored : floored;
  char text[48];
  std::snprintf(text, sizeof text, "%s%lld:%02lld", seconds < 0 ? "-" : (withSign ? "+" : ""),
                static_cast<long long>(minutes / 60), static_cast<long long>(minutes % 60));
  return text;
}

// The last line is taken for today, which holds only if the range reaches today; a range that
// ended earlier would give its last day instead. A range that begins after today has no lines and
// gives nothing. Every day line has a week line, so weeks.back() needs no check of its own.
std::optional<TodayBalance> TodayFigures(const ReportRequest& request, const DayGrid& grid) {
  if (!HasTargets(request.targets)) return std::nullopt;
  const BalanceSheet sheet = BuildBalance(request, grid);
  if (sheet.days.empty()) return std::nullopt;
  const BalanceLine& today = sheet.days.back();
  return TodayBalance{today.worked, today.target, sheet.weeks.back().Difference()};
}

platform::MessageText TodayBalanceLine(const TodayBalance& today) {
  const std::string worked = HoursMinutes(today.worked, false);
  const std::string week = HoursMinutes(today.week, true);
  if (today.target > 0) {
    return platform::Filled("Today %1 of %2 \u00b7 week %3",
                            {worked, HoursMinutes(today.target, false), week});
  }
  return platform::Filled("Today %1 \u00b7 week %2", {worked, week});
}

platform::MessageText BalanceToolTip(const ReportRequest& request, const DayGrid& grid) {
  const std::optional<TodayBalance> today = TodayFigures(request, grid);
  return today ? TodayBalanceLine(*today) : platform::MessageText();
}

// HTML and JSON get no heading here. The text columns are 16 characters for the date and 12 for
// each of the four figures, 64 in all; WriteBalance has to keep to the same widths.
void WriteBalanceHeading(const ReportRequest& request, ReportOut& out) {
  if (request.format == ReportFormat::kText) {
    WriteLine(out, "Balance Report");
    WriteLine(out, RangeHeading(request));
    WriteLine(out, "");
    WriteLine(out, "Date                  Worked      Target  Difference     Balance");
    WriteLine(out, std::string(64, '-'));
  } else if (request.format == ReportFormat::kCsv) {
    WriteLine(out, "Balance Report");
    WriteLine(out, QuotedRangeHeading(request));
    WriteLine(out, "");
    WriteLine(out, "Date,Worked,Target,Difference,Balance");
  }
}

void WriteBalance(const ReportRequest& request, const DayGrid& grid, ReportOut& out) {
  const BalanceSheet sheet = BuildBalance(request, grid);
  if (request.format == ReportFormat::kHtml) {
    WriteHtmlBalance(request, sheet, out);
    return;
  }
  // Each CSV figure brings its own leading comma, so the result can follow a label directly, and
  // width 0 leaves it unpadded. Only the difference and the balance show a plus.
  const auto figures = [&](const BalanceLine& line, bool csv) {
    const std::size_t width = csv ? 0 : 12;
    std::string text;
    for (std::int64_t value : {std::int64_t{line.worked}, std::int64_t{line.target}}) {
      text += (csv ? "," : "") + Signed(request, value, false, width);
    }
    text += (csv ? "," : "") + Signed(request, line.Difference(), true, width);
    text += (csv ? "," : "") + Signed(request, line.balance, true, width);
    return text;
  };
  if (request.format == ReportFormat::kJson) {
    const auto json = [](const BalanceLine& line, nlohmann::json entry) {
      entry["worked"] = line.worked;
      entry["target"] = line.target;
      entry["difference"] = line.Difference();
      entry["balance"] = line.balance;
      return entry;
    };
    nlohmann::json days = nlohmann::json::array(), weeks = nlohmann::json::array();
    for (const BalanceLine& day : sheet.days) {
      days.push_back(json(day, {{"date", IsoDateText(day.first)}}));
    }
    for (const BalanceLine& week : sheet.weeks) {
      // The day after the first is a Monday or a Tuesday, so a week beginning on a Sunday is named
      // after the ISO week that holds its other six days: the one from Sunday 2026-11-01 is W45,
      // though that Sunday itself lies in W44. Start and end span the whole week even where the
      // range cuts it.
      weeks.push_back(json(week, {{"week", IsoWeekText(week.first + 1)},
                                  {"start", IsoDateText(week.first)},
                                  {"end", IsoDateText(week.first + 6)}}));
    }
    nlohmann::json document = {{"start", IsoTimeText(request.start)},
                               {"end", IsoTimeText(request.end)},
                               {"days", days},
                               {"weeks", weeks},
                               {"balance", sheet.days.empty() ? 0 : sheet.days.back().balance}};
    if (sheet.doneAt) {
      document["done_at"] = IsoTimeText(static_cast<std::int32_t>(*sheet.doneAt));
    }
    out.Append(document.dump(2));
    out.Append("\n");
    return;
  }
  const bool csv = request.format == ReportFormat::kCsv;
  std::size_t week = 0;
  for (const BalanceLine& day : sheet.days) {
    std::string date =
        std::string(WeekdayName(WeekdayOfDay(day.first))) + " " + ShortDateText(day.first);
    if (csv) {
      date = IsoDateText(day.first);
    } else {
      // The date has 12 characters, as in "Mon 11/02/26", so the unsigned subtraction cannot wrap.
      AppendColumn(date, "", 16 - date.size());
    }
    WriteLine(out, date + figures(day, csv));
    // The loop must take the day by reference, since its address tells whether it is the last one,
    // and that test has to come first to keep (&day)[1] inside the vector. The week start must be
    // the one BuildBalance used, or `week` would fall out of step with sheet.weeks.
    const bool weekEnds =
        &day == &sheet.days.back() ||
        WeekStartOf((&day)[1].first, request.weekStart) != sheet.weeks[week].first;
    if (!weekEnds) continue;
    const BalanceLine& line = sheet.weeks[week++];
    std::string label = "Week " + IsoWeekText(line.first + 1);
    if (!csv) {
      WriteLine(out, std::string(16, ' ') + std::string(48, '-'));
      AppendColumn(label, "", 16 - label.size());
    }
    WriteLine(out, label + figures(line, csv));
    if (!csv) WriteLine(out, "");
  }
  if (sheet.doneAt) {
    const std::int32_t at = static_cast<std::int32_t>(*sheet.doneAt);
    const std::string time = FormatTime(at, false, request.use24Hour);
    WriteLine(out, csv ? "Done at," + time : "Done at " + time);
  }
}

}  // namespace hr
