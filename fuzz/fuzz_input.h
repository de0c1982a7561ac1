// The fuzz input as a file: the readers under test open files by name, so
// each input is written to one file in a folder made for this run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace hr::fuzz {

// Never destroyed: the handler that removes the folder at exit still needs
// its name then.
inline const std::string& RunFolder() {
  static const std::string* folder = [] {
    auto* pattern =
        new std::string((std::filesystem::temp_directory_path() / "hrfuzz-XXXXXX").string());
    if (!::mkdtemp(pattern->data())) throw std::runtime_error("mkdtemp failed");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(RunFolder(), ec);
    });
    return pattern;
  }();
  return *folder;
}

// `name` in the run folder, holding exactly the input's bytes.
inline std::string InputFile(const std::uint8_t* data, std::size_t size,
                             const std::string& name = "input") {
  const std::string path = RunFolder() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

}  // namespace hr::fuzz
