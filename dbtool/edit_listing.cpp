// hrdb sessions and hrdb history.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "database/clock.h"
#include "database/record_reader.h"
#include "dbtool/edit_args.h"
#include "dbtool/hrdb.h"
#include "editing/edit_time.h"
#include "platform/file_util.h"
#include "platform/stored_text.h"
#include "reports/detailed_json.h"

namespace hr::dbtool {

namespace {

// Hours are neither padded nor wrapped at a day: 5025 gives 1:23:45 and 90000 gives 25:00:00.
std::string Duration(std::int64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

// Turns a date option into a bound in seconds: the start of the day for --from, the start of the
// next day for --to. ListSessions treats the upper bound as exclusive, so --to takes in the whole
// named day.
bool DayBound(const std::string& option, const std::string& text, bool end, std::int32_t now,
              std::int64_t& t, std::ostream& err) {
  editing::LocalDate date;
  std::string error;
  if (!editing::ReadDate(text, now, date, error)) {
    err << "hrdb: sessions: " << option << ": " << error << '\n';
    return false;
  }
  t = editing::StartOfDay(date);
  if (end) {
    // The next day's start, wherever the clocks put it.
    editing::LocalDate next;
    // 36 hours past midnight falls around the next day's noon even when a clock change makes the
    // day 23 or 25 hours long; 24 hours could still land on the same date. From 3 November 00:00
    // this reaches 4 November 12:00, of which only the date is kept.
    const std::int64_t later = t + 36 * 3600;
    editing::ReadDate(editing::LocalText(static_cast<std::int32_t>(later)).substr(0, 10), now,
                      next, error);
    t = editing::StartOfDay(next);
  }
  return true;
}

}  // namespace

// Reads the records, pairs them into sessions, filters those and prints them. Nothing is printed
// before reading has ended, so a read error leaves no partial list.
int ListSessions(const EditArgs& a, std::ostream& out, std::ostream& err) {
  const std::int32_t now = Now();
  // The extremes stand for no bound; INT64_MIN is tested again below to choose where reading
  // starts.
  std::int64_t from = INT64_MIN, to = INT64_MAX;
  if ((a.from && !DayBound("--from", *a.from, false, now, from, err)) ||
      (a.to && !DayBound("--to", *a.to, true, now, to, err))) {
    return kError;
  }
  file::UniqueFd fd = file::OpenLocked(a.file, O_RDONLY, LOCK_SH);
  struct stat st;
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0) {
    err << "hrdb: " << a.file << ": " << std::strerror(errno) << '\n';
    return kError;
  }
  std::uint8_t header[kHeaderSize] = {};
  if (st.st_size >= static_cast<off_t>(kHeaderSize)) file::ReadAll(fd.Get(), header, kHeaderSize, 0);
  const bool withComments = header[0] != kVersionWithoutComments;
  // A range begins at the batch of its start; the records are read up to
  // the first punch in after it, which closes the pairing.
  const off_t start =
      from == INT64_MIN || st.st_size <= static_cast<off_t>(kHeaderSize)
          ? static_cast<off_t>(kHeaderSize)
          : ReadStartFor(fd.Get(), st.st_size, withComments, static_cast<std::int32_t>(from));
  std::vector<TimeDBObject> records;
  std::uint64_t skipped = 0;
  if (st.st_size > static_cast<off_t>(kHeaderSize)) {
    RecordReader reader(fd.Get(), withComments, start);
    TimeDBObject r;
    for (;;) {
      const RecordReader::Step step = reader.Next(&r);
      if (step == RecordReader::Step::kReadError) {
        err << "hrdb: " << a.file << ": cannot be read\n";
        return kError;
      }
      if (step == RecordReader::Step::kEnd) break;
      // The first punch in at or after `to` is kept before the loop ends, since the session before
      // it may need it for pairing. The test comes before the move, after which r's contents can't
      // be relied on.
      const bool past = r.IsPunchIn() && r.time >= to;
      records.push_back(std::move(r));
      if (past) break;
    }
    skipped = reader.SkippedBytes();
  }
  std::vector<editing::Session> sessions;
  const auto at = [&](std::size_t i) -> const TimeDBObject& { return records[i]; };
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!editing::BeginsSession(i, records.size(), at)) continue;
    const TimeDBObject& in = records[i];
    editing::Session s{in.time, std::nullopt, in.project, in.comment};
    // The next record ends the session, and ++i keeps it from being looked at again. Only a
    // session begun by the last record stays without an end.
    if (i + 1 < records.size()) s.end = records[++i].time;
    // The start alone decides: a session from 23:00 to 01:00 belongs to the first day and is shown
    // whole. This also drops a session begun by the punch in read past `to`.
    if (s.start < from || s.start >= to) continue;
    if (a.project && TextAsUtf8(s.project) != TextAsUtf8(*a.project)) continue;
    sessions.push_back(std::move(s));
  }
  if (a.json) {
    nlohmann::ordered_json list = nlohmann::json::array();
    for (const auto& s : sessions) {
      nlohmann::ordered_json j;
      j["start"] = IsoTimeText(s.start);
      j["end"] = s.end ? nlohmann::json(IsoTimeText(*s.end)) : nlohmann::json();
      // An open session is counted up to now, here and in the text form.
      j["seconds"] = static_cast<std::int64_t>(s.end.value_or(now)) - s.start;
      j["project"] = TextAsUtf8(s.project);
      j["comment"] = TextAsUtf8(s.comment);
      j["open"] = s.Open();
      list.push_back(std::move(j));
    }
    out << list.dump(2) << '\n';
  } else {
    for (const auto& s : sessions) {
      out << editing::LocalText(s.start, true) << "  "
          << (s.end ? editing::LocalText(*s.end, true) : std::string("(open)             "))
          << "  " << Duration(static_cast<std::int64_t>(s.end.value_or(now)) - s.start) << "  "
          << TextAsUtf8(s.project);
      if (!s.comment.empty()) out << "  '" << TextAsUtf8(s.comment) << "'";
      out << '\n';
    }
  }
  out.flush();
  // The listing has been printed all the same; damage only changes the status to kProblems.
  if (skipped > 0) {
    err << "hrdb: " << a.file << ": " << skipped << " damaged bytes skipped; see 'hrdb check'\n";
    return kProblems;
  }
  return out ? kClean : kError;
}

// In text, '*' marks the undone steps. With no steps, JSON gives an empty array and text gives a
// sentence.
int ShowHistory(const editing::Editor& editor, const EditArgs& a, std::ostream& out) {
  const std::vector<editing::StepLine> steps = editor.Steps();
  if (a.json) {
    nlohmann::ordered_json list = nlohmann::json::array();
    for (const auto& s : steps) {
      nlohmann::ordered_json j;
      j["step"] = s.number;
      j["made"] = IsoTimeText(static_cast<std::int32_t>(s.made));
      j["sentence"] = s.sentence;
      j["done"] = s.done;
      list.push_back(std::move(j));
    }
    out << list.dump(2) << '\n';
  } else if (steps.empty()) {
    out << "no steps to undo or redo\n";
  } else {
    for (const auto& s : steps) {
      out << (s.done ? "  " : "* ") << s.number << "  "
          << editing::LocalText(static_cast<std::int32_t>(s.made)) << "  " << s.sentence
          << (s.done ? "" : "  (undone; redo brings it back)") << '\n';
    }
  }
  return out.flush() ? kClean : kError;
}

}  // namespace hr::dbtool
