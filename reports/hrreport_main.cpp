// hrreport: the reports from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "reports/hrreport.h"

int main(int argc, char** argv) {
  // Reports can be megabytes; the standard streams need not keep in step
  // with stdio.
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv, argv + argc);
  return hr::RunHrreport(args, std::cout, std::cerr);
}
