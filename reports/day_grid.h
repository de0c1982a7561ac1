// The days of a range with each project's exact seconds, as the daily
// summary counts them (sessions split at midnight, the open one up to
// now), kept for the reports that lay them out again: the week timesheet,
// the balance, and the summaries with rounding, sub-projects or HTML.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "reports/daily_summary.h"
#include "reports/report_request.h"
#include "reports/sub_projects.h"

namespace hr {

struct GridDay {
  std::int64_t day = 0;  // DayNumber of the local date
  // A project's index in DayGrid::Projects and its exact seconds; in
  // grouped order once the grid is finished.
  std::vector<std::pair<std::uint32_t, std::int32_t>> cells;
};

class DayGrid final : public DaySink {
 public:
  explicit DayGrid(const ReportRequest& request);

  // A day of the walk: names the filter keeps, cut to the request's depth.
  void Write(std::int64_t dayCursor, const DayProjectTable& table) override;
  // After the walk: the projects in grouped order.
  void Finish();

  const std::vector<std::string>& Projects() const { return projects_; }
  const std::vector<GridDay>& Days() const { return days_; }
  // The last record walked, in stored order: a punch in is a session still
  // open, which counts up to now also on the days after its own, where the
  // daily walk, ending at the last record's day, does not reach.
  void SetLastRecord(bool punchIn, std::string_view project, std::int32_t time) {
    openAtEnd_ = punchIn;
    if (punchIn) {
      openProject_.assign(project);
      openStart_ = time;
    }
  }
  bool OpenAtEnd() const { return openAtEnd_; }
  // The amount printed for a cell: rounded as the request asks.
  std::int32_t Shown(std::int32_t exact) const;

  // Each project's exact and shown seconds over the days [from, to).
  struct Sum {
    std::int32_t exact = 0;
    std::int32_t shown = 0;
    void Add(std::int32_t exactSeconds, std::int32_t shownSeconds);
  };
  std::vector<Sum> ProjectSums(std::int64_t from, std::int64_t to) const;

 private:
  const ReportRequest& request_;
  ProjectFilter filter_;
  std::vector<std::string> projects_;
  // Looked up by view: a day's entries need no copy of their names.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
  std::vector<GridDay> days_;
  bool openAtEnd_ = false;
  std::string openProject_;
  std::int32_t openStart_ = 0;
};

}  // namespace hr
