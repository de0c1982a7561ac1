// hrdos: punches in, punches out or shows the punch state from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "dostool/hrdos.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return hr::dostool::RunHrdos(args, std::cout, std::cerr);
}
