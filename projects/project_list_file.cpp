#include "projects/project_list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "database/archive.h"
#include "database/archive_format.h"
#include "platform/file_util.h"
#include "projects/project_names.h"

namespace hr {

namespace {

// The earlier plain-text form read its lines through a 255-byte buffer.
constexpr std::size_t kTextPieceLength = 254;
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr char kEndOfText = '\x1A';  // DOS editors may end a text file with it
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool Missing(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// Collects the bytes of a plain-text list and refuses anything else: a
// database or another binary file holds a NUL or some other control byte
// that no list of names does. An end-of-text mark may close the text, with
// nothing but more of them behind it.
class TextListReader {
 public:
  bool Add(std::string_view bytes) {
    for (char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      if (ended_) {
        if (c != kEndOfText) return false;
      } else if (c == kEndOfText) {
        ended_ = true;
      } else if (b < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r') {
        return false;
      } else {
        text_.push_back(c);
      }
    }
    return true;
  }

  // The text with a leading byte-order mark dropped and each CR LF read as
  // a line end, as a text-mode read gives it.
  std::string Text() const {
    std::string_view in = text_;
    if (in.starts_with(kUtf8Mark)) in.remove_prefix(kUtf8Mark.size());
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
      if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') continue;
      out.push_back(in[i]);
    }
    return out;
  }

 private:
  std::string text_;
  bool ended_ = false;
};

// The pieces a line-by-line read gives: a piece ends after a line end,
// after 254 characters, or at the end of the text, and is taken without its
// line end. A line of exactly 254 characters therefore gives a further empty
// piece for its line end.
std::vector<std::string> TextPieces(std::string_view text) {
  std::vector<std::string> pieces;
  while (!text.empty()) {
    std::string_view piece = FirstCharacters(text, kTextPieceLength);
    const std::size_t lineEnd = piece.find('\n');
    if (lineEnd != std::string_view::npos) {
      pieces.emplace_back(piece.substr(0, lineEnd));
      text.remove_prefix(lineEnd + 1);
    } else {
      pieces.emplace_back(piece);
      text.remove_prefix(piece.size());
    }
  }
  return pieces;
}

}  // namespace

ProjectListFile::ProjectListFile(ProjectListView& view, ProjectBox& box,
                                 const SettingsFile& settings)
    : view_(view), box_(box), settings_(settings) {
  fileName_ = settings_.ReadText(kProjectListSection, kProjectListKey, kDefaultProjectList);
  if (fileName_.empty()) fileName_ = kDefaultProjectList;
}

ProjectListFile::~ProjectListFile() { ClearList(); }

bool ProjectListFile::ReloadList() { return LoadList(fileName_); }

void ProjectListFile::NewList(const std::string& fileName) {
  ClearList();
  // The new file was chosen to be written, over an old one only after the
  // file dialog asked.
  keptFile_.clear();
  StoreFileName(fileName);
}

void ProjectListFile::OpenList(const std::string& fileName) {
  fileName_ = fileName.empty() ? kDefaultProjectList : fileName;
  LoadList(fileName_);
  StoreFileName(fileName_);
}

void ProjectListFile::StoreFileName(const std::string& fileName) {
  fileName_ = fileName.empty() ? kDefaultProjectList : fileName;
  settings_.WriteText(kProjectListSection, kProjectListKey, fileName_);
}

bool ProjectListFile::SaveList() {
  bool ok = keptFile_.empty() || keptFile_ != fileName_;
  if (ok) {
    ListofProj list;
    for (int i = 0, n = box_.Count(); i < n; ++i) {
      if (const Project* project = box_.ProjectAt(i)) list.Add(*project);
    }
    archive::ArchiveWriter out;
    list.StoreObject(out);
    rules_.StoreObject(out);
    // Past the table's index range the class references would no longer
    // read back; refuse rather than write a file that loads wrongly.
    ok = out.NextIndex() - 1 <= archive::kMaxIndex &&
         file::ReplaceFile(fileName_, std::string(kProjectListSignature) + out.Bytes());
  }
  if (!ok)
    view_.ShowMessage(kFileErrorCaption, kCannotSaveProjectFile,
                      platform::MessageIcon::kExclamation);
  return ok;
}

void ProjectListFile::AddProject() {
  const std::string text = box_.EditText();
  const std::string name(FirstCharacters(text, kMaxProjectNameLength));
  if (!name.empty()) {
    box_.AddSorted(name, std::make_unique<Project>(name, view_.PromptForCommentChecked()));
  }
  SaveList();
}

void ProjectListFile::DeleteProject() {
  const int selection = box_.Selection();
  if (selection < 0) return;
  box_.Delete(selection);
  SaveList();
}

void ProjectListFile::SetCommentPrompt(bool checked) {
  Project* project = box_.ProjectAt(box_.Selection());
  if (!project) return;
  project->promptForComment = checked;
  SaveList();
}

bool ProjectListFile::CommentPromptForSelection() const {
  if (const Project* project = box_.ProjectAt(box_.Selection())) return project->promptForComment;
  return view_.PromptForCommentChecked();
}

bool ProjectListFile::CommentPromptForName(std::string_view name) const {
  const Project* project = box_.ProjectAt(FindProjectEntry(box_, name));
  return project && project->promptForComment;
}

void ProjectListFile::ClearList() {
  box_.Clear();
  rules_.Clear();
}

void ProjectListFile::LoadFailed(const std::string& fileName) {
  ClearList();
  keptFile_ = fileName;
  view_.ShowMessage(kFileErrorCaption, kCannotLoadProjectFile, platform::MessageIcon::kExclamation);
}

ProjectListFile::Opened ProjectListFile::OpenForLoading(const std::string& fileName,
                                                        file::UniqueFd& fd) {
  ClearList();
  if (Missing(fileName)) {
    LoadSucceeded(fileName);
    return Opened::kMissing;
  }
  fd.Reset(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Valid()) return Opened::kOpen;
  LoadFailed(fileName);
  return Opened::kFailed;
}

// The file's contents were taken in, so saves may replace it again.
void ProjectListFile::LoadSucceeded(const std::string& fileName) {
  if (keptFile_ == fileName) keptFile_.clear();
}

bool ProjectListFile::LoadList(const std::string& fileName) {
  file::UniqueFd fd;
  if (Opened opened = OpenForLoading(fileName, fd); opened != Opened::kOpen) {
    return opened == Opened::kMissing;
  }
  archive::FdSource source(fd.Get());
  archive::ArchiveReader in(source);
  char signature[kProjectListSignature.size()];
  if (!in.Raw(signature, sizeof signature) ||
      std::string_view(signature, sizeof signature) != kProjectListSignature) {
    fd.Reset();
    return ImportTextList(fileName);
  }

  std::vector<std::unique_ptr<Project>> projects;
  AppList rules;
  if (!ListofProj::LoadObject(in, projects) || !rules.LoadObject(in)) {
    LoadFailed(fileName);
    return false;
  }
  fd.Reset();
  for (auto& project : projects) {
    if (!project) break;  // a missing element ends the list
    std::string name = project->name;
    box_.AddSorted(std::move(name), std::move(project));
  }
  rules_.Swap(rules);
  LoadSucceeded(fileName);
  return true;
}

bool ProjectListFile::ImportTextList(const std::string& fileName) {
  file::UniqueFd fd;
  if (Opened opened = OpenForLoading(fileName, fd); opened != Opened::kOpen) {
    return opened == Opened::kMissing;
  }
  TextListReader reader;
  std::unique_ptr<char[]> chunk(new char[kReadChunk]);
  for (;;) {
    const ssize_t n = ::read(fd.Get(), chunk.get(), kReadChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) break;
    if (n < 0 || !reader.Add(std::string_view(chunk.get(), static_cast<std::size_t>(n)))) {
      LoadFailed(fileName);
      return false;
    }
  }
  fd.Reset();
  for (std::string& piece : TextPieces(reader.Text())) {
    auto project = std::make_unique<Project>(piece, false);
    box_.AddSorted(std::move(piece), std::move(project));
  }
  LoadSucceeded(fileName);
  SaveList();
  return true;
}

}  // namespace hr
