/*
 * Stores what a summary learned about the names in a database's records up to an offset, in one
 * cache file per database path, and gives it back while the database still looks the same there.
 * SaveSummaryNames writes the fields through Writer, seals them with a checksum and renames the
 * finished file into place. LoadSummaryNames takes them back through Reader in the same order,
 * after the checksum and the file's identity agree, and compares the fingerprint of the database's
 * bytes last. A failure at any step yields no names or false, so a caller has to manage without
 * the cache.
 */
#include "reports/summary_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "platform/file_util.h"
#include "platform/paths.h"

namespace hr {

namespace {

// Eight characters without a terminator, so sizeof gives exactly the bytes that are stored.
constexpr char kMagic[8] = {'H', 'R', 'S', 'N', 'A', 'M', 'E', 'S'};
// 2: with each name's first unit time.
constexpr std::uint32_t kFormat = 2;
// Bounds on what is kept and on what a read believes.
constexpr std::size_t kMaxFileBytes = 16 << 20;
// LoadSummaryNames and SaveSummaryNames apply the same bounds, so they must stay shared.
constexpr std::size_t kMaxSpellings = 1 << 20;
constexpr std::size_t kMaxSpelling = 0xFFFF;  // a stored text's longest
// Cache files of databases no longer reported on go once there are more.
constexpr std::size_t kMaxFiles = 32;
// SummaryNamesPath ends its names with this and PruneFolder finds the files by it.
constexpr char kSuffix[] = ".names";

// Two 64-bit lanes of multiply and shift over the bytes: no protection
// against a forger, only against a file that changed or was cut.
class Hasher {
 public:
  // Takes whole words of 8 bytes, then one closing word with the 0 to 7 bytes left and their
  // number in the top byte, so a text and the same text with a zero byte added hash differently.
  // memcpy allows data at any alignment.
  void Add(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; size >= 8; p += 8, size -= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      Mix(w);
    }
    std::uint64_t w = 0;
    std::memcpy(&w, p, size);
    Mix(w ^ (std::uint64_t{size} << 56));
  }
  void Add(std::uint64_t value) { Add(&value, sizeof value); }
  // Works on copies of the lanes and brings in the number of words, leaving the state as it was.
  std::array<std::uint64_t, 2> Result() const {
    auto fin = [](std::uint64_t h) {
      h ^= h >> 33;
      h *= 0xFF51AFD7ED558CCD;
      h ^= h >> 33;
      h *= 0xC4CEB9FE1A85EC53;
      return h ^ (h >> 33);
    };
    return {fin(a_ ^ n_), fin(b_ + n_)};
  }

 private:
  // The second lane takes in the first, so the order of these lines is part of the result.
  // Checksums, fingerprints and cache file names all come from here: after a change, existing
  // files are no longer found or accepted.
  void Mix(std::uint64_t w) {
    ++n_;
    a_ = (a_ ^ w) * 0x9E3779B97F4A7C15;
    a_ ^= a_ >> 29;
    b_ = (b_ + w) * 0xD6E8FEB86659FD93;
    b_ = (b_ << 23 | b_ >> 41) ^ a_;
  }
  std::uint64_t a_ = 0x243F6A8885A308D3, b_ = 0x13198A2E03707344, n_ = 0;
};

struct FileKey {
  std::uint64_t device = 0, inode = 0;
  std::int64_t bornSeconds = 0;
  std::uint32_t bornNanoseconds = 0;
};

// The empty path with AT_EMPTY_PATH asks about the open descriptor itself, not about whatever its
// path names by now. Where the file system reports no birth time, it stays 0 and device and inode
// alone identify the file.
std::optional<FileKey> KeyOf(int fd) {
  struct statx st;
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &st) != 0) return std::nullopt;
  FileKey key;
  key.device = (std::uint64_t{st.stx_dev_major} << 32) | st.stx_dev_minor;
  key.inode = st.stx_ino;
  // A file put in place of another may reuse its inode, never its birth.
  if (st.stx_mask & STATX_BTIME) {
    key.bornSeconds = st.stx_btime.tv_sec;
    key.bornNanoseconds = st.stx_btime.tv_nsec;
  }
  return key;
}

// The database's bytes that the names hang on: its start, pieces spread
// over all before `offset`, and the last pages before it with the batch
// start at it. None when they cannot be read.
std::optional<std::array<std::uint64_t, 2>> Fingerprint(int fd, off_t offset, off_t size) {
  constexpr off_t kAfter = 16, kNear = 8192, kPiece = 256, kPieces = 32;
  // The 16 bytes after the offset must exist, as the last piece reads them; a database cut shorter
  // than that has no fingerprint.
  if (offset < 0 || offset > size - kAfter) return std::nullopt;
  Hasher hasher;
  hasher.Add(static_cast<std::uint64_t>(offset));
  std::string bytes;
  // Hashes the bytes from `from` up to `to`, with a start below 0 moved to 0. An empty range
  // counts as success, which lets offset 0 pass through the pieces below.
  const auto add = [&](off_t from, off_t to) {
    from = std::max<off_t>(from, 0);
    if (to <= from) return true;
    bytes.resize(static_cast<std::size_t>(to - from));
    if (!file::ReadAll(fd, bytes.data(), bytes.size(), from)) return false;
    hasher.Add(bytes.data(), bytes.size());
    return true;
  };
  if (!add(0, std::min(kPiece, offset))) return std::nullopt;
  // For offset 1000000 the pieces of 256 bytes start at 31250, 62500 and so on up to 968750, and
  // the last read covers 991808 to 1000016. At most 16400 bytes are read, however large the
  // database is.
  for (off_t i = 1; i < kPieces; ++i) {
    const off_t at = offset / kPieces * i;
    if (!add(at, std::min(at + kPiece, offset))) return std::nullopt;
  }
  if (!add(offset - kNear, offset + kAfter)) return std::nullopt;
  return hasher.Result();
}

class Writer {
 public:
  void Bytes(const void* data, std::size_t size) {
    out_.append(static_cast<const char*>(data), size);
  }
  void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void U32(std::uint32_t v) {
    // Lowest byte first whatever the machine's own order: the number 2 becomes the bytes 2, 0, 0,
    // 0.
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  std::string& Out() { return out_; }

 private:
  std::string out_;
};

// Reads what Writer wrote; every read past the end fails and stays failed.
class Reader {
 public:
  // Keeps only a view, so the bytes must outlive the reader and the views it returns.
  explicit Reader(std::string_view in) : in_(in) {}
  bool Ok() const { return ok_; }
  std::size_t Left() const { return in_.size() - at_; }
  std::string_view Bytes(std::size_t size) {
    // After a failure the view is empty and Number makes 0 of it, so several fields can be read in
    // a row and Ok asked once, before any of them is used.
    if (!ok_ || Left() < size) {
      ok_ = false;
      return {};
    }
    const std::string_view out = in_.substr(at_, size);
    at_ += size;
    return out;
  }
  std::uint64_t Number(int bytes) {
    const std::string_view b = Bytes(static_cast<std::size_t>(bytes));
    std::uint64_t v = 0;
    for (std::size_t i = b.size(); i-- > 0;) v = v << 8 | static_cast<unsigned char>(b[i]);
    return v;
  }
  std::uint8_t U8() { return static_cast<std::uint8_t>(Number(1)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Number(4)); }
  std::uint64_t U64() { return Number(8); }

 private:
  std::string_view in_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// Loading builds these same bytes and compares them whole, so the layout is defined in this one
// place. The flag is part of the key but not of the path: names saved with comments are not taken
// for a read without them, and the two replace each other in one file.
void WriteKey(Writer& w, const FileKey& key, bool withComments) {
  w.U64(key.device);
  w.U64(key.inode);
  w.U64(static_cast<std::uint64_t>(key.bornSeconds));
  w.U32(key.bornNanoseconds);
  w.U8(withComments ? 1 : 0);
}

// Keeps the newest kMaxFiles cache files of `folder`.
void PruneFolder(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::pair<std::int64_t, std::string>> files;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    // The temporary files of SaveSummaryNames end in ".names." and six more characters, so the
    // suffix test alone would miss them.
    const bool temporary = name.find(std::string(kSuffix) + ".") != std::string_view::npos;
    if (!name.ends_with(kSuffix) && !temporary) continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (temporary) {
      // Left by a run killed while writing; one being written is younger.
      if (st.st_mtim.tv_sec + 3600 < std::time(nullptr)) ::unlinkat(::dirfd(dir), entry->d_name, 0);
      continue;
    }
    // The time in nanoseconds comes first in the pair, so sorting puts the oldest first; equal
    // times go by name. The name is copied because the next readdir may overwrite the entry.
    files.emplace_back(std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec,
                       std::string(name));
  }
  ::closedir(dir);
  if (files.size() <= kMaxFiles) return;
  std::sort(files.begin(), files.end());
  // Adding on the left avoids an unsigned subtraction. With 35 files, indexes 0 to 2 go and the 32
  // newest stay.
  for (std::size_t i = 0; i + kMaxFiles < files.size(); ++i) {
    ::unlink((folder + "/" + files[i].second).c_str());
  }
}

}  // namespace

// The checksum takes the last 16 bytes, which LoadSummaryNames cuts off again before it reads the
// body.
std::string SealSummaryNames(std::string_view body) {
  Hasher sum;
  sum.Add(body.data(), body.size());
  const std::array<std::uint64_t, 2> checksum = sum.Result();
  Writer w;
  w.Bytes(body.data(), body.size());
  w.U64(checksum[0]);
  w.U64(checksum[1]);
  return std::move(w.Out());
}

// The name is a hash of the full path, so a database keeps its file from run to run without its
// path showing. Without a cache directory the result is empty, which loading and saving both take
// as having no cache.
std::string SummaryNamesPath(const std::string& databasePath) {
  const std::string cache = platform::CacheDirectory();
  if (cache.empty()) return {};
  const std::string full = platform::FullPath(databasePath);
  Hasher hasher;
  hasher.Add(full.data(), full.size());
  const std::array<std::uint64_t, 2> h = hasher.Result();
  // Room for "summary-", 32 hexadecimal digits and the terminator, 41 characters in all.
  char name[48];
  std::snprintf(name, sizeof name, "summary-%016llx%016llx", static_cast<unsigned long long>(h[0]),
                static_cast<unsigned long long>(h[1]));
  return cache + "/chronotallyware/" + name + kSuffix;
}

// `fd` is the open database and `size` its length. Every refusal returns nullopt without saying
// why, and names read halfway are dropped with it.
std::optional<SummaryNames> LoadSummaryNames(const std::string& cachePath, int fd, off_t size,
                                             bool withComments) {
  if (cachePath.empty()) return std::nullopt;
  UniqueFd in = file::OpenRegular(cachePath, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st;
  if (!in.Valid() || ::fstat(in.Get(), &st) != 0 || st.st_size < 0 ||
      static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  if (!file::ReadAll(in.Get(), bytes.data(), bytes.size(), 0)) return std::nullopt;
  in.Reset();
  // The checksum first: a cut or damaged file goes before anything of it
  // is believed.
  constexpr std::size_t kSumSize = 16;
  // Also keeps the subtraction below from wrapping on a very short file.
  if (bytes.size() < sizeof kMagic + kSumSize) return std::nullopt;
  const std::string_view body(bytes.data(), bytes.size() - kSumSize);
  Hasher sum;
  sum.Add(body.data(), body.size());
  Reader tail(std::string_view(bytes).substr(body.size()));
  const std::array<std::uint64_t, 2> expected = sum.Result();
  if (tail.U64() != expected[0] || tail.U64() != expected[1]) return std::nullopt;

  Reader r(body);
  if (r.Bytes(sizeof kMagic) != std::string_view(kMagic, sizeof kMagic) || r.U32() != kFormat) {
    return std::nullopt;
  }
  const std::optional<FileKey> key = KeyOf(fd);
  if (!key) return std::nullopt;
  Writer keyBytes;
  WriteKey(keyBytes, *key, withComments);
  if (r.Bytes(keyBytes.Out().size()) != keyBytes.Out()) return std::nullopt;
  SummaryNames names;
  names.offset = static_cast<off_t>(r.U64());
  // Declarators in one declaration are evaluated from left to right, so the reads keep the order
  // of the file; as arguments of one call they would not.
  const std::uint64_t print0 = r.U64(), print1 = r.U64();
  const std::uint8_t any = r.U8(), ascending = r.U8();
  names.last = static_cast<std::int32_t>(r.U32());
  names.latest = static_cast<std::int32_t>(r.U32());
  names.skipped = r.U64();
  const std::uint32_t count = r.U32();
  // Every spelling takes at least the 4 bytes of its length, so a count above a quarter of what is
  // left cannot be true and is refused before memory is reserved for it. An offset past the
  // database's size means the database has shrunk.
  if (!r.Ok() || any > 1 || ascending > 1 || count > kMaxSpellings || count > r.Left() / 4 ||
      names.offset > size || (any == 0 && count != 0) ||
      names.skipped > static_cast<std::uint64_t>(size)) {
    return std::nullopt;
  }
  names.any = any != 0;
  names.ascending = ascending != 0;
  names.spellings.reserve(count);
  // Holds views into the file's bytes, which stay in place, and refuses a spelling that comes
  // twice.
  std::unordered_set<std::string_view> seen;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t length = r.U32();
    if (length > kMaxSpelling) return std::nullopt;
    const std::string_view spelling = r.Bytes(length);
    if (!r.Ok() || spelling.find('\0') != std::string_view::npos || !seen.insert(spelling).second) {
      return std::nullopt;
    }
    names.spellings.emplace_back(spelling);
  }
  names.heads.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto head = static_cast<std::int32_t>(r.U32());
    // Where the records ascend, each name is first met no earlier than the
    // one before it, and no later than the last record.
    if (names.ascending && ((i > 0 && head < names.heads.back()) || head > names.last)) {
      return std::nullopt;
    }
    names.heads.push_back(head);
  }
  const std::uint8_t lastIn = r.U8();
  if (!r.Ok() || lastIn > 1 || (lastIn == 1 && any == 0)) return std::nullopt;
  names.lastIn = lastIn != 0;
  const std::uint32_t probes = r.U32();
  // The probes end the body at 12 bytes each, 8 for the offset and 4 for the time, so they must
  // fill the rest exactly: 3 probes need 36 bytes.
  if (!r.Ok() || probes > kMaxSummaryProbes || probes != r.Left() / 12 || r.Left() % 12 != 0) {
    return std::nullopt;
  }
  names.probes.reserve(probes);
  for (std::uint32_t i = 0; i < probes; ++i) {
    SummaryNames::Probe probe;
    probe.offset = static_cast<off_t>(r.U64());
    probe.time = static_cast<std::int32_t>(r.U32());
    // The offsets must rise strictly and lie before the offset the names reach to.
    if (probe.offset < 0 || probe.offset >= names.offset ||
        (!names.probes.empty() && probe.offset <= names.probes.back().offset)) {
      return std::nullopt;
    }
    names.probes.push_back(probe);
  }
  if (!r.Ok() || r.Left() != 0) return std::nullopt;
  // Last, as it reads the database: the bytes the names were met in.
  const auto print = Fingerprint(fd, names.offset, size);
  if (!print || (*print)[0] != print0 || (*print)[1] != print1) return std::nullopt;
  return names;
}

// Returns false when nothing was stored; a cache file already at the path then stays as it was,
// because only the rename touches it.
bool SaveSummaryNames(const std::string& cachePath, int fd, bool withComments,
                      const SummaryNames& names) {
  if (cachePath.empty() || names.spellings.size() > kMaxSpellings ||
      names.heads.size() != names.spellings.size()) {
    return false;
  }
  const std::optional<FileKey> key = KeyOf(fd);
  struct stat st;
  if (!key || ::fstat(fd, &st) != 0) return false;
  const auto print = Fingerprint(fd, names.offset, st.st_size);
  if (!print) return false;
  Writer w;
  // Order and widths must match LoadSummaryNames field by field; a change to either needs a new
  // kFormat, so that files in the former layout are refused.
  w.Bytes(kMagic, sizeof kMagic);
  w.U32(kFormat);
  WriteKey(w, *key, withComments);
  w.U64(static_cast<std::uint64_t>(names.offset));
  w.U64((*print)[0]);
  w.U64((*print)[1]);
  w.U8(names.any ? 1 : 0);
  w.U8(names.ascending ? 1 : 0);
  w.U32(static_cast<std::uint32_t>(names.last));
  w.U32(static_cast<std::uint32_t>(names.latest));
  w.U64(names.skipped);
  w.U32(static_cast<std::uint32_t>(names.spellings.size()));
  for (const std::string& spelling : names.spellings) {
    // What a read would refuse is not written.
    if (spelling.size() > kMaxSpelling || spelling.find('\0') != std::string::npos) return false;
    w.U32(static_cast<std::uint32_t>(spelling.size()));
    w.Bytes(spelling.data(), spelling.size());
    // Checked inside the loop so the buffer stops growing early; the 16 bytes are left for the
    // checksum.
    if (w.Out().size() > kMaxFileBytes - 16) return false;
  }
  for (const std::int32_t head : names.heads) w.U32(static_cast<std::uint32_t>(head));
  w.U8(names.lastIn ? 1 : 0);
  if (names.probes.size() > kMaxSummaryProbes) return false;
  w.U32(static_cast<std::uint32_t>(names.probes.size()));
  for (const SummaryNames::Probe& probe : names.probes) {
    w.U64(static_cast<std::uint64_t>(probe.offset));
    w.U32(static_cast<std::uint32_t>(probe.time));
  }
  if (w.Out().size() > kMaxFileBytes - 16) return false;
  const std::string sealed = SealSummaryNames(w.Out());

  const std::size_t slash = cachePath.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : cachePath.substr(0, slash);
  if (!platform::MakeDirectories(folder)) return false;
  // In the same folder as the target, because rename replaces a file in one step only within a
  // file system. A reader thus opens either the former file or the complete new one.
  std::string temporary = cachePath + ".XXXXXX";
  const int out = ::mkostemp(temporary.data(), O_CLOEXEC);  // mode 0600
  if (out < 0) return false;
  const bool written = file::WriteAll(out, sealed.data(), sealed.size(), 0);
  const bool closed = ::close(out) == 0;
  // A failed close counts as a failed write, since some file systems report write errors only
  // then. The rename runs only after both succeeded.
  if (!written || !closed || ::rename(temporary.c_str(), cachePath.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // After the rename, so that the new file is counted among those kept.
  PruneFolder(folder);
  return true;
}

}  // namespace hr
