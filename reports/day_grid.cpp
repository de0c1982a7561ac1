/*
 * Collects the days of a daily walk as cells of project index and exact seconds, then puts them in
 * grouped order. Write gives each new name the next free index; Finish adds the days a session
 * still open runs through, sorts the names and renumbers the cells to match. Finish is called
 * once, after the last Write and after SetLastRecord, and the sums are read after it.
 */
#include "reports/day_grid.h"

#include <algorithm>
#include <numeric>

#include "database/clock.h"
#include "reports/calendar.h"
#include "reports/report_common.h"
#include "reports/rounding.h"

namespace hr {

DayGrid::DayGrid(const ReportRequest& request) : request_(request), filter_(request.projects) {}

void DayGrid::Write(std::int64_t dayCursor, const DayProjectTable& table) {
  const std::int64_t day = LocalDayOf(dayCursor);
  // A repeated hour may hand a date twice: one day each.
  if (days_.empty() || days_.back().day != day) days_.push_back({day, {}});
  GridDay& into = days_.back();
  table.ForEachEntry([&](const DayProjectTable::Entry& entry) {
    if (!filter_.Keeps(entry.name)) return;
    // Names cut to the same text share one index and so one cell: at depth 1, A/B and A/C both add
    // to A.
    const std::string_view name = NameAtDepth(entry.name, request_.depth);
    auto at = index_.find(name);
    if (at == index_.end()) {
      at = index_.emplace(std::string(name), projects_.size()).first;
      projects_.emplace_back(name);
    }
    for (auto& cell : into.cells) {
      if (cell.first == at->second) {
        cell.second = AddSeconds(cell.second, entry.seconds);
        return;
      }
    }
    into.cells.emplace_back(static_cast<std::uint32_t>(at->second), entry.seconds);
  });
  // Nothing was kept for this date, so it gets no row. A date handed twice still has its earlier
  // cells here and stays.
  if (into.cells.empty()) days_.pop_back();
}

void DayGrid::Finish() {
  if (openAtEnd_) {
    // Whole days from the day after the punch in, today's up to now, as
    // the daily walk counts a day the session runs through.
    const std::int64_t now = Now();
    const std::int64_t last = LocalDayOf(std::min<std::int64_t>(now, request_.end));
    DayProjectTable table;
    // The punch in's own day came from the walk. With a punch in on Monday and now Wednesday
    // 10:00:00, Tuesday adds 86399 seconds and Wednesday 36000.
    for (std::int64_t day = LocalDayOf(openStart_) + 1; day <= last; ++day) {
      const DayBounds bounds = BoundsOfDay(LocalMidnight(day));
      if (bounds.dayStart < request_.start) continue;
      table.Clear();
      table.Add(openProject_,
                static_cast<std::int32_t>(std::min(now, bounds.dayEnd) - bounds.dayStart));
      Write(bounds.dayStart, table);
    }
  }
  std::vector<std::size_t> order(projects_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return GroupedBefore(projects_[a], projects_[b]);
  });
  // The inverse of order: if C, A, B sort to A, B, C, order is 1, 2, 0 and place is 2, 0, 1, so
  // cells of C go from 0 to 2.
  std::vector<std::size_t> place(order.size());
  std::vector<std::string> sorted;
  sorted.reserve(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    place[order[i]] = i;
    sorted.push_back(std::move(projects_[order[i]]));
  }
  projects_ = std::move(sorted);
  for (GridDay& day : days_) {
    for (auto& cell : day.cells) cell.first = static_cast<std::uint32_t>(place[cell.first]);
    std::sort(day.cells.begin(), day.cells.end());
  }
  index_.clear();
}

std::int32_t DayGrid::Shown(std::int32_t exact) const {
  return RoundSeconds(exact, request_.rounding);
}

void DayGrid::Sum::Add(std::int32_t exactSeconds, std::int32_t shownSeconds) {
  exact = AddSeconds(exact, exactSeconds);
  shown = AddSeconds(shown, shownSeconds);
}

std::vector<DayGrid::Sum> DayGrid::ProjectSums(std::int64_t from, std::int64_t to) const {
  std::vector<Sum> sums(projects_.size());
  for (const GridDay& day : days_) {
    if (day.day < from || day.day >= to) continue;
    // Each day's cell is rounded before it is added, so the shown sum can differ from the rounded
    // exact sum.
    for (const auto& [project, seconds] : day.cells) sums[project].Add(seconds, Shown(seconds));
  }
  return sums;
}

}  // namespace hr
