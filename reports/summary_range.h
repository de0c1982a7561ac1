// The project summary of a range without walking every record: the names
// met before the range come from the kept names of the file (see
// summary_cache.h), the totals from the records of the range on.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "reports/project_summary.h"

namespace hr {

// What WalkProjectSummary over the whole file gives (the same names in the
// same order, totals and skipped bytes), from the names kept in `cachePath`
// when they match the file, reading from the range's start or the end of
// the kept names, whichever is later and sure; and keeps the names up to
// near the end for the next run. Without kept names, or when they do not
// fit, the whole file is walked. `parts` 0 chooses by the size read.
ProjectSummaryWalk WalkSummaryWithKeptNames(int fd, off_t size, bool withComments,
                                            std::int32_t start, std::int32_t end,
                                            const std::string& cachePath, std::uint64_t& skipped,
                                            int parts = 0);

}  // namespace hr
