// hrdb: checks, repairs, imports, exports and merges punch databases.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "dbtool/hrdb.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write must fail and be reported, never end the
  // program half-way.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv, argv + argc);
  return hr::dbtool::RunHrdb(args, std::cout, std::cerr);
}
