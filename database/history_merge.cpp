#include "database/history_merge.h"

#include <queue>
#include <utility>

namespace hr {

std::size_t UnitLength(const std::vector<TimeDBObject>& records, std::size_t at) {
  return records[at].IsPunchIn() && at + 1 < records.size() && !records[at + 1].IsPunchIn() ? 2
                                                                                            : 1;
}

std::vector<TimeDBObject> MergeHistories(std::vector<std::vector<TimeDBObject>>& histories) {
  std::size_t total = 0;
  for (const auto& history : histories) total += history.size();
  std::vector<TimeDBObject> merged;
  merged.reserve(total);
  if (histories.size() == 1) {
    merged = std::move(histories.front());
    histories.front().clear();
    return merged;
  }
  // The next unit of each history, smallest start first, then lowest history.
  using Head = std::pair<std::int32_t, std::size_t>;
  std::priority_queue<Head, std::vector<Head>, std::greater<Head>> heads;
  std::vector<std::size_t> next(histories.size(), 0);
  for (std::size_t h = 0; h < histories.size(); ++h) {
    if (!histories[h].empty()) heads.push({histories[h][0].time, h});
  }
  while (!heads.empty()) {
    const std::size_t h = heads.top().second;
    heads.pop();
    std::vector<TimeDBObject>& records = histories[h];
    const std::size_t length = UnitLength(records, next[h]);
    for (std::size_t i = 0; i < length; ++i) merged.push_back(std::move(records[next[h]++]));
    if (next[h] < records.size()) heads.push({records[next[h]].time, h});
  }
  for (auto& history : histories) history.clear();
  return merged;
}

}  // namespace hr
