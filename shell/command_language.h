// The command language that reaches the main program by two roads: its own
// command line at start-up and the launcher's punch command afterwards.
// Both carry the start prefix "+wv " in front of the command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hr {

class TimeDatabase;

inline constexpr std::string_view kStartPrefix = "+wv ";

// Start-up runs only when the command line begins with exactly "+wv".
bool HasStartPrefix(std::string_view commandLine);

struct Command {
  enum class Kind {
    kNothing,
    kPunchOut,         // -out, in any letter case, and anything it begins
    kPunchInPrevious,  // -in, likewise
    kPunchIn,          // any other text names a project
  };
  Kind kind = Kind::kNothing;
  std::string project;  // for kPunchIn: the text whole, blanks and case kept
};

// Reads a command text that begins with the start prefix.
Command ParseCommand(std::string_view text);

// What carrying out a command needs of the main window.
class CommandHost {
 public:
  virtual ~CommandHost() = default;
  virtual TimeDatabase& Database() = 0;
  // The Out command: ReleaseTopmost, then PunchOut with the icon changed.
  virtual void OutCommand() = 0;
  // "Cannot punch into previous project." in a message box.
  virtual void ShowCannotPunchPrevious() = 0;
  // The bytes to store for a project named in a command (UTF-8 from a
  // terminal): those of the project list's entry that reads as it, else
  // the name itself.
  virtual std::string StoredProjectName(const std::string& name) = 0;
};

// Carries out a command text (start prefix included). Punches in with an
// empty comment; no comment is asked for on this road.
void ExecuteCommand(std::string_view text, CommandHost& host);

}  // namespace hr
