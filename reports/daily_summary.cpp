/*
 * Adds up the time per project for each local day and writes a block for every day that has any.
 * DailyWalk takes the records one by one in stored order and holds those of the current day until
 * a later one arrives. It then replays them through a DayWalk into the shared DayProjectTable and
 * hands the table to the sink, here DayBlocks. A session open at the end of a day passes to the
 * next by its project name. After the last record the walk must be finished first, then the
 * blocks.
 */
#include "reports/daily_summary.h"

#include <algorithm>
#include <ctime>
#include <nlohmann/json.hpp>

#include "database/clock.h"
#include "database/time_text.h"
#include "reports/detailed_json.h"

namespace hr {

namespace {

std::tm LocalDate(std::int64_t time) {
  std::time_t t = static_cast<std::time_t>(time);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// The date is a copy that mktime() normalizes, so callers may pass a day past the end of the
// month. The -1 matters because the date's summer time flag was read at another hour of the day
// and could shift the result by an hour.
std::int64_t AtTimeOfDay(std::tm date, int hour, int minute, int second) {
  date.tm_hour = hour;
  date.tm_min = minute;
  date.tm_sec = second;
  date.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&date));
}

// The session a day's walk has open, and where its amounts go.
class DayWalk {
 public:
  // Clearing the table here lets one table serve all days. A session carried over starts with the
  // day. Project names are held as views, so the carry-over string and the records' names must
  // stay unchanged until Finish has run.
  DayWalk(const DayBounds& bounds, const std::string& carryOverProject, DayProjectTable& table)
      : bounds_(bounds), table_(table) {
    table_.Clear();
    if (!carryOverProject.empty()) {
      open_ = true;
      sessionProject_ = carryOverProject;
      sessionStart_ = bounds.dayStart;
    }
  }

  // A record of the day, in stored order. An open session that a punch in
  // replaces counts nothing more; a punch out's amount goes to the open
  // session, whatever project it names.
  void Take(std::string_view project, std::int32_t time, bool punchIn) {
    if (punchIn) {
      sessionStart_ = time;
      sessionProject_ = project;
      open_ = true;
    } else if (open_) {
      // A session from 9:00 to 10:30 adds 5400 s. A punch out with no session open counts nothing.
      table_.Add(sessionProject_, AddSeconds(0, time - sessionStart_));
      open_ = false;
    }
  }

  // Books the session still open when the day's records run out and leaves its project for the
  // next day's walk. An empty name means that no session is open.
  void Finish(std::string& carryOverProject) {
    if (!open_) {
      carryOverProject.clear();
      return;
    }
    // An open session counts up to now today, and up to the end of the day on a past day.
    std::int64_t until = Now();
    if (until > bounds_.dayEnd) until = bounds_.dayEnd;
    table_.Add(sessionProject_, AddSeconds(0, until - sessionStart_));
    // A copy first: the project may be a view of carryOverProject itself.
    carryOverProject = std::string(sessionProject_);
  }

 private:
  DayBounds bounds_;
  DayProjectTable& table_;
  bool open_ = false;
  std::string_view sessionProject_;
  std::int64_t sessionStart_ = 0;
};

}  // namespace

void WriteDailySummaryHeading(const ReportRequest& request, std::ostream& out) {
  ReportOut buffered(out);
  WriteDailySummaryHeading(request, buffered);
}

void WriteDailySummaryHeading(const ReportRequest& request, ReportOut& out) {
  // The first DayBlocks::Write opens the JSON document, so nothing may come before it.
  if (request.format == ReportFormat::kJson) return;
  const bool hms = request.durationFormat == DurationFormat::kHoursMinutesSeconds;
  if (request.format == ReportFormat::kCsv) {
    // The trailing commas give the title rows the same three fields as the table.
    WriteLine(out, "Daily Project Summary Report,,");
    WriteLine(out, QuotedRangeHeading(request) + ",,");
    WriteLine(out, "");
    WriteLine(out, hms ? "Date,Project Name,Time (HH:MM:SS)" : "Date,Project Name,Time (Hours)");
    WriteLine(out, "");
    return;
  }
  WriteLine(out, "Daily Project Summary Report");
  WriteLine(out, RangeHeading(request));
  WriteLine(out, "");
  WriteLine(out, std::string("Date           Project Name                           ") +
                     (hms ? "Time (HH:MM:SS)" : " Time (Hours)"));
  WriteLine(out, std::string(69, '-'));
}

void WriteDayBlock(const ReportRequest& request, std::int64_t dayCursor,
                   const DayProjectTable& table, std::ostream& out) {
  ReportOut buffered(out);
  WriteDayBlock(request, dayCursor, table, buffered);
}

// Streams the JSON document one day at a time. The first call opens it and later calls put the
// comma before their own day, so no call needs to know which day is last. The table must have
// entries: for an empty one the brackets would not come out as dump(2) writes them.
void DayBlocks::Write(std::int64_t dayCursor, const DayProjectTable& table) {
  if (request_.format != ReportFormat::kJson) {
    WriteDayBlock(request_, dayCursor, table, out_);
    return;
  }
  // Laid out as nlohmann's dump(2) lays out the document, keys in order.
  text_ = written_++ == 0 ? "{\n  \"days\": [\n" : ",\n";
  text_ += "    {\n      \"date\": \"";
  text_ += DateText(static_cast<std::int32_t>(dayCursor), "%Y-%m-%d");
  text_ += "\",\n      \"projects\": [";
  std::int32_t dayTotal = 0;
  const char* separator = "\n";
  table.ForEachEntry([&](const DayProjectTable::Entry& entry) {
    dayTotal = AddSeconds(dayTotal, entry.seconds);
    text_ += separator;
    text_ += "        {\n          \"project\": ";
    text_ += names_.Of(entry.name);
    text_ += ",\n          \"seconds\": ";
    text_ += std::to_string(entry.seconds);
    text_ += "\n        }";
    separator = ",\n";
  });
  text_ += "\n      ],\n      \"seconds\": ";
  text_ += std::to_string(dayTotal);
  text_ += "\n    }";
  out_.Append(text_);
}

// Has to run once, after the last Write, or the JSON document stays unclosed. If no day was
// written, it opens the document too, with an empty list.
void DayBlocks::Finish() {
  if (request_.format != ReportFormat::kJson) return;
  std::string text = written_ == 0 ? "{\n  \"days\": []" : "\n  ]";
  text += ",\n  \"end\": " + nlohmann::json(IsoTimeText(request_.end)).dump();
  text += ",\n  \"start\": " + nlohmann::json(IsoTimeText(request_.start)).dump();
  text += "\n}\n";
  out_.Append(text);
}

void WriteDayBlock(const ReportRequest& request, std::int64_t dayCursor,
                   const DayProjectTable& table, ReportOut& out) {
  const bool text = request.format == ReportFormat::kText;
  const ReportFormat form = request.format;
  std::int32_t dayTotal = 0;
  std::string line;
  bool first = true;
  // Only the first row carries the date. The total adds the seconds, not the printed durations, so
  // rounding in the rows does not build up.
  table.ForEachEntry([&](const DayProjectTable::Entry& entry) {
    dayTotal = AddSeconds(dayTotal, entry.seconds);
    line.clear();
    if (text) {
      if (first) {
        line += DateText(static_cast<std::int32_t>(dayCursor));
        line += "       ";
      } else {
        line.append(15, ' ');
      }
      AppendColumn(line, entry.name, 40);
    } else {
      if (first) line += DateText(static_cast<std::int32_t>(dayCursor));
      line += ',';
      line += QuoteCsvField(entry.name);
      line += ',';
    }
    line += FormatDuration(entry.seconds, request.durationFormat, form);
    WriteLine(out, line);
    first = false;
  });
  if (text) {
    WriteLine(out, std::string(56, ' ') + std::string(10, '-'));
    WriteLine(out, "                                           Total Time: " +
                       FormatDuration(dayTotal, request.durationFormat, form));
  } else {
    WriteLine(out, ",,----------");
    WriteLine(out, ",Total Time:," + FormatDuration(dayTotal, request.durationFormat, form));
  }
  WriteLine(out, "");
}

// The hash wraps at 16 bits and reads bytes as signed whatever the platform's char is: the single
// byte 0xC3 counts as -61 and gives 65475. Listing goes by bucket, so a change here reorders its
// entries.
int DayProjectTable::Bucket(std::string_view name) {
  std::uint16_t hash = 0;
  for (char c : name) {
    hash = static_cast<std::uint16_t>(hash * 33 + static_cast<signed char>(c));
  }
  return hash % kBuckets;
}

// Names are compared byte for byte, so spellings that differ in letter case are separate projects.
void DayProjectTable::Add(std::string_view name, std::int32_t seconds) {
  std::vector<Entry>& chain = chains_[Bucket(name)];
  for (Entry& entry : chain) {
    if (entry.name == name) {
      entry.seconds = AddSeconds(entry.seconds, seconds);
      return;
    }
  }
  chain.push_back({std::string(name), seconds});
  ++size_;
}

void DayProjectTable::Clear() {
  for (std::vector<Entry>& chain : chains_) chain.clear();
  size_ = 0;
}

// Goes bucket by bucket and, within a bucket, from the newest name to the oldest; the order is
// neither alphabetical nor that of the records.
std::vector<DayProjectTable::Entry> DayProjectTable::Listing() const {
  std::vector<Entry> listing;
  listing.reserve(size_);
  for (const std::vector<Entry>& chain : chains_) {
    listing.insert(listing.end(), chain.rbegin(), chain.rend());
  }
  return listing;
}

DayBounds BoundsOfDay(std::int64_t dayCursor) {
  const std::tm date = LocalDate(dayCursor);
  DayBounds bounds{AtTimeOfDay(date, 0, 0, 0), AtTimeOfDay(date, 23, 59, 59)};
  // Where summer time ends at midnight, 23:59:59 comes twice and mktime()
  // takes the first; the day's punches in the repeated hour would then
  // belong to no day. The day ends just before the next date begins.
  std::tm next = date;
  next.tm_mday += 1;
  const std::int64_t nextStart = AtTimeOfDay(next, 0, 0, 0);
  // On an ordinary day both values are the same. Where the hour from 23:00 repeats, nextStart - 1
  // lies 3600 s later and wins.
  if (nextStart - 1 > bounds.dayEnd) bounds.dayEnd = nextStart - 1;
  return bounds;
}

// False, with `next` untouched, when the date cannot advance, which keeps a walk from looping
// forever. The cursor comes in by value, so the caller may pass the same variable for both.
bool NextDayCursor(std::int64_t dayCursor, std::int64_t& next) {
  std::tm date = LocalDate(dayCursor);
  date.tm_mday += 1;
  const std::int64_t candidate = AtTimeOfDay(date, 0, 0, 0);
  if (candidate <= dayCursor) return false;
  next = candidate;
  return true;
}

// Clips the range to the whole days that hold the records. A start inside those days stays as it
// is, so `from` need not be a midnight. A range that misses them entirely gives `from` after `to`.
void SpanOfDays(std::int32_t earliest, std::int32_t latest, std::int32_t start, std::int32_t end,
                std::int64_t& from, std::int64_t& to) {
  const std::int64_t first = BoundsOfDay(earliest).dayStart;
  const std::int64_t last = BoundsOfDay(latest).dayEnd;
  from = start < first ? first : start;
  to = end > last ? last : end;
}

// Looks at every record, since stored order need not be time order. Without records it returns
// false and leaves both results unset.
bool RecordDateRange(const std::vector<TimeDBObject>& records, std::int32_t& earliest,
                     std::int32_t& latest) {
  if (records.empty()) return false;
  earliest = latest = records.front().time;
  for (const TimeDBObject& record : records) {
    if (record.time < earliest) {
      earliest = record.time;
    } else if (record.time > latest) {
      latest = record.time;
    }
  }
  return true;
}

void WriteDailySummaryBody(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                           std::ostream& out) {
  ReportOut buffered(out);
  DayBlocks blocks(request, buffered);
  WriteDailySummaryBody(request, records, blocks);
  blocks.Finish();
}

// Finishes the walk but not the sink; closing that is left to the caller, as the overload above
// does.
void WriteDailySummaryBody(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                           DaySink& blocks) {
  DailyWalk walk(request, blocks);
  for (const TimeDBObject& record : records) walk.Take(ViewOf(record));
  walk.Finish();
}

void DailyWalk::Take(const RecordView& record) {
  if (done_) return;
  if (!started_) {
    // The first day is the later of the range's and the first record's:
    // no day before the first record's takes a record.
    started_ = true;
    latest_ = record.time;
    const std::int64_t first = BoundsOfDay(record.time).dayStart;
    // The cursor may lie inside its day, but day_ covers the whole of it: a range from 10:00 still
    // counts that day's earlier punches.
    cursor_ = request_.start < first ? first : request_.start;
    day_ = BoundsOfDay(cursor_);
  }
  if (record.time > latest_) latest_ = record.time;
  // The days before this record are done: a day takes its records up to
  // the first record after it, and the latest record ends the span.
  while (record.time > day_.dayEnd) {
    FinishDay();
    if (done_) return;
  }
  if (record.time < day_.dayStart) return;  // before the span, or in no day
  // Slots are reused from day to day, so keptCount_, not kept_.size(), tells how many are valid. A
  // punch out may leave an old name in its slot, which DayWalk::Take never reads.
  if (keptCount_ == kept_.size()) kept_.emplace_back();
  Kept& kept = kept_[keptCount_++];
  kept.time = record.time;
  kept.punchIn = record.IsPunchIn();
  if (kept.punchIn) kept.project.assign(record.project);
}

void DailyWalk::FinishDay() {
  // The end is exclusive: a range ending exactly at midnight writes nothing for the day that
  // begins there.
  if (!(cursor_ < request_.end)) {
    done_ = true;
    return;
  }
  DayWalk dayWalk(day_, carryOverProject_, table_);
  for (std::size_t i = 0; i < keptCount_; ++i) {
    dayWalk.Take(kept_[i].project, kept_[i].time, kept_[i].punchIn);
  }
  // Must come before the slots are shuffled below, since the walk still holds a view of a name in
  // kept_.
  dayWalk.Finish(carryOverProject_);
  if (!table_.Empty()) blocks_.Write(cursor_, table_);
  if (!NextDayCursor(cursor_, cursor_)) {
    done_ = true;
    return;
  }
  day_ = BoundsOfDay(cursor_);
  // Where days overlap (an hour that repeats), the next day takes the
  // overlap's records too, in stored order.
  std::size_t stays = 0;
  // The records that stay move to the front in their old order, as `stays` never passes `i`.
  // Swapping instead of copying keeps the string buffers for reuse.
  for (std::size_t i = 0; i < keptCount_; ++i) {
    if (kept_[i].time >= day_.dayStart) std::swap(kept_[stays++], kept_[i]);
  }
  keptCount_ = stays;
}

// Writes the days still pending, up to the day of the latest record or the end of the range,
// whichever comes first. A session still open is not carried beyond that day. Without records
// there is nothing to finish.
void DailyWalk::Finish() {
  if (!started_) return;
  const std::int64_t last = BoundsOfDay(latest_).dayEnd;
  const std::int64_t to = request_.end > last ? last : request_.end;
  while (!done_ && cursor_ < to) FinishDay();
}

}  // namespace hr
