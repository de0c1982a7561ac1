// hrdos: punches in, punches out or shows the punch state from the command line.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "dostool/hrdos.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write must fail, so the punch is taken back,
  // rather than end the program half-way through a record.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv, argv + argc);
  return hr::dostool::RunHrdos(args, std::cout, std::cerr);
}
