// The daily project summary: the time per project for every day of the range
// on which time was worked, sessions split at midnight.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/record_reader.h"
#include "database/time_db_object.h"
#include "reports/report_common.h"

namespace hr {

// One day's table from project name (exact, case counts) to seconds. Its
// listing order is that of a chained hash table of 17 buckets with new names
// at the front of their chain, which is the order of a day's project lines.
class DayProjectTable {
 public:
  static constexpr int kBuckets = 17;
  struct Entry {
    std::string name;
    std::int32_t seconds = 0;
  };

  // hash := (hash * 33 + b) mod 65536 over the name's bytes taken as signed
  // 8-bit values; the bucket is hash mod 17.
  static int Bucket(std::string_view name);

  // Adds to the name's seconds; a name not yet there enters with the amount,
  // also when it is 0.
  void Add(std::string_view name, std::int32_t seconds);
  bool Empty() const { return size_ == 0; }
  void Clear();
  // Buckets 0 to 16, each chain from front to back.
  std::vector<Entry> Listing() const;
  // The same entries in the same order, without copying them.
  template <class Visit>
  void ForEachEntry(Visit&& visit) const {
    for (const std::vector<Entry>& chain : chains_) {
      for (auto entry = chain.rbegin(); entry != chain.rend(); ++entry) visit(*entry);
    }
  }

 private:
  // Each chain is kept back to front, so entering a name is a push_back.
  std::vector<Entry> chains_[kBuckets];
  std::size_t size_ = 0;
};

// A day's start and end in local time: 00:00:00 and 23:59:59 of its date,
// the later 23:59:59 where that hour repeats. Wider than a punch time, as the
// last day's end may lie past 2038.
struct DayBounds {
  std::int64_t dayStart = 0;
  std::int64_t dayEnd = 0;
};
DayBounds BoundsOfDay(std::int64_t dayCursor);

// 00:00:00 of the calendar date after the cursor's date, built from that
// date so that a day of 23 or 25 hours is still one date; false when it
// cannot be represented.
bool NextDayCursor(std::int64_t dayCursor, std::int64_t& next);

// The days a daily summary visits, given the earliest and latest record
// times (DateRange): from the later of start and the first recorded date to
// the earlier of end and the last recorded date. `from` is the first day's
// cursor; days run while the cursor is earlier than `to`.
void SpanOfDays(std::int32_t earliest, std::int32_t latest, std::int32_t start, std::int32_t end,
                std::int64_t& from, std::int64_t& to);

// The earliest and latest record time; false when there are no records.
bool RecordDateRange(const std::vector<TimeDBObject>& records, std::int32_t& earliest,
                     std::int32_t& latest);

void WriteDailySummaryHeading(const ReportRequest& request, std::ostream& out);
void WriteDailySummaryHeading(const ReportRequest& request, ReportOut& out);

// One day's block: a line per table entry in table order, the first with
// the date, then the day's total.
void WriteDayBlock(const ReportRequest& request, std::int64_t dayCursor,
                   const DayProjectTable& table, std::ostream& out);
void WriteDayBlock(const ReportRequest& request, std::int64_t dayCursor,
                   const DayProjectTable& table, ReportOut& out);

// Where a daily walk hands each day that has entries.
class DaySink {
 public:
  virtual void Write(std::int64_t dayCursor, const DayProjectTable& table) = 0;

 protected:
  ~DaySink() = default;
};

// The days as they are done: their blocks, or in JSON the document whose
// "days" they fill.
class DayBlocks final : public DaySink {
 public:
  DayBlocks(const ReportRequest& request, ReportOut& out) : request_(request), out_(out) {}
  void Write(std::int64_t dayCursor, const DayProjectTable& table) override;
  // The end of the JSON document.
  void Finish();

 private:
  const ReportRequest& request_;
  ReportOut& out_;
  std::size_t written_ = 0;
  std::string text_;
  JsonTextCache names_;
};

// The daily summary's days over records met one at a time, in stored
// order, as WriteDailySummaryBody takes them: a day is done at the first
// record after it, so its records are kept until then and no longer.
class DailyWalk {
 public:
  DailyWalk(const ReportRequest& request, DaySink& blocks) : request_(request), blocks_(blocks) {}
  void Take(const RecordView& record);
  void Finish();

 private:
  struct Kept {
    std::string project;  // of a punch in only
    std::int32_t time = 0;
    bool punchIn = false;
  };
  void FinishDay();

  const ReportRequest& request_;
  DaySink& blocks_;
  bool started_ = false;
  bool done_ = false;
  std::int64_t cursor_ = 0;
  DayBounds day_;
  std::int32_t latest_ = 0;
  std::string carryOverProject_;
  DayProjectTable table_;
  std::vector<Kept> kept_;  // [0, keptCount_) are the day's records
  std::size_t keptCount_ = 0;
};

// The lines after the heading: one block per day of the span with entries.
// Each day takes, in stored order, the records of the day before the first
// record after it; a session open at the end of the previous day counts
// from 00:00:00, one open at the end of the day up to now, or 23:59:59 when
// the day is over, and is carried over to the next day.
void WriteDailySummaryBody(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                           std::ostream& out);
void WriteDailySummaryBody(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                           DaySink& blocks);

inline void WriteDailySummary(const ReportRequest& request,
                              const std::vector<TimeDBObject>& records, std::ostream& out) {
  WriteDailySummaryHeading(request, out);
  WriteDailySummaryBody(request, records, out);
}

}  // namespace hr
