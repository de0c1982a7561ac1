// hrdb's verbs that correct the past: sessions, add, change, split, join,
// move, remove, rename, undo, redo and history, over the editing core.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace hr::dbtool {

bool IsEditVerb(std::string_view word);

// One run of such a verb; `args` as RunHrdb takes them.
int RunEditVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace hr::dbtool
