// hrreport: the reports from the command line.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "reports/hrreport.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write must fail and be reported, rather than
  // end the program with a half-written report.
  std::signal(SIGXFSZ, SIG_IGN);
  // Reports can be megabytes; the standard streams need not keep in step
  // with stdio.
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv, argv + argc);
  return hr::RunHrreport(args, std::cout, std::cerr);
}
