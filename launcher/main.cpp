// hrlog: what the user starts, with an optional punch command (a project
// name, -in or -out).
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "launcher/launcher.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const std::optional<int> answered = hr::launcher::AnswerInformationRequest(args, std::cout))
    return *answered;
  return hr::launcher::RunLauncher(args, std::cerr);
}
