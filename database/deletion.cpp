#include "database/deletion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

// While a run's removed records may be both in the deleted-data file and
// still in the database, a journal beside the database tells where they
// went and which file the run read: the next run takes them back when the
// database is still that file (killed before its rewrite), and leaves them
// when it was renamed over (killed after), whatever that run removes.
std::string JournalName(const std::string& databaseFile) {
  return file::ResolvedPath(databaseFile) + ".deleting";
}

struct Journal {
  file::FileIdentity database;
  DeletedDataAppend appended;
};

// One line of numbers, then the deleted-data file's name.
std::string Encode(const Journal& j) {
  const DeletedDataAppend& a = j.appended;
  return std::to_string(j.database.device) + ' ' + std::to_string(j.database.inode) + ' ' +
         std::to_string(a.identity.device) + ' ' + std::to_string(a.identity.inode) + ' ' +
         std::to_string(a.formerSize) + ' ' + (a.created ? '1' : '0') + '\n' + a.fileName;
}

std::optional<Journal> Decode(const std::string& text) {
  const std::size_t eol = text.find('\n');
  if (eol == std::string::npos) return std::nullopt;
  unsigned long long dbDevice, dbInode, device, inode;
  long long formerSize;
  int created;
  char extra;
  if (std::sscanf(text.substr(0, eol).c_str(), "%llu %llu %llu %llu %lld %d %c", &dbDevice,
                  &dbInode, &device, &inode, &formerSize, &created, &extra) != 6) {
    return std::nullopt;
  }
  Journal j;
  j.database = {static_cast<dev_t>(dbDevice), static_cast<ino_t>(dbInode)};
  j.appended.fileName = text.substr(eol + 1);
  j.appended.created = created != 0;
  j.appended.identity = {static_cast<dev_t>(device), static_cast<ino_t>(inode)};
  j.appended.formerSize = formerSize;
  return j;
}

// Written before the first byte goes to the deleted-data file.
bool WriteJournal(const std::string& journal, const std::string& databaseFile,
                  const DeletedDataAppend& appended) {
  struct stat st;
  return ::stat(databaseFile.c_str(), &st) == 0 &&
         file::ReplaceFile(journal, Encode({file::IdentityOf(st), appended}));
}

// Ends what a journal tells of, taking the records back while the database
// still holds them. False, the journal kept, when that cannot be done.
bool Settle(const std::string& journal, const std::string& databaseFile) {
  std::string text;
  const file::ReadResult read = file::ReadWholeFile(journal, text);
  if (read == file::ReadResult::kMissing) return true;
  if (read == file::ReadResult::kFailed) return false;
  // Written whole by a rename, a journal that does not read is none of ours.
  if (const std::optional<Journal> j = Decode(text)) {
    struct stat st;
    if (::stat(databaseFile.c_str(), &st) != 0) return false;
    if (file::IdentityOf(st) == j->database && !TakeBack(j->appended)) return false;
  }
  return ::unlink(journal.c_str()) == 0 || errno == ENOENT;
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

std::optional<DeletedDataAppend> AppendDeletedBatch(
    const std::string& fileName, const std::string& batch,
    const std::function<bool(const DeletedDataAppend&)>& beforeWrite) {
  DeletedDataAppend appended;
  appended.fileName = fileName;
  appended.created = true;
  UniqueFd fd(::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!fd.Valid()) {
    if (errno != EEXIST) return std::nullopt;
    appended.created = false;
    // Without waiting for a reader: a FIFO of that name is refused below.
    fd = UniqueFd(::open(fileName.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid()) return std::nullopt;
  }
  struct stat st;
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    if (appended.created) ::unlink(fileName.c_str());
    return std::nullopt;
  }
  appended.identity = file::IdentityOf(st);
  appended.formerSize = st.st_size;
  if (beforeWrite && !beforeWrite(appended)) {
    if (appended.created) ::unlink(fileName.c_str());
    return std::nullopt;
  }
  if (file::WriteAll(fd.Get(), batch.data(), batch.size(), st.st_size) &&
      ::fdatasync(fd.Get()) == 0) {
    return appended;
  }
  fd.Reset();
  TakeBack(appended);  // no half batch stays behind
  return std::nullopt;
}

bool TakeBack(const DeletedDataAppend& appended) {
  struct stat st;
  // Only the file this run wrote: whatever took its name since stays.
  if (::stat(appended.fileName.c_str(), &st) != 0) return errno == ENOENT;
  if (file::IdentityOf(st) != appended.identity) return true;
  if (appended.created) return ::unlink(appended.fileName.c_str()) == 0;
  UniqueFd fd(::open(appended.fileName.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0) return false;
  if (file::IdentityOf(st) != appended.identity || st.st_size <= appended.formerSize) return true;
  return ::ftruncate(fd.Get(), appended.formerSize) == 0 && ::fdatasync(fd.Get()) == 0;
}

DeletionOutcome RunDeletion(TimeDatabase& db, const DeletionRequest& request) {
  // Without a survey of the file there is nothing to check it against.
  const RecordSurvey* survey = db.Survey();
  if (!survey) return DeletionOutcome::kNotLoaded;
  // A run killed on its way may have left its records in both files.
  const std::string journal = JournalName(db.FileName());
  if (!Settle(journal, db.FileName())) return DeletionOutcome::kDeletedDataFileError;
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
  bool archiveFailed = false;
  const auto beforeReplace = [&](const std::string& removed) {
    if (store) {
      archiveFailed = !AppendDeletedBatch(
          *request.deletedDataFile, removed,
          [&](const DeletedDataAppend& a) { return WriteJournal(journal, db.FileName(), a); });
      if (archiveFailed) return false;
    }
    Written(1);
    return true;
  };
  if (db.RewriteFileLeavingOut(leaveOut, store, beforeReplace)) {
    // The previous project may have been among them: read the file again.
    db.ForgetPreviousProject();
    Written(2);
    ::unlink(journal.c_str());
    return DeletionOutcome::kDone;
  }
  // Archived but still in the database would stay archived on a retry; a
  // journal that cannot be settled now is settled by the next run.
  Settle(journal, db.FileName());
  return archiveFailed ? DeletionOutcome::kDeletedDataFileError : DeletionOutcome::kRewriteFailed;
}

void SetDeletionWriteHookForTesting(std::function<void(int write)> hook) {
  DeletionWriteHook() = std::move(hook);
}

}  // namespace hr
