// hrdb export without the history in memory: the sessions paired as
// SessionsOf pairs them, walked twice over one open file under its lock,
// to count them and then to write them a chunk at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "dbtool/exports.h"

namespace hr::dbtool {

struct StreamedExport {
  bool read = false;         // opened and walked to its end without a read error
  bool inStartOrder = true;  // false: Timewarrior's form needs a sort, or Watson's; nothing put
  bool written = true;       // every put succeeded
  std::uint64_t skippedBytes = 0;
  std::size_t strays = 0, unclosed = 0;  // left out, as SessionsOf counts them
};

// Puts the export of the database `name` to `put` (false from it stops).
StreamedExport StreamExport(ExportFormat format, const std::string& name, std::int32_t now,
                            const std::function<bool(std::string_view)>& put);

}  // namespace hr::dbtool
