// Reads that begin inside the file against a forward read of the whole
// file, over generated files: whenever the read from the end answers, it
// gives what the forward read ends with, and a file read in parts gives
// what the forward read does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>

#include "database/record_reader.h"
#include "database/time_database.h"
#include "platform/unique_fd.h"
#include "support/archive_bytes.h"
#include "support/test_support.h"

namespace hr::test {
namespace {

const std::string kBatchStart = BatchStart();
const std::string kRecordTag = ClassRef(1);

std::string Body(const TimeDBObject& r) {
  return RecordBody(r.project, r.time, static_cast<std::uint8_t>(r.kind), r.comment);
}

struct Generator {
  std::mt19937 rng;
  std::int32_t time = 1'700'000'000;

  bool Chance(int percent) { return static_cast<int>(rng() % 100) < percent; }

  // Mostly plain names; now and then a text that holds a batch start, one
  // followed by what looks like a whole record, or a long text.
  std::string AnyText() {
    switch (rng() % 12) {
      case 0:
        return "";
      case 1:
        return "x" + kBatchStart + "y";
      case 2:
        return kBatchStart + Body({"fake", 5, 1, ""});
      case 3:
        return std::string(300 + rng() % 400, 'L');
      case 4:
        return kRecordTag + "ab";
      case 5:
        return "tail" + kBatchStart;
      default:
        return "Project " + std::to_string(rng() % 7);
    }
  }

  TimeDBObject Record() {
    time += static_cast<std::int32_t>(rng() % 5000);
    return {AnyText(), time, static_cast<std::int16_t>(rng() % 2), Chance(30) ? AnyText() : ""};
  }

  std::string Batch(int records) {
    std::string out;
    for (int i = 0; i < records; ++i) {
      out += i == 0 ? kBatchStart : kRecordTag;
      out += Body(Record());
    }
    return out;
  }

  // A file of many batches (punching), a few big ones (rewrites of this or
  // an older version), damaged or cut in places.
  std::string File() {
    std::string bytes = DbHeader();
    const int shape = static_cast<int>(rng() % 3);
    const int batches = 1 + static_cast<int>(rng() % 40);
    for (int b = 0; b < batches; ++b) {
      int size = 1;
      if (shape == 1) size = 1 + static_cast<int>(rng() % 256);
      if (shape == 2) size = b + 1 == batches ? 1 + static_cast<int>(rng() % 3000) : 1;
      bytes += Batch(size);
    }
    const int damage = static_cast<int>(rng() % 6);
    if (damage == 0 && bytes.size() > 9) {
      bytes.resize(8 + rng() % (bytes.size() - 8));  // cut anywhere
    } else if (damage == 1) {
      bytes[8 + rng() % (bytes.size() - 8)] ^= static_cast<char>(1 + rng() % 255);
    } else if (damage == 2 && bytes.size() > 40) {
      bytes.resize(bytes.size() - 1 - rng() % 30);  // a cut last record
    } else if (damage == 3) {
      bytes += std::string(1 + rng() % 40, static_cast<char>(rng()));  // garbage tail
    }
    return bytes;
  }
};

struct Forward {
  bool any = false;
  TimeDBObject last;
  off_t boundary = 0;
  off_t end = 0;
};

Forward ReadForward(int fd) {
  Forward f;
  RecordReader reader(fd, true);
  TimeDBObject record;
  for (;;) {
    const RecordReader::Step step = reader.Next(&record);
    if (step != RecordReader::Step::kRecord) break;
    f.any = true;
    f.last = record;
  }
  f.boundary = reader.Boundary();
  f.end = reader.End();
  return f;
}

// The file of `seed`, written at `path` and opened for reading.
UniqueFd OpenGenerated(std::uint32_t seed, const std::string& path, std::string& bytes) {
  Generator gen{std::mt19937(seed)};
  bytes = gen.File();
  WriteFile(path, bytes);
  return UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

TEST(TailFromEndTest, AgreesWithAForwardReadOrDeclines) {
  TempDir dir;
  const std::string path = dir.File("t.hrd");
  int answered = 0, cleanFiles = 0, cleanAnswered = 0;
  for (std::uint32_t seed = 1; seed <= 1500; ++seed) {
    std::string bytes;
    const UniqueFd fd = OpenGenerated(seed, path, bytes);
    ASSERT_TRUE(fd.Valid());
    const Forward forward = ReadForward(fd.Get());
    RecordTail tail;
    const bool found = FindTailFromEnd(fd.Get(), static_cast<off_t>(bytes.size()), true, tail);
    const bool clean = forward.boundary == static_cast<off_t>(bytes.size());
    cleanFiles += clean;
    if (!found) continue;
    ++answered;
    cleanAnswered += clean;
    ASSERT_TRUE(clean) << "seed " << seed << ": a tail behind unreadable bytes";
    ASSERT_EQ(tail.boundary, forward.boundary) << "seed " << seed;
    ASSERT_EQ(tail.any, forward.any) << "seed " << seed;
    if (tail.any) {
      ASSERT_EQ(tail.last.project, forward.last.project) << "seed " << seed;
      ASSERT_EQ(tail.last.time, forward.last.time) << "seed " << seed;
      ASSERT_EQ(tail.last.kind, forward.last.kind) << "seed " << seed;
      ASSERT_EQ(tail.last.comment, forward.last.comment) << "seed " << seed;
    }
  }
  // Even with batch starts in every fourth text, whole files mostly answer
  // from the end.
  EXPECT_GT(cleanAnswered * 4, cleanFiles) << answered << " of " << cleanFiles;
}

struct Read {
  std::vector<TimeDBObject> records;
  std::uint64_t skipped = 0;
  RecordReader::Step last = RecordReader::Step::kEnd;
};

// What a reader from `from` up to `until` meets, taken as the fast path
// takes records, added to `read`.
void ReadPart(int fd, off_t from, off_t until, Read& read) {
  RecordReader reader(fd, true, from, until);
  RecordView view;
  while ((read.last = reader.NextView(view)) == RecordReader::Step::kRecord) {
    read.records.push_back({std::string(view.project), view.time, view.kind, std::string(view.comment)});
  }
  read.skipped += reader.SkippedBytes();
}

TEST(PartStartsTest, PartsReadWhatAForwardReadDoes) {
  TempDir dir;
  const std::string path = dir.File("t.hrd");
  int split = 0;
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    std::string bytes;
    const UniqueFd fd = OpenGenerated(seed, path, bytes);
    ASSERT_TRUE(fd.Valid());
    const off_t size = static_cast<off_t>(bytes.size());
    Read whole;
    ReadPart(fd.Get(), kHeaderSize, -1, whole);
    for (int parts : {2, 5}) {
      const std::vector<off_t> starts = PartStarts(fd.Get(), size, true, parts);
      ASSERT_FALSE(starts.empty());
      ASSERT_LE(starts.size(), static_cast<std::size_t>(parts));
      ASSERT_EQ(starts[0], static_cast<off_t>(kHeaderSize));
      split += starts.size() > 1;
      Read inParts;
      for (std::size_t i = 0; i < starts.size(); ++i) {
        ASSERT_TRUE(i == 0 || starts[i] > starts[i - 1]);
        ReadPart(fd.Get(), starts[i], i + 1 < starts.size() ? starts[i + 1] : -1, inParts);
        ASSERT_EQ(inParts.last, RecordReader::Step::kEnd) << "seed " << seed;
      }
      ASSERT_EQ(inParts.skipped, whole.skipped) << "seed " << seed << ", " << parts << " parts";
      ASSERT_EQ(inParts.records.size(), whole.records.size()) << "seed " << seed;
      for (std::size_t i = 0; i < whole.records.size(); ++i) {
        const TimeDBObject &a = inParts.records[i], &b = whole.records[i];
        ASSERT_TRUE(a.project == b.project && a.time == b.time && a.kind == b.kind &&
                    a.comment == b.comment)
            << "seed " << seed << ", " << parts << " parts, record " << i;
      }
    }
  }
  // Most files have batch starts to cut at.
  EXPECT_GT(split, 400);
}

// The bisection steers by batch starts that may lie in a text and takes
// only a sure one: the read from where it lands meets the records a
// forward read of the whole file ends with, the first of them before the
// start looked for.
TEST(ReadStartForTest, LandsWhereAForwardReadGoesOn) {
  TempDir dir;
  const std::string path = dir.File("t.hrd");
  int inside = 0;
  for (std::uint32_t seed = 1; seed <= 100; ++seed) {
    // Hundreds of batches, each of one record (punching) or of some.
    Generator gen{std::mt19937(seed)};
    std::string bytes = DbHeader();
    const bool punched = gen.Chance(50);
    for (int b = 0; b < 600; ++b)
      bytes += gen.Batch(punched ? 1 : 1 + static_cast<int>(gen.rng() % 20));
    if (gen.Chance(30)) bytes[8 + gen.rng() % (bytes.size() - 8)] ^= 0x5A;
    WriteFile(path, bytes);
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd.Valid());
    Read whole;
    ReadPart(fd.Get(), kHeaderSize, -1, whole);
    if (whole.records.empty()) continue;
    std::mt19937 rng(seed);
    for (int k = 0; k < 4; ++k) {
      const TimeDBObject& at = whole.records[rng() % whole.records.size()];
      const off_t from = ReadStartFor(fd.Get(), static_cast<off_t>(bytes.size()), true, at.time);
      if (from == static_cast<off_t>(kHeaderSize)) continue;
      ++inside;
      Read rest;
      ReadPart(fd.Get(), from, -1, rest);
      ASSERT_FALSE(rest.records.empty()) << "seed " << seed;
      ASSERT_LE(rest.records.size(), whole.records.size());
      const std::size_t skip = whole.records.size() - rest.records.size();
      for (std::size_t i = 0; i < rest.records.size(); ++i) {
        const TimeDBObject &a = rest.records[i], &b = whole.records[skip + i];
        ASSERT_TRUE(a.project == b.project && a.time == b.time && a.kind == b.kind &&
                    a.comment == b.comment)
            << "seed " << seed << ", from " << from << ", record " << i;
      }
      EXPECT_LT(rest.records.front().time, at.time) << "seed " << seed;
    }
  }
  // Most starts lie far enough into the file to be bisected to.
  EXPECT_GT(inside, 250);
}

// Files as punching and rewrites make them, with plain names: the read
// from the end always answers.
TEST(TailFromEndTest, AnswersForPunchedAndRewrittenFiles) {
  TempDir dir;
  const std::string path = dir.File("t.hrd");
  for (int batchSize : {1, 256, 32764}) {
    std::string bytes = DbHeader();
    int written = 0;
    for (int i = 0; i < 40000; ++i) {
      bytes += i % batchSize == 0 ? kBatchStart : kRecordTag;
      bytes += Body({"Project " + std::to_string(i % 9), 1'700'000'000 + i, static_cast<std::int16_t>(i % 2), ""});
      ++written;
    }
    WriteFile(path, bytes);
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    RecordTail tail;
    ASSERT_TRUE(FindTailFromEnd(fd.Get(), static_cast<off_t>(bytes.size()), true, tail)) << batchSize;
    EXPECT_EQ(tail.last.time, 1'700'000'000 + written - 1);
    EXPECT_EQ(tail.last.project, "Project " + std::to_string((written - 1) % 9));
  }
}

}  // namespace
}  // namespace hr::test
