// The project names of several databases read as one history, in the
// order of their first record in that history, each file walked in parts
// side by side: what a summary over several files lists whatever its
// range, without merging every record.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hr {

// A database file held open under its read lock.
struct OpenDatabase {
  int fd = -1;
  off_t size = 0;
  bool withComments = true;
};

struct MergedNames {
  // Every name in UTF-8 (spellings that read alike are one), in the order
  // in which the merged history first meets it.
  std::vector<std::string> names;
  // For each file, the bytes its walk could not take as records.
  std::vector<std::uint64_t> skipped;
  // False when the order could not be told from the files apart: a file's
  // times step back somewhere (the merge then follows its stored order) or
  // a read failed (the merge's records end there). The merge must decide.
  bool known = true;
};

// A name's first record in one file: the merge takes the files' units by
// their times, on equal times the earlier file's, each file in its order.
struct FirstMet {
  std::int32_t head;
  std::size_t file, order;
  std::string name;
};

// The names of `met` in the order the merged history meets them, each once.
std::vector<std::string> MergedOrder(std::vector<FirstMet>& met);

// The names of `files` (in the order the merge takes them) walked in at
// most `parts` parts in all, shared out by size; `meanwhile` runs on the
// calling thread as they are walked.
MergedNames WalkMergedNames(
    const std::vector<OpenDatabase>& files, int parts,
    const std::function<void()>& meanwhile = [] {});

}  // namespace hr
