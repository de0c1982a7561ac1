// hrdb's reader of Hamster's database over any bytes as the file: SQLite
// reads it read-only; whatever comes back holds only what a database can
// store, and nothing besides an error on failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dbtool/sources.h"
#include "fuzz_input.h"
#include "source_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hr::dbtool;
  const SourceResult r = ReadHamsterDatabase(hr::fuzz::InputFile(data, size, "hamster.db"));
  hr::fuzz::CheckStorable(r);
  return 0;
}
