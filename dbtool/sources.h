// Reading other trackers' histories: Timewarrior's data folder and its
// export JSON, Watson's frames and state files, a CSV with a header line,
// Hamster's SQLite database and KTimeTracker's iCalendar file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbtool/intervals.h"

namespace hr::dbtool {

enum class SourceFormat { kTimewarrior, kWatson, kCsv, kHamster, kKtimetracker };
// How tags become a project: the first tag with the rest in the comment,
// or all tags joined by blanks.
enum class TagMode { kFirstTag, kAllTags };

struct SourceResult {
  std::vector<Interval> intervals;  // in the source's order
  std::string error;                // "SOURCE:line 3: ..." when it failed
  std::vector<std::string> notes;   // what the reader decided on its own
};

// The whole source, checked: every time within what a punch time holds,
// no end before its start, no name longer than a stored text. Names and
// comments come back as StoredText cleans them. On an error no interval
// comes back. `watsonState` names Watson's state file, whose running frame
// comes last.
SourceResult ReadSource(SourceFormat format, const std::string& path, TagMode tags,
                        const std::string& watsonState = "");

// Where a streamed read hands each interval: checked as ReadSource checks
// it, its texts as read.
using IntervalSink = std::function<void(Interval&&)>;

// ReadSource one interval at a time, for histories of millions: each goes
// to `take` in the source's order with its texts as read, for the caller
// to clean as ReadSource does. The result holds the error and the notes,
// no intervals; on an error some may have gone to `take` already.
SourceResult StreamSource(SourceFormat format, const std::string& path, TagMode tags,
                          const std::string& watsonState, const IntervalSink& take);

// Where the tracker keeps its history for this user: the first that exists
// of the places it has used, else the one it uses now; "" for a format
// that has no such place.
std::string DefaultSource(SourceFormat format);

// The parsers over text already read; `name` prefixes messages. With
// `take` each interval goes there as it is read, not into the result.
SourceResult ParseTimewarriorData(std::string_view text, const std::string& name, TagMode tags,
                                  const IntervalSink* take = nullptr);
SourceResult ParseTimewarriorExport(std::string_view text, const std::string& name, TagMode tags,
                                    const IntervalSink* take = nullptr);
SourceResult ParseWatsonFrames(std::string_view text, const std::string& name, TagMode tags,
                               const IntervalSink* take = nullptr);
SourceResult ParseCsv(std::string_view text, const std::string& name,
                      const IntervalSink* take = nullptr);
// Watson's state: {} or the running frame's project, start and tags.
SourceResult ParseWatsonState(std::string_view text, const std::string& name, TagMode tags,
                              const IntervalSink* take = nullptr);
SourceResult ParseKtimetracker(std::string_view text, const std::string& name,
                               const IntervalSink* take = nullptr);
// KTimeTracker's file read a piece at a time: the file is never held
// whole.
SourceResult ReadKtimetrackerFile(const std::string& path, const IntervalSink* take = nullptr);
// Hamster's database is read through SQLite, read-only, from the file.
SourceResult ReadHamsterDatabase(const std::string& path, const IntervalSink* take = nullptr);

// Opens a source as a regular file, refused when larger than hrdb reads,
// before a byte is read; the caller closes `fd`. False with `error` set.
bool OpenSourceFile(const std::string& path, int& fd, std::string& error);

// The checks every source shares: the first fault as a message, "" when
// the interval can be stored.
std::string IntervalFault(const Interval& interval);

// An ISO 8601 date and time: YYYY-MM-DD, 'T' or a blank, HH:MM[:SS], then
// 'Z', +HH:MM, +HHMM or nothing (local time); or the basic UTC form
// YYYYMMDDTHHMMSSZ. On false `error` says why; `note` tells which of two
// local instances was taken in the hour that repeats.
bool ParseIsoTime(std::string_view text, std::int64_t& time, std::string& error,
                  std::string& note);

// The biggest source read: larger ones are refused before reading.
inline constexpr long long kMaxSourceBytes = 256LL << 20;

}  // namespace hr::dbtool
