// The command language over any text, as the launcher may hand it over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "database/stored_text.h"
#include "shell/command_language.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  hr::HasStartPrefix(text);
  const hr::Command command = hr::ParseCommand(text);
  // A project is the text after the prefix, taken whole as it is stored.
  if (command.kind == hr::Command::Kind::kPunchIn &&
      (text.size() < 4 || command.project != hr::StoredText(text.substr(4)))) {
    std::abort();
  }
  return 0;
}
