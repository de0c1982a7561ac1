/*
 * Joins program arguments into one text and tells a lone help or version option from every other
 * command.
 */
#include "platform/command_line.h"

namespace hr::platform {

// An argument's own blanks are kept unquoted, so {"a b"} and {"a", "b"} both give "a b".
std::string JoinCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line += ' ';
    line += arguments[i];
  }
  return line;
}

InformationRequest ReadInformationRequest(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return InformationRequest::kNone;
  if (arguments[0] == "-h" || arguments[0] == "--help") return InformationRequest::kHelp;
  if (arguments[0] == "--version") return InformationRequest::kVersion;
  return InformationRequest::kNone;
}

}  // namespace hr::platform
