// The histories the benchmarks run on, in the two shapes a file takes:
// built by punching (each record its own batch, about 35 bytes a record)
// or rewritten by a deletion or a conversion (batches of 256). Working days
// of 40 sessions of 5 to 20 minutes from 1992 on, 200 projects, a comment
// on one punch in of twenty; 1,000,000 records reach into 2026. The files
// are made once per run in the temporary folder and go when it ends.
#pragma once

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "database/time_database.h"
#include "database/time_text.h"

namespace hr::bench {

enum class Shape { kPunched, kRewritten };

struct History {
  std::string path;
  std::int32_t first = 0;  // the first record's day, 00:00:00
  std::int32_t last = 0;   // the last record's day, 23:59:59
  std::size_t records = 0;
};

inline const char* ShapeName(Shape shape) {
  return shape == Shape::kPunched ? "punched" : "rewritten";
}

// "/1000000/punched": the end of a benchmark's name.
inline std::string Tail(std::size_t records, Shape shape) {
  std::string tail(1, '/');
  tail += std::to_string(records);
  tail += '/';
  tail += ShapeName(shape);
  return tail;
}

// The zone every benchmark reports in.
inline void UseBenchZone() {
  ::setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  ::tzset();
}

inline std::vector<TimeDBObject> HistoryRecords(std::size_t count) {
  UseBenchZone();
  std::vector<TimeDBObject> records;
  records.reserve(count);
  std::mt19937 rng(19920101);
  for (std::int32_t day = *MakePunchTime(92, 1, 1, 0, 0, 0); records.size() < count;
       day += 86400) {
    std::int32_t t = day + 6 * 3600 + static_cast<std::int32_t>(rng() % 1800);
    for (int i = 0; i < 40 && records.size() < count; ++i) {
      const std::string project = "Project " + std::to_string(rng() % 200);
      records.push_back({project, t, kPunchIn, rng() % 20 ? "" : "a comment"});
      t += 300 + static_cast<std::int32_t>(rng() % 900);
      if (records.size() < count) records.push_back({project, t, kPunchOut, ""});
      t += static_cast<std::int32_t>(rng() % 300);
    }
  }
  return records;
}

inline const History& MakeHistory(std::size_t count, Shape shape) {
  static struct Made : std::map<std::pair<std::size_t, Shape>, History> {
    ~Made() {
      for (const auto& [key, history] : *this) std::filesystem::remove(history.path);
    }
  } made;
  const auto key = std::make_pair(count, shape);
  auto found = made.find(key);
  if (found != made.end()) return found->second;
  const std::vector<TimeDBObject> records = HistoryRecords(count);
  History h;
  h.path = (std::filesystem::temp_directory_path() /
            ("hrbench-" + std::to_string(count) + "-" + ShapeName(shape) + ".hrd"))
               .string();
  h.records = records.size();
  if (!records.empty()) {
    const LocalParts a = ToLocal(records.front().time), b = ToLocal(records.back().time);
    h.first = *MakePunchTimeOfYear(a.year, a.month, a.day, 0, 0, 0);
    h.last = *MakePunchTimeOfYear(b.year, b.month, b.day, 23, 59, 59);
  }
  std::string bytes("\x12\x00\x00\x00\x00\x00\x00\x00", 8);
  if (shape == Shape::kRewritten) {
    bytes += EncodeRecordBatches(records);
  } else {
    for (const TimeDBObject& record : records) bytes += EncodeRecordBatches({record});
  }
  std::ofstream(h.path, std::ios::binary | std::ios::trunc) << bytes;
  return made.emplace(key, h).first->second;
}

// Days of 400 sessions of half a minute to two minutes from 1992 on, the
// same 200 projects: dense enough that 10,000,000 records end before 2027,
// so that the last month holds as many records at 100,000 as at 10,000,000.
// Written to `folder` a piece at a time (a file of 10,000,000 records is
// 350 MB), once per run.
inline const History& MakeDenseHistory(std::size_t count, Shape shape,
                                       const std::filesystem::path& folder) {
  static std::map<std::pair<std::size_t, Shape>, History> made;
  const auto key = std::make_pair(count, shape);
  auto found = made.find(key);
  if (found != made.end()) return found->second;
  UseBenchZone();
  History h;
  h.path = (folder / ("dense-" + std::to_string(count) + "-" + ShapeName(shape) + ".hrd")).string();
  std::ofstream out(h.path, std::ios::binary | std::ios::trunc);
  out << std::string("\x12\x00\x00\x00\x00\x00\x00\x00", 8);
  std::vector<TimeDBObject> piece;
  const auto flush = [&] {
    if (shape == Shape::kRewritten) {
      out << EncodeRecordBatches(piece);
    } else {
      for (const TimeDBObject& record : piece) out << EncodeRecordBatches({record});
    }
    piece.clear();
  };
  std::mt19937 rng(19920101);
  std::int32_t firstTime = 0, lastTime = 0;
  for (std::int32_t day = *MakePunchTime(92, 1, 1, 0, 0, 0); h.records < count; day += 86400) {
    std::int32_t t = day + 6 * 3600 + static_cast<std::int32_t>(rng() % 1800);
    for (int i = 0; i < 400 && h.records < count; ++i) {
      const std::string project = "Project " + std::to_string(rng() % 200);
      if (h.records == 0) firstTime = t;
      piece.push_back({project, t, kPunchIn, rng() % 20 ? "" : "a comment"});
      lastTime = t;
      t += 30 + static_cast<std::int32_t>(rng() % 90);
      if (++h.records < count) {
        piece.push_back({project, t, kPunchOut, ""});
        lastTime = t;
        ++h.records;
      }
      t += static_cast<std::int32_t>(rng() % 30);
      // Whole batches of 256 in every piece, as one rewrite would write them.
      if (piece.size() >= 65536) flush();
    }
  }
  flush();
  out.close();
  if (h.records > 0) {
    const LocalParts a = ToLocal(firstTime), b = ToLocal(lastTime);
    h.first = *MakePunchTimeOfYear(a.year, a.month, a.day, 0, 0, 0);
    h.last = *MakePunchTimeOfYear(b.year, b.month, b.day, 23, 59, 59);
  }
  return made.emplace(key, h).first->second;
}

}  // namespace hr::bench
