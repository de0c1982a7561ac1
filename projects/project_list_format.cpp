#include "projects/project_list_format.h"

#include "database/archive.h"
#include "database/archive_format.h"
#include "projects/project_names.h"

namespace hr {

namespace {

// The earlier plain-text form read its lines through a 255-byte buffer.
constexpr std::size_t kTextPieceLength = 254;
constexpr char kEndOfText = '\x1A';  // DOS editors may end a text file with it
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The text of a plain-text list, or none for any other bytes: a database or
// another binary file holds a NUL or some other control byte that no list of
// names does. An end-of-text mark may close the text, with nothing but more
// of them behind it. A leading byte-order mark is dropped and each CR LF
// read as a line end, as a text-mode read gives it.
std::optional<std::string> ListText(std::string_view bytes) {
  const std::size_t end = bytes.find(kEndOfText);
  std::string_view text = bytes.substr(0, end);
  if (end != std::string_view::npos &&
      bytes.find_first_not_of(kEndOfText, end) != std::string_view::npos) {
    return std::nullopt;
  }
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r') {
      return std::nullopt;
    }
  }
  if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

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

std::optional<std::vector<std::string>> ParseTextList(std::span<const std::uint8_t> bytes) {
  std::optional<std::string> text = ListText(AsText(bytes));
  if (!text) return std::nullopt;
  return TextPieces(*text);
}

std::optional<ProjectListContents> ParseProjectList(std::span<const std::uint8_t> bytes) {
  ProjectListContents contents;
  const std::string_view all = AsText(bytes);
  if (!all.starts_with(kProjectListSignature)) {
    std::optional<std::vector<std::string>> names = ParseTextList(bytes);
    if (!names) return std::nullopt;
    contents.fromText = true;
    for (std::string& name : *names) {
      contents.projects.push_back(std::make_unique<Project>(std::move(name), false));
    }
    return contents;
  }
  archive::ArchiveReader in(all.substr(kProjectListSignature.size()));
  std::vector<std::unique_ptr<Project>> projects;
  if (!ListofProj::LoadObject(in, projects) || !contents.rules.LoadObject(in)) {
    return std::nullopt;
  }
  for (auto& project : projects) {
    if (!project) break;  // a missing element ends the list
    contents.projects.push_back(std::move(project));
  }
  return contents;
}

std::optional<std::string> SerializeProjectList(std::span<const Project* const> projects,
                                                const AppList& rules) {
  ListofProj list;
  for (const Project* project : projects) list.Add(*project);
  archive::ArchiveWriter out;
  list.StoreObject(out);
  rules.StoreObject(out);
  // Past the table's index range the class references would no longer
  // read back.
  if (out.NextIndex() - 1 > archive::kMaxIndex) return std::nullopt;
  return std::string(kProjectListSignature) + out.Bytes();
}

}  // namespace hr
