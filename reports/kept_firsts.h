// The names of several databases in the order of the merged history, from
// the names kept for each file (see summary_cache.h) and a walk of what was
// appended to it since: a summary over several files without walking every
// record of every file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "reports/merged_names.h"

namespace hr {

// What WalkMergedNames gives for `files` when it knows the order, from the
// names kept in `cachePaths` (one per file); a file without kept names is
// walked once by the summary of [start, end] over it alone, which keeps
// them. None on any doubt: names that cannot be kept, times that step
// back, a read that fails. Then the files are to be walked whole. The
// files are read on threads of their own while `meanwhile` runs on the
// calling thread.
std::optional<MergedNames> KeptMergedNames(const std::vector<OpenDatabase>& files,
                                           const std::vector<std::string>& cachePaths,
                                           std::int32_t start, std::int32_t end,
                                           const std::function<void()>& meanwhile);

}  // namespace hr
