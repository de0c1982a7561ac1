#include "database/deletion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include "database/record_reader.h"
#include "platform/file_util.h"

namespace hr {

namespace {

constexpr const char* kDeletedDataExtension = ".BAK";

std::function<void(int)>& DeletionWriteHook() {
  static std::function<void(int)> hook;
  return hook;
}

void Written(int n) {
  if (DeletionWriteHook()) DeletionWriteHook()(n);
}

// How much of `batch` the file's last `size` bytes already end with. A run
// killed after it archived the records, before its rewrite of the database
// took them out, left them there (or, killed while writing, their first
// part), and its retry must not keep them twice. Only a stretch that
// begins with the batch's class description counts, so no other batch's
// last bytes pass for it.
std::size_t AlreadyArchived(int fd, off_t size, const std::string& batch) {
  constexpr std::size_t kClassDescription = 6 + sizeof kRecordClassName - 1;
  const auto window = static_cast<std::size_t>(std::min<off_t>(size, batch.size()));
  if (window < kClassDescription) return 0;
  std::string tail(window, '\0');
  if (!file::ReadAll(fd, tail.data(), window, size - static_cast<off_t>(window))) return 0;
  for (std::size_t q = 0; q + kClassDescription <= window; ++q) {
    // Only where the tag's first byte is can the batch begin.
    const void* hit = std::memchr(tail.data() + q, batch[0], window - kClassDescription + 1 - q);
    if (!hit) break;
    q = static_cast<std::size_t>(static_cast<const char*>(hit) - tail.data());
    if (std::memcmp(tail.data() + q, batch.data(), window - q) == 0) return window - q;
  }
  return 0;
}

// Which records a walk over from..to removes, asked one record at a time
// in file order: each punch in within the range and the first punch out
// after it.
class SessionPicker {
 public:
  SessionPicker(std::int32_t from, std::int32_t to) : from_(from), to_(to) {}
  bool Takes(bool punchIn, std::int32_t time) {
    if (punchIn && from_ <= time && time <= to_) return pending_ = true;
    if (pending_ && !punchIn) {
      pending_ = false;
      return true;
    }
    return false;
  }

 private:
  std::int32_t from_, to_;
  bool pending_ = false;
};

// The indices of the last session's records among `count`: the last, and
// the punch in before it when the last is a punch out.
std::vector<std::size_t> LastSession(std::size_t count, bool lastIsIn, bool beforeLastIsIn) {
  std::vector<std::size_t> places;
  if (count > 0) {
    if (!lastIsIn && count > 1 && beforeLastIsIn) places.push_back(count - 2);
    places.push_back(count - 1);
  }
  return places;
}

}  // namespace

std::string DeletedDataFileName(const std::string& databaseFile) {
  const std::size_t slash = databaseFile.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = databaseFile.rfind('.');
  std::string name = dot != std::string::npos && dot >= nameStart
                         ? databaseFile.substr(0, dot) + kDeletedDataExtension
                         : databaseFile + kDeletedDataExtension;
  // Appending to the database itself, then rewriting it, would lose them.
  if (name == databaseFile) name = databaseFile + kDeletedDataExtension;
  return name;
}

std::optional<DeletedDataAppend> AppendDeletedBatch(const std::string& fileName,
                                                    const std::string& batch) {
  DeletedDataAppend appended;
  appended.fileName = fileName;
  appended.created = true;
  UniqueFd fd(::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  bool readable = false;
  if (!fd.Valid()) {
    if (errno != EEXIST) return std::nullopt;
    appended.created = false;
    // Without waiting for a reader: a FIFO of that name is refused below.
    fd = UniqueFd(::open(fileName.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    readable = fd.Valid();
    // A file that may only be written still takes the records.
    if (!fd.Valid()) fd = UniqueFd(::open(fileName.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid()) return std::nullopt;
  }
  struct stat st;
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    if (appended.created) ::unlink(fileName.c_str());
    return std::nullopt;
  }
  appended.identity = file::IdentityOf(st);
  appended.formerSize = st.st_size;
  const std::size_t kept = readable ? AlreadyArchived(fd.Get(), st.st_size, batch) : 0;
  if (file::WriteAll(fd.Get(), batch.data() + kept, batch.size() - kept, st.st_size) &&
      ::fdatasync(fd.Get()) == 0) {
    return appended;
  }
  fd.Reset();
  TakeBack(appended);  // no half batch stays behind
  return std::nullopt;
}

bool TakeBack(const DeletedDataAppend& appended) {
  struct stat st;
  if (appended.created) {
    // Only the file this run made: whatever took its name since stays.
    if (::stat(appended.fileName.c_str(), &st) != 0 || file::IdentityOf(st) != appended.identity)
      return false;
    return ::unlink(appended.fileName.c_str()) == 0;
  }
  UniqueFd fd(::open(appended.fileName.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || file::IdentityOf(st) != appended.identity)
    return false;
  return ::ftruncate(fd.Get(), appended.formerSize) == 0 && ::fdatasync(fd.Get()) == 0;
}

DeletionOutcome RunDeletion(TimeDatabase& db, const DeletionRequest& request) {
  // Without a survey of the file there is nothing to check it against.
  const RecordSurvey* survey = db.Survey();
  if (!survey) return DeletionOutcome::kNotLoaded;
  // One walk over the file writes the records that stay into the new file
  // and encodes those removed; they go to the deleted-data file before the
  // new file takes the database's name, so a failure on the way leaves
  // both files as they were.
  const bool last = request.mode == DeletionRequest::Mode::kLastSession;
  const std::vector<std::size_t> lastPlaces =
      last ? LastSession(survey->count, survey->last.IsPunchIn(), survey->beforeLastIsIn)
           : std::vector<std::size_t>{};
  SessionPicker picker(request.from, request.to);
  std::size_t at = 0, nextLast = 0;
  const auto leaveOut = [&](const RecordView& record) {
    if (!last) return picker.Takes(record.IsPunchIn(), record.time);
    const bool takes = nextLast < lastPlaces.size() && lastPlaces[nextLast] == at;
    nextLast += takes;
    ++at;
    return takes;
  };
  const bool store = !last && request.deletedDataFile;
  std::optional<DeletedDataAppend> appended;
  bool archiveFailed = false;
  const auto beforeReplace = [&](const std::string& removed) {
    if (store) {
      appended = AppendDeletedBatch(*request.deletedDataFile, removed);
      archiveFailed = !appended;
      if (archiveFailed) return false;
    }
    Written(1);
    return true;
  };
  if (db.RewriteFileLeavingOut(leaveOut, store, beforeReplace)) {
    // The previous project may have been among them: read the file again.
    db.ForgetPreviousProject();
    Written(2);
    return DeletionOutcome::kDone;
  }
  if (archiveFailed) return DeletionOutcome::kDeletedDataFileError;
  // Archived but still in the database would be archived twice on a retry.
  if (appended) TakeBack(*appended);
  return DeletionOutcome::kRewriteFailed;
}

void SetDeletionWriteHookForTesting(std::function<void(int write)> hook) {
  DeletionWriteHook() = std::move(hook);
}

}  // namespace hr
