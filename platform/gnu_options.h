// getopt_long for the command-line tools, with its own messages turned off
// (they would go to stderr rather than the tool's error stream) and the
// texts GNU tools print in their place.
#pragma once

#include <getopt.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace hr::platform {

class GnuOptions {
 public:
  // `longOptions` ends with a zero entry; the ids of long-only options
  // start at `firstLongId`, above every short option's character.
  GnuOptions(std::string program, const std::vector<std::string>& args,
             const option* longOptions, int firstLongId, std::ostream& err);
  GnuOptions(const GnuOptions&) = delete;
  GnuOptions& operator=(const GnuOptions&) = delete;

  // getopt_long's next option over the arguments, started afresh by the
  // first call: -1 at the end, ':' for a missing argument, '?' else.
  int Next(const char* shortOptions);
  // The arguments after the options.
  std::vector<std::string> Operands() const;

  // Writes "PROGRAM: message" and the --help hint; false.
  bool Refuse(const std::string& message);
  // The message for what Next() returned ':' or '?' for.
  std::string MissingArgument() const;
  std::string UnknownOption() const;

  // `chosen` takes the value standing where `value` stands among `names`;
  // false, refused with the valid names, when it is none of them.
  template <class T>
  bool Choose(std::string_view value, const char* option,
              std::initializer_list<std::string_view> names, T& chosen,
              std::initializer_list<T> values) {
    auto v = values.begin();
    for (std::string_view name : names) {
      if (value == name) {
        chosen = *v;
        return true;
      }
      ++v;
    }
    std::string valid;
    for (std::string_view name : names) valid += std::string(valid.empty() ? "" : ", ") += name;
    return Refuse("invalid argument '" + std::string(value) + "' for '" + option +
                  "'\nValid arguments are: " + valid);
  }

 private:
  // The long option just read as typed, without an "=value".
  std::string OptionText() const;

  std::string program_;
  const option* longOptions_;
  int firstLongId_;
  std::ostream& err_;
  std::vector<std::string> copies_;
  std::vector<char*> argv_;
  bool started_ = false;
};

}  // namespace hr::platform
