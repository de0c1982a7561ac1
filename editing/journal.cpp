/*
 * Stores the undo steps of one database as checksummed binary files, beside a text index that
 * tells their order and which of them are done. A step's fingerprints and sizes let a caller
 * decide whether a given file is the one before or after it. SaveStep belongs before the Save
 * whose index names the step, so that a stored index does not point at a file not yet written.
 * Load fills index_, which Save writes out and Tidy uses to choose the files to delete.
 */
#include "editing/journal.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/file_util.h"

namespace hr::editing {

namespace {

constexpr char kStepMagic[] = "HRSTEP1\n";
constexpr char kIndexHead[] = "Chronotallyware undo journal 1";

// Lowest byte first whatever the machine's order: 0x0102 is stored as 02 01 and six zeros.
void Put64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
bool Get64(std::string_view in, std::size_t& at, std::uint64_t& v) {
  if (at + 8 > in.size()) return false;
  v = 0;
  for (int i = 0; i < 8; ++i) v |= std::uint64_t{static_cast<std::uint8_t>(in[at + i])} << (8 * i);
  at += 8;
  return true;
}
void PutText(std::string& out, std::string_view text) {
  Put64(out, text.size());
  out.append(text);
}
// The length is compared with what remains, not added to `at`: a huge damaged length could wrap
// the sum and pass.
bool GetText(std::string_view in, std::size_t& at, std::string& text) {
  std::uint64_t n;
  if (!Get64(in, at, n) || n > in.size() - at) return false;
  text.assign(in.substr(at, n));
  at += n;
  return true;
}

std::uint64_t Checksum(std::string_view bytes) {
  Fingerprint f;
  f.Add(bytes);
  return f.Value();
}

// For "/a/b" it makes "/a", then "/a/b"; the last pass has `at` = npos, so substr gives the whole
// path. A folder that exists already is no failure.
bool MakeFolders(const std::string& path) {
  for (std::size_t at = 1; at != std::string::npos;) {
    at = path.find('/', at + 1);
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

// Gathers bytes into words of eight across calls, so on a little-endian machine the way the input
// is cut does not matter: 3 bytes and then 13 mix the same two words as 16 at once. The first loop
// completes a word left over from the last call.
void Fingerprint::Add(std::string_view bytes) {
  length_ += bytes.size();
  std::size_t i = 0;
  const auto mix = [this](std::uint64_t w) {
    hash_ = (hash_ ^ w) * 0x9E3779B97F4A7C15ULL;
    hash_ ^= hash_ >> 29;
  };
  while (pendingBytes_ > 0 && pendingBytes_ < 8 && i < bytes.size()) {
    pending_ |= std::uint64_t{static_cast<std::uint8_t>(bytes[i++])} << (8 * pendingBytes_++);
    if (pendingBytes_ == 8) {
      mix(pending_);
      pending_ = 0;
      pendingBytes_ = 0;
    }
  }
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    mix(w);
  }
  // Bytes are left here only if no word is pending, so at most seven are stored.
  for (; i < bytes.size(); ++i) {
    pending_ |= std::uint64_t{static_cast<std::uint8_t>(bytes[i])} << (8 * pendingBytes_++);
  }
}

// Mixes the unfinished word without consuming it, so Add may go on afterwards. At most seven bytes
// are pending, which leaves the top byte free for their count; with the length it separates a tail
// of zero bytes from no tail.
std::uint64_t Fingerprint::Value() const {
  std::uint64_t h = (hash_ ^ pending_ ^ (std::uint64_t{pendingBytes_} << 56)) * 0xFF51AFD7ED558CCDULL;
  h ^= length_ * 0xC4CEB9FE1A85EC53ULL;
  return h ^ (h >> 33);
}

// `size` counts the header, but its bytes are left out: a changed header alone gives the same
// print.
std::uint64_t FingerprintOf(std::string_view fileBytes, std::size_t size) {
  Fingerprint f;
  if (size > kHeaderSize) f.Add(fileBytes.substr(kHeaderSize, size - kHeaderSize));
  return f.Value();
}

// The order of the fields is the format, and Decode must read them in the same order. The checksum
// covers everything before it, the magic included.
std::string Step::Encode() const {
  std::string out = kStepMagic;
  Put64(out, id);
  Put64(out, static_cast<std::uint64_t>(made));
  PutText(out, sentence);
  for (std::uint64_t v : {beforeSize, afterSize, beforePrint, afterPrint}) Put64(out, v);
  for (const DatabaseHeader& h : {headerBefore, headerAfter}) {
    const auto b = h.Bytes();
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  Put64(out, splices.size());
  for (const StepSplice& s : splices) {
    Put64(out, s.oldStart);
    Put64(out, s.newStart);
    PutText(out, s.oldBytes);
    PutText(out, s.newBytes);
  }
  PutText(out, note);
  Put64(out, Checksum(out));
  return out;
}

// The checksum is tested before any field is taken. On false after that point the step may be
// partly filled.
bool Step::Decode(std::string_view in) {
  const std::size_t magic = sizeof kStepMagic - 1;
  if (in.size() < magic + 8 || in.substr(0, magic) != kStepMagic) return false;
  std::size_t end = in.size() - 8, sumAt = end;
  std::uint64_t sum;
  if (!Get64(in, sumAt, sum) || sum != Checksum(in.substr(0, end))) return false;
  in = in.substr(0, end);
  std::size_t at = magic;
  std::uint64_t madeBits, count;
  if (!Get64(in, at, id) || !Get64(in, at, madeBits) || !GetText(in, at, sentence)) return false;
  made = static_cast<std::int64_t>(madeBits);
  for (std::uint64_t* v : {&beforeSize, &afterSize, &beforePrint, &afterPrint}) {
    if (!Get64(in, at, *v)) return false;
  }
  for (DatabaseHeader* h : {&headerBefore, &headerAfter}) {
    if (at + kHeaderSize > in.size()) return false;
    *h = DatabaseHeader::FromBytes(reinterpret_cast<const std::uint8_t*>(in.data() + at));
    at += kHeaderSize;
  }
  // Each splice needs several bytes, so a count above the remaining size is impossible; refusing
  // it avoids a huge allocation.
  if (!Get64(in, at, count) || count > in.size()) return false;
  splices.assign(count, {});
  for (StepSplice& s : splices) {
    if (!Get64(in, at, s.oldStart) || !Get64(in, at, s.newStart) ||
        !GetText(in, at, s.oldBytes) || !GetText(in, at, s.newBytes)) {
      return false;
    }
  }
  // Bytes left over after the note also make the step invalid.
  return GetText(in, at, note) && at == in.size();
}

// Looks at the first beforeSize bytes only, so punches appended later do not hide a match: with
// beforeSize 500, a file of 540 bytes is judged by its first 500.
bool Step::IsBefore(std::string_view file) const {
  return file.size() >= beforeSize && FingerprintOf(file, beforeSize) == beforePrint;
}

// After a step that only added bytes at the end, IsBefore holds for the same file too, so one true
// answer does not rule out the other.
bool Step::IsAfter(std::string_view file) const {
  return file.size() >= afterSize && FingerprintOf(file, afterSize) == afterPrint;
}

// A relative XDG_STATE_HOME is ignored; an unset or empty HOME falls back to /tmp.
std::string JournalRoot() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && *state == '/') return std::string(state) + "/chronotallyware/undo";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/state/chronotallyware/undo";
}

Journal::Journal(const std::string& databaseFile, const std::string& stateDir)
    : database_(file::ResolvedPath(databaseFile)) {
  // The folder's name: the database's own, and a hash of its full path.
  std::uint64_t h = 1469598103934665603ULL;
  // The hash keeps databases of the same name in different folders apart. Any change to it or to
  // the name rule below would leave existing journals unfound.
  for (unsigned char c : database_) h = (h ^ c) * 1099511628211ULL;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  const std::size_t slash = database_.rfind('/');
  std::string base = database_.substr(slash == std::string::npos ? 0 : slash + 1);
  for (char& c : base) {
    if (c == ' ' || static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  folder_ = stateDir + "/" + base + "-" + hex;
}

std::string Journal::StepPath(std::uint64_t id) const {
  return folder_ + "/step-" + std::to_string(id);
}

bool Journal::Load(std::string& error) {
  index_ = {};
  std::string text;
  const file::ReadResult read = file::ReadWholeFile(folder_ + "/journal", text);
  // No index yet means an empty journal, not an error.
  if (read == file::ReadResult::kMissing) return true;
  std::istringstream in(text);
  std::string line, word;
  bool head = false, named = false;
  while (std::getline(in, line)) {
    if (line == kIndexHead) {
      head = true;
      continue;
    }
    std::istringstream words(line);
    words >> word;
    if (word == "database") {
      // Takes the rest of the line after "database ", so a path with spaces stays whole. An index
      // that names another path is refused below.
      named = line.substr(9) == database_;
    } else if (word == "steps") {
      for (std::uint64_t id; words >> id;) index_.steps.push_back(id);
    } else if (word == "done") {
      words >> index_.done;
    } else if (word == "next") {
      words >> index_.nextId;
    } else if (word == "pending") {
      std::string kind;
      words >> kind >> index_.pendingStep;
      index_.pending = kind == "edit"   ? Pending::kEdit
                       : kind == "undo" ? Pending::kUndo
                       : kind == "redo" ? Pending::kRedo
                                        : Pending::kNone;
    }
  }
  // `done` counts into `steps`, so a larger value would lead past the end. index_ is emptied, so
  // nothing half read remains.
  if (read != file::ReadResult::kRead || !head || !named || index_.done > index_.steps.size()) {
    error = "the undo journal " + folder_ + "/journal cannot be read";
    index_ = {};
    return false;
  }
  return true;
}

bool Journal::Save() {
  if (!MakeFolders(folder_)) return false;
  std::string text = std::string(kIndexHead) + "\ndatabase " + database_ + "\nsteps";
  for (std::uint64_t id : index_.steps) text += " " + std::to_string(id);
  text += "\ndone " + std::to_string(index_.done) + "\nnext " + std::to_string(index_.nextId) + "\n";
  // Indexed by the value of Pending, so the names must keep the enum's order.
  static const char* kNames[] = {"none", "edit", "undo", "redo"};
  text += std::string("pending ") + kNames[static_cast<int>(index_.pending)] + " " +
          std::to_string(index_.pendingStep) + "\n";
  return file::ReplaceFile(folder_ + "/journal", text);
}

bool Journal::SaveStep(const Step& step) {
  return MakeFolders(folder_) && file::ReplaceFile(StepPath(step.id), step.Encode());
}

// The id inside must match the name, or a step file copied under another number would pass.
bool Journal::LoadStep(std::uint64_t id, Step& step) const {
  std::string bytes;
  return file::ReadWholeFile(StepPath(id), bytes) == file::ReadResult::kRead &&
         step.Decode(bytes) && step.id == id;
}

// Goes by index_ in memory. After a failed Load that is empty, and every step file would be
// deleted, so call it only with a good index. A pending step is kept even if `steps` does not list
// it.
void Journal::Tidy() const {
  DIR* dir = ::opendir(folder_.c_str());
  if (!dir) return;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.rfind("step-", 0) != 0) continue;
    char* end = nullptr;
    const std::uint64_t id = std::strtoull(name.c_str() + 5, &end, 10);
    // Skips names with anything after the number, such as a temporary file's.
    if (*end != '\0') continue;
    const bool named = std::find(index_.steps.begin(), index_.steps.end(), id) != index_.steps.end();
    if (!named && !(index_.pending != Pending::kNone && index_.pendingStep == id)) {
      ::unlink((folder_ + "/" + name).c_str());
    }
  }
  ::closedir(dir);
}

}  // namespace hr::editing
