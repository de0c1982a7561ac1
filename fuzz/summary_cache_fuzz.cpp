// The summary's kept names read from any bytes, beside a database of fixed
// punches. Unless the first byte says to take the input as it is, it
// follows the head of a file a run kept for the database (its identity,
// offset and fingerprint) and is sealed with its checksum, so the reader
// looks past them to the names, counts and probes. Any file is read or
// refused, and the walks run with it, without a fault; a file taken as it
// is, never sealed, is never believed.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "platform/unique_fd.h"
#include "reports/summary_cache.h"
#include "reports/summary_range.h"

namespace {

constexpr std::int32_t kFirst = 760000000;

// A batch of one record, as a punch appends it.
std::string Punch(const std::string& project, std::int32_t time, bool in) {
  std::string bytes("\xff\xff\x00\x00\x0c\x00TimeDBObject", 18);
  bytes += static_cast<char>(project.size());
  bytes += project;
  for (int i = 0; i < 4; ++i)
    bytes += static_cast<char>(static_cast<std::uint32_t>(time) >> (8 * i));
  bytes += static_cast<char>(in ? 1 : 0);
  bytes += '\0';  // no comment
  return bytes;
}

const std::string& Database() {
  static const std::string path = [] {
    const std::string file = hr::fuzz::RunFolder() + "/history.hrd";
    std::string bytes("\x12\x00\x00\x00\x00\x00\x00\x00", 8);
    for (int i = 0; i < 8000; ++i) {
      bytes += Punch("Project " + std::to_string(i / 2 * 7 % 23), kFirst + i * 600, i % 2 == 0);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return file;
  }();
  return path;
}

struct Walked {
  std::vector<std::string> names;
  std::vector<std::int32_t> totals;
  std::uint64_t skipped = 0;
  bool operator==(const Walked&) const = default;
};

Walked Walk(int fd, off_t size, std::int32_t start, std::int32_t end, const std::string* kept) {
  Walked w;
  hr::ProjectSummaryWalk walk =
      kept ? hr::WalkSummaryWithKeptNames(fd, size, true, start, end, *kept, w.skipped)
           : hr::WalkProjectSummary(fd, size, true, start, end, 1, w.skipped);
  w.names = walk.Names();
  w.totals = walk.Totals();
  return w;
}

// The kept file a run writes for Database(), checksum left off.
const std::string& GenuineBody(int fd, off_t size) {
  static const std::string body = [&] {
    const std::string path = hr::fuzz::RunFolder() + "/genuine.names";
    // Twice: the second run keeps the probes of its search too.
    for (int run = 0; run < 2; ++run)
      Walk(fd, size, kFirst + 5000 * 600, kFirst + 6000 * 600, &path);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 16) std::abort();
    return bytes.substr(0, bytes.size() - 16);
  }();
  return body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool asItIs = data[0] & 1;
  hr::UniqueFd fd(::open(Database().c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0) std::abort();
  std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!asItIs) {
    // What follows the database's identity, offset and fingerprint: the
    // kept file's own claims, sealed.
    constexpr std::size_t kClaimsAt = 65;
    body = hr::SealSummaryNames(GenuineBody(fd.Get(), st.st_size).substr(0, kClaimsAt) + body);
  }
  const auto write = [&] {
    return hr::fuzz::InputFile(reinterpret_cast<const std::uint8_t*>(body.data()), body.size(),
                               "kept.names");
  };
  const std::string kept = write();
  // A range within the history, then one from before every record.
  Walk(fd.Get(), st.st_size, kFirst + 5000 * 600, kFirst + 6000 * 600, &kept);
  write();
  const std::int32_t before = kFirst - 86400, after = kFirst + 9000 * 600;
  const Walked walked = Walk(fd.Get(), st.st_size, before, after, &kept);
  // Bytes not sealed are never believed: the walk is that of every record.
  if (asItIs && !(walked == Walk(fd.Get(), st.st_size, before, after, nullptr))) std::abort();
  return 0;
}
