// Several databases' records as one history, in time order.
//
// Each file pairs its own punches: a punch in and the punch out right after
// it stay together, so a session of one file never gets its punch out from
// another. The files are merged by the start of each such unit, every file's
// own order kept, so a file whose times go backwards still reads as it did.
#pragma once

#include <vector>

#include "database/time_db_object.h"

namespace hr {

// The records of all `histories` in one list; on equal times the earlier
// history goes first. Moves the records out of `histories`.
std::vector<TimeDBObject> MergeHistories(std::vector<std::vector<TimeDBObject>>& histories);

// How many records from `at` form one unit: 2 for a punch in with the punch
// out right behind it, else 1.
std::size_t UnitLength(const std::vector<TimeDBObject>& records, std::size_t at);

}  // namespace hr
