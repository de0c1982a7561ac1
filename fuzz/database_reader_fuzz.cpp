// The database reader over any bytes: the header, every record, the last
// one and the date range, as the reports and hrdos read them. The tail read
// back from the end must be the one the forward read ends with, or decline,
// the survey Edit Database opens with must tell what the list holds, and
// the file read in parts must give what one read does.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "database/record_reader.h"
#include "database/time_database.h"
#include "fuzz_input.h"
#include "platform/unique_fd.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = hr::fuzz::InputFile(data, size);
  hr::TimeDatabase db;
  db.SetFileName(path);
  db.ReadHeader();
  if (db.LoadRecords()) {
    std::int32_t earliest = 0, latest = 0;
    const bool any = db.DateRange(earliest, latest);
    const std::vector<hr::TimeDBObject> list = std::move(db.Records());
    db.FreeRecords();
    if (!db.SurveyRecords()) std::abort();
    const hr::RecordSurvey& survey = *db.Survey();
    if (survey.count != list.size() || any != (survey.count > 0)) std::abort();
    if (any) {
      const hr::TimeDBObject& back = list.back();
      if (survey.earliest != earliest || survey.latest != latest ||
          survey.last.project != back.project || survey.last.time != back.time ||
          survey.last.kind != back.kind || survey.last.comment != back.comment ||
          (list.size() > 1 && survey.beforeLastIsIn != list[list.size() - 2].IsPunchIn())) {
        std::abort();
      }
    }
    db.FreeRecords();
  }
  hr::DatabaseHeader header;
  std::size_t records = 0;
  hr::TimeDBObject last;
  hr::ScanDatabaseFile(path, header, [&](hr::TimeDBObject&& record) {
    ++records;
    last = std::move(record);
  });

  hr::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid() || size < hr::kHeaderSize) return 0;
  const bool withComments = data[0] != hr::kVersionWithoutComments;
  hr::RecordReader forward(fd.Get(), withComments);
  std::size_t forwardRecords = 0;
  while (forward.Next(nullptr) == hr::RecordReader::Step::kRecord) ++forwardRecords;
  // Read in parts, as the summary reads: the same records and skipped bytes.
  const std::vector<off_t> starts =
      hr::PartStarts(fd.Get(), static_cast<off_t>(size), withComments, 3);
  std::size_t partRecords = 0;
  std::uint64_t partSkipped = 0;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    hr::RecordReader part(fd.Get(), withComments, starts[i],
                          i + 1 < starts.size() ? starts[i + 1] : -1);
    part.ForEachView([&](const hr::RecordView&) { ++partRecords; });
    partSkipped += part.SkippedBytes();
  }
  if (!starts.empty() && (partRecords != forwardRecords || partSkipped != forward.SkippedBytes())) {
    std::abort();
  }
  hr::RecordTail tail;
  if (hr::FindTailFromEnd(fd.Get(), static_cast<off_t>(size), withComments, tail)) {
    if (forward.Boundary() != static_cast<off_t>(size) || tail.any != (records > 0)) std::abort();
    if (tail.any && (tail.last.project != last.project || tail.last.time != last.time ||
                     tail.last.kind != last.kind || tail.last.comment != last.comment)) {
      std::abort();
    }
  }
  const std::int32_t start = size > 12 ? static_cast<std::int32_t>(data[size - 1]) << 24 : 0;
  const off_t from = hr::ReadStartFor(fd.Get(), static_cast<off_t>(size), withComments, start);
  if (from < static_cast<off_t>(hr::kHeaderSize) || from > static_cast<off_t>(size)) std::abort();
  return 0;
}
