#include "database/history_merge.h"

#include <cstdint>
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
  if (histories.size() == 1) {
    merged = std::move(histories.front());
    histories.front().clear();
    return merged;
  }
  merged.reserve(total);
  // Few files take part (one per machine): the smallest head is found by
  // looking at each, and a history goes on as long as its next unit starts
  // no later than every other head (later on equal times: the earlier
  // history first).
  std::vector<std::size_t> next(histories.size(), 0);
  for (;;) {
    std::size_t h = histories.size();
    for (std::size_t k = 0; k < histories.size(); ++k) {
      if (next[k] < histories[k].size() &&
          (h == histories.size() || histories[k][next[k]].time < histories[h][next[h]].time)) {
        h = k;
      }
    }
    if (h == histories.size()) break;
    // The bound the chosen history may run up to: the smallest other head.
    std::int32_t bound = INT32_MAX;
    bool boundBefore = false;  // the bound's history comes before h
    for (std::size_t k = 0; k < histories.size(); ++k) {
      if (k == h || next[k] >= histories[k].size()) continue;
      const std::int32_t t = histories[k][next[k]].time;
      if (t < bound || (t == bound && k < h)) {
        bound = t;
        boundBefore = k < h;
      }
    }
    std::vector<TimeDBObject>& records = histories[h];
    std::size_t& at = next[h];
    do {
      const std::size_t length = UnitLength(records, at);
      for (std::size_t i = 0; i < length; ++i) merged.push_back(std::move(records[at++]));
    } while (at < records.size() &&
             (records[at].time < bound || (records[at].time == bound && !boundBefore)));
  }
  for (auto& history : histories) history.clear();
  return merged;
}

}  // namespace hr
