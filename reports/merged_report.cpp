// The reports over several databases read as one history.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "database/time_database.h"
#include "reports/kept_firsts.h"
#include "reports/merged_names.h"
#include "reports/report_request.h"
#include "reports/summary_cache.h"
#include "reports/walked_body.h"

namespace hr {

namespace {

// The lines of `names` (every project, in their order), with the totals of
// the walk over the range's records: a project it did not meet has none.
void WriteSummaryLines(const ReportRequest& request, const std::vector<std::string>& names,
                       ProjectSummaryWalk& walk, ReportOut& out) {
  std::unordered_map<std::string_view, std::int32_t> inRange;
  const std::vector<std::int32_t> walked = walk.Totals();
  for (std::size_t i = 0; i < walked.size(); ++i) inRange.emplace(walk.Names()[i], walked[i]);
  std::vector<std::int32_t> totals;
  totals.reserve(names.size());
  for (const std::string& name : names) {
    const auto found = inRange.find(name);
    totals.push_back(found == inRange.end() ? 0 : found->second);
  }
  if (WritesRolledTotals(request)) {
    WriteRolledTotals(request, names, totals, out);
  } else {
    WriteProjectLines(request, names, totals, out);
  }
}

off_t TotalSize(const std::vector<OpenDatabase>& files) {
  off_t total = 0;
  for (const OpenDatabase& file : files) total += file.size;
  return total;
}

// One file's records in stored order as the merge takes them: a punch in
// with the record after it when that is no punch in (its session), any
// other record alone. The next unit's first record is the reader's last
// view, valid while this reader takes no step: nothing is copied.
class FileUnits {
 public:
  // From `from` on, kHeaderSize or a batch start that a read of the whole
  // file surely meets.
  FileUnits(const OpenDatabase& file, off_t from)
      : reader_(file.fd, file.withComments, from),
        done_(file.size < static_cast<off_t>(kHeaderSize)) {
    haveHead_ = Step(head_);
  }

  bool Ended() const { return !haveHead_; }
  std::int32_t Time() const { return head_.time; }
  std::uint64_t SkippedBytes() const { return reader_.SkippedBytes(); }
  // Whether every record read so far came no earlier than the one before
  // it, and no read failed.
  bool Ascended() const { return ascended_; }

  // Gives the unit's records to `take`, in UTF-8, and moves on.
  template <typename Take>
  void Pass(Take&& take) {
    take(ReadableView(head_, project_, comment_));
    const bool in = head_.IsPunchIn();
    haveHead_ = Step(head_);
    if (in && haveHead_ && !head_.IsPunchIn()) {
      take(ReadableView(head_, project_, comment_));
      haveHead_ = Step(head_);
    }
  }

 private:
  // A read error ends the records, as it ends a load.
  bool Step(RecordView& view) {
    if (done_) return false;
    const RecordReader::Step step = reader_.NextView(view);
    if (step == RecordReader::Step::kRecord) {
      ascended_ &= view.time >= last_;
      last_ = view.time;
      return true;
    }
    ascended_ &= step == RecordReader::Step::kEnd;
    done_ = true;
    return false;
  }

  RecordReader reader_;
  bool done_;
  bool ascended_ = true;
  std::int32_t last_ = INT32_MIN;
  bool haveHead_ = false;
  RecordView head_;
  std::string project_, comment_;
};

// Where the merge may begin reading a file for the records from `start`
// on. The merge takes every file's units by their times, so a file's
// earlier units, all before the range and no later than the one it begins
// with, place no other file's records: they are passed over as a single
// file's are. The batch found begins before `start`, so it holds the punch
// in of any session that reaches into the range; a punch out it may begin
// with lies before the range as well, where no report looks at it.
off_t MergeStartFor(const OpenDatabase& file, std::int32_t start) {
  if (file.size <= static_cast<off_t>(kHeaderSize)) return kHeaderSize;
  return ReadStartFor(file.fd, file.size, file.withComments, start);
}

// Opens the databases from `at` on, each under its read lock, and runs
// `read` while all are open; false when one cannot be read.
bool OpenEach(std::vector<TimeDatabase>& databases, std::size_t at,
              std::vector<OpenDatabase>& files, const std::function<void()>& read) {
  if (at == databases.size()) {
    read();
    return true;
  }
  bool rest = false;
  const bool opened = databases[at].ReadOpenFile([&](int fd, off_t size, bool withComments) {
    files.push_back({fd, size, withComments});
    rest = OpenEach(databases, at + 1, files, read);
  });
  return opened && rest;
}

}  // namespace

ReportResult WriteReportFromDatabases(const ReportRequest& request,
                                      const std::vector<std::string>& fileNames, std::ostream& out,
                                      std::vector<std::uint64_t>* skippedBytes) {
  if (!KindHasFormat(request.kind, request.format)) return ReportResult::kNoSuchFormat;
  ReportOut buffered(out);
  WriteReportHeading(request, buffered);
  std::vector<TimeDatabase> databases(fileNames.size());
  for (std::size_t i = 0; i < fileNames.size(); ++i) databases[i].SetFileName(fileNames[i]);
  std::vector<OpenDatabase> open;
  std::vector<std::unique_ptr<FileUnits>> files;
  std::vector<std::uint64_t> skipped;
  // The units in the order MergeHistories gives them: the earliest start
  // first, on equal starts the earlier file's.
  const auto forEach = [&](auto&& take) {
    for (;;) {
      FileUnits* next = nullptr;
      for (const auto& file : files) {
        if (!file->Ended() && (!next || file->Time() < next->Time())) next = file.get();
      }
      if (!next) return;
      next->Pass(take);
    }
  };
  // Each file from `from` of it on; the bytes skipped are those the merge
  // met.
  const auto merge = [&](const auto& from, const auto& body) {
    files.clear();
    for (const OpenDatabase& file : open) {
      files.push_back(std::make_unique<FileUnits>(file, from(file)));
    }
    body();
    skipped.clear();
    for (const auto& file : files) skipped.push_back(file->SkippedBytes());
  };
  const auto whole = [](const OpenDatabase&) { return static_cast<off_t>(kHeaderSize); };
  std::vector<off_t> starts;
  const auto fromStarts = [&](const OpenDatabase& file) {
    return starts[static_cast<std::size_t>(&file - open.data())];
  };
  const auto read = [&] {
    if (request.kind == ReportKind::kSummary && !WalksDays(request)) {
      // Every project of every file is listed, in the order the merged
      // history first names it: each file's names are walked in parts side
      // by side, and meanwhile only the range's records are merged for the
      // totals. Where the names walk finds every file's times ascending,
      // the bisection needs no look at them; where not, everything is
      // merged below.
      ProjectSummaryWalk walk(request.start, request.end);
      const auto range = [&] {
        for (const OpenDatabase& file : open) starts.push_back(MergeStartFor(file, request.start));
        merge(fromStarts, [&] { forEach([&](const RecordView& record) { walk.Take(record); }); });
      };
      // First from the names kept for each file, as its own summary keeps
      // them; the range is merged meanwhile, the same either way.
      std::vector<std::string> cachePaths;
      for (const std::string& name : fileNames) cachePaths.push_back(SummaryNamesPath(name));
      if (std::optional<MergedNames> kept =
              KeptMergedNames(open, cachePaths, request.start, request.end, range)) {
        WriteSummaryLines(request, kept->names, walk, buffered);
        skipped = std::move(kept->skipped);
        return;
      }
      // The range was merged meanwhile.
      MergedNames names = WalkMergedNames(open, ProjectSummaryParts(TotalSize(open)), [] {});
      if (names.known) {
        WriteSummaryLines(request, names.names, walk, buffered);
        skipped = std::move(names.skipped);
        return;
      }
      merge(whole, [&] {
        ProjectSummaryWalk walk(request.start, request.end);
        forEach([&](const RecordView& record) { walk.Take(record); });
        WriteSummaryLines(request, walk, buffered);
      });
      return;
    }
    // As for a single file, a start is trusted only where the times from
    // there on ascend. For a short rest of the files the merge itself
    // looks, its report held back until then; where a file's times step
    // back, the report is made again with that file read whole.
    off_t rest = 0;
    for (const OpenDatabase& file : open) {
      starts.push_back(MergeStartFor(file, request.start));
      rest += file.size - starts.back();
    }
    const auto body = [&] { WriteWalkedBody(request, forEach, buffered); };
    constexpr off_t kHeldRest = 1 << 20;
    if (rest <= kHeldRest) {
      buffered.Hold();
      merge(fromStarts, body);
      bool again = false;
      for (std::size_t i = 0; i < open.size(); ++i) {
        if (starts[i] > static_cast<off_t>(kHeaderSize) && !files[i]->Ascended()) {
          starts[i] = kHeaderSize;
          again = true;
        }
      }
      if (!again) {
        buffered.Release();
        return;
      }
      buffered.Drop();
    } else {
      for (std::size_t i = 0; i < open.size(); ++i) {
        const OpenDatabase& file = open[i];
        if (starts[i] > static_cast<off_t>(kHeaderSize) &&
            !Ascending(file.fd, file.withComments, starts[i])) {
          starts[i] = kHeaderSize;
        }
      }
    }
    merge(fromStarts, body);
  };
  const bool opened = OpenEach(databases, 0, open, read);
  if (!opened) return ReportResult::kDatabaseUnreadable;
  if (skippedBytes) *skippedBytes = skipped;
  return ReportResult::kWritten;
}

}  // namespace hr
