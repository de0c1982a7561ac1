#include "statebus/punch_state.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "database/record_reader.h"
#include "database/time_database.h"
#include "database/time_text.h"
#include "reports/calendar.h"
#include "reports/today_balance.h"

namespace hr {

namespace {

// The part of [from, to) that lies in [since, now).
std::int64_t Within(std::int64_t from, std::int64_t to, std::int64_t since, std::int64_t now) {
  return std::max<std::int64_t>(0, std::min(to, now) - std::max(from, since));
}

}  // namespace

bool ReadPunchState(const std::string& fileName, std::int32_t now, PunchState& state) {
  state = {};
  const std::int64_t day = LocalDayOf(now);
  const std::int64_t today = LocalMidnight(day);
  const std::int64_t week =
      LocalMidnight(WeekStartOf(day, LocaleWeekStart()));
  TimeDatabase db;
  db.SetFileName(fileName);
  bool open = false;
  std::int32_t start = 0;
  std::string project;
  const auto close = [&](std::int64_t end) {
    state.todaySeconds += Within(start, end, today, now);
    state.weekSeconds += Within(start, end, week, now);
  };
  const bool read = db.ReadOpenFile([&](int fd, off_t size, bool withComments) {
    // From a batch that holds the last record before the week began.
    RecordReader reader(fd, withComments, ReadStartFor(fd, size, withComments,
                                                       static_cast<std::int32_t>(week)));
    reader.ForEachView([&](const RecordView& record) {
      if (record.IsPunchIn()) {
        open = true;
        start = record.time;
        project.assign(record.project);
      } else if (open) {
        close(record.time);
        open = false;
      }
    });
  });
  if (!read) return false;
  if (open) {
    close(now);
    state.punchedIn = true;
    state.project = project;
    state.sessionStart = start;
  }
  return true;
}

void ReadTargetState(const SettingsFile& settings, const std::string& fileName,
                     PunchState& state) {
  TimeDatabase db;
  db.SetFileName(fileName);
  const std::optional<TodayBalance> today = ReadTodayBalance(settings, db);
  state.targetSeconds = today ? today->target : -1;
  state.balanceSeconds = today ? today->week : 0;
}

std::string TargetFigure(const PunchState& state) {
  return state.targetSeconds < 0 ? "" : HoursMinutes(state.targetSeconds, false);
}

std::string BalanceFigure(const PunchState& state) {
  return state.targetSeconds < 0 ? "" : HoursMinutes(state.balanceSeconds, true);
}

platform::MessageText StateSummary(const PunchState& state, bool use24Hour) {
  const std::int64_t minutes = state.todaySeconds / 60;
  char worked[32];
  std::snprintf(worked, sizeof worked, "%lld:%02lld", static_cast<long long>(minutes / 60),
                static_cast<long long>(minutes % 60));
  platform::MessageText today = platform::Filled("today %1", {worked});
  if (!state.punchedIn) return today;
  return platform::Composed(
      "since %1 \u00b7 %2",
      {platform::Data(FormatTime(state.sessionStart, false, use24Hour, false)), std::move(today)});
}

}  // namespace hr
