/*
 * Hands arguments and standard streams to RunHrstatus; returns its exit code.
 */
#include <iostream>

#include "status/hrstatus.h"

int main(int argc, char** argv) {
  return hr::status::RunHrstatus(std::vector<std::string>(argv, argv + argc), std::cout,
                                 std::cerr);
}
