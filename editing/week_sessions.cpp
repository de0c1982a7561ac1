/*
 * Reads a stretch of the punch file into sessions, and answers questions about sessions already
 * read. ReadSessionsOver collects the raw records first and pairs them afterwards, because whether
 * a record begins a session can depend on its neighbours. FindStored and GapAt touch no file and
 * keep no state.
 */
#include "editing/week_sessions.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "database/record_reader.h"
#include "platform/file_util.h"

namespace hr::editing {

bool ReadSessionsOver(const std::string& file, std::int32_t from, std::int32_t to, std::int32_t now,
                      std::vector<Session>& sessions, std::string& error) {
  sessions.clear();
  file::UniqueFd fd = file::OpenLocked(file, O_RDONLY, LOCK_SH);
  struct stat st;
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0) {
    error = file + ": " + std::strerror(errno);
    return false;
  }
  // A file with nothing past its header is an empty history, not an error.
  if (st.st_size <= static_cast<off_t>(kHeaderSize)) return true;
  std::uint8_t header[kHeaderSize] = {};
  if (!file::ReadAll(fd.Get(), header, kHeaderSize, 0)) {
    error = file + ": cannot be read";
    return false;
  }
  const bool withComments = header[0] != kVersionWithoutComments;
  RecordReader reader(fd.Get(), withComments,
                      ReadStartFor(fd.Get(), st.st_size, withComments, from));
  // The punch in from `to` on closes the pairing of the one before it.
  std::vector<TimeDBObject> records;
  for (TimeDBObject r;;) {
    const RecordReader::Step step = reader.Next(&r);
    if (step == RecordReader::Step::kReadError) {
      error = file + ": cannot be read";
      return false;
    }
    if (step == RecordReader::Step::kEnd) break;
    const bool past = r.IsPunchIn() && r.time >= to;
    // Kept even when past, since the pairing needs it; the range test below then drops the session
    // it begins.
    records.push_back(std::move(r));
    if (past) break;
  }
  const auto at = [&](std::size_t i) -> const TimeDBObject& { return records[i]; };
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!BeginsSession(i, records.size(), at)) continue;
    Session s{records[i].time, std::nullopt, std::move(records[i].project),
              std::move(records[i].comment)};
    // The next record is used up as the end, so the loop does not look at it again.
    if (i + 1 < records.size()) s.end = records[++i].time;
    const std::int32_t end = s.end ? *s.end : std::max(now, s.start);
    if (s.start >= to || (end <= from && s.start < from)) continue;
    sessions.push_back(std::move(s));
  }
  return true;
}

std::optional<std::size_t> FindStored(const History& history, const Session& session) {
  // The one-second range narrows the search to sessions with the same start; the comparison then
  // decides.
  for (std::size_t k : history.StartingWithin(session.start, session.start + 1)) {
    if (history.SessionAt(k) == session) return k;
  }
  return std::nullopt;
}

std::optional<Gap> GapAt(const std::vector<Session>& sessions, std::int32_t dayStart,
                         std::int32_t dayEnd, std::int32_t at, std::int32_t now) {
  // Finds the latest end at or before the point and the earliest start after it. With 9:00 to
  // 12:00 and 13:00 to 17:00, a point at 12:30 gives 12:00 to 13:00, cut at now if that is
  // earlier.
  const Session* before = nullptr;
  std::int32_t end = std::min(now, dayEnd);
  for (const Session& s : sessions) {
    const std::int32_t sEnd = s.end ? *s.end : std::max(now, s.start);
    if (s.start <= at && at < sEnd) return std::nullopt;
    // The open session runs to now: what follows it is still to come.
    if (s.end && sEnd <= at && sEnd >= dayStart && (!before || sEnd > *before->end)) before = &s;
    if (s.start > at) end = std::min(end, s.start);
  }
  if (!before || *before->end >= end) return std::nullopt;
  return Gap{*before->end, end, before->project};
}

}  // namespace hr::editing
