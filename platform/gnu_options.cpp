#include "platform/gnu_options.h"

namespace hr::platform {

GnuOptions::GnuOptions(std::string program, const std::vector<std::string>& args,
                       const option* longOptions, int firstLongId, std::ostream& err)
    : program_(std::move(program)),
      longOptions_(longOptions),
      firstLongId_(firstLongId),
      err_(err),
      copies_(args) {
  for (std::string& copy : copies_) argv_.push_back(copy.data());
  argv_.push_back(nullptr);
}

int GnuOptions::Next(const char* shortOptions) {
  if (!started_) {
    optind = 0;  // glibc: start afresh, also on a second run in one process
    opterr = 0;
    started_ = true;
  }
  const int argc = static_cast<int>(argv_.size()) - 1;
  return getopt_long(argc, argv_.data(), shortOptions, longOptions_, nullptr);
}

std::vector<std::string> GnuOptions::Operands() const {
  const int argc = static_cast<int>(argv_.size()) - 1;
  std::vector<std::string> operands;
  for (int i = optind; i < argc; ++i) operands.push_back(argv_[i]);
  return operands;
}

bool GnuOptions::Refuse(const std::string& message) {
  err_ << program_ << ": " << message << "\nTry '" << program_
       << " --help' for more information.\n";
  return false;
}

std::string GnuOptions::MissingArgument() const {
  return "option '" + OptionText() + "' requires an argument";
}

std::string GnuOptions::OptionText() const {
  const std::string_view typed = argv_[optind - 1];
  return std::string(typed.substr(0, typed.find('=')));
}

// getopt_long's '?': optopt is 0 for an unknown or ambiguous long option,
// the option's value for a long one given a value it does not take (-h
// itself never fails), and the character of an unknown short one.
std::string GnuOptions::UnknownOption() const {
  if (optopt != 0 && optopt != 'h' && optopt < firstLongId_) {
    return std::string("invalid option -- '") + static_cast<char>(optopt) + "'";
  }
  const std::string name = OptionText();
  if (optopt != 0) return "option '" + name + "' doesn't allow an argument";
  std::string matches;
  for (const option* o = longOptions_; o->name; ++o) {
    if (std::string_view(o->name).starts_with(std::string_view(name).substr(2))) {
      matches += std::string(" '--") + o->name + "'";
    }
  }
  if (!matches.empty()) return "option '" + name + "' is ambiguous; possibilities:" + matches;
  return "unrecognized option '" + name + "'";
}

}  // namespace hr::platform
