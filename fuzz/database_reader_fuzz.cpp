// The database reader over any bytes: the header, every record, the last
// one and the date range, as the reports and hrdos read them.
#include <cstddef>
#include <cstdint>

#include "database/time_database.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = hr::fuzz::InputFile(data, size);
  hr::TimeDatabase db;
  db.SetFileName(path);
  db.ReadHeader();
  if (db.LoadRecords()) {
    std::int32_t earliest = 0, latest = 0;
    db.DateRange(earliest, latest);
    db.FreeRecords();
  }
  hr::DatabaseHeader header;
  std::size_t records = 0;
  hr::ScanDatabaseFile(path, header, [&](hr::TimeDBObject&&) { ++records; });
  return 0;
}
