// The settings file over any bytes: the main program's reads and a write
// that must read back, and the command-line programs' [Database] scan.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "fuzz_input.h"
#include "platform/profile.h"
#include "platform/settings_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = hr::fuzz::InputFile(data, size, "HRLOG.INI");
  const hr::platform::PrivateProfile ini(path);
  ini.ReadText("Database", "Filename", "DEFAULT.HRD");
  ini.ReadInt("Options", "X", 0);
  ini.ReadText("Comment List", "Comment1", "");
  if (ini.WriteText("Options", "Editor", "written")) {
    if (ini.ReadText("Options", "Editor", "") != "written") std::abort();
  }

  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string databaseName;
  hr::platform::ScanForDatabaseName(in, databaseName);
  return 0;
}
