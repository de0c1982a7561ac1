// What the program benchmarks share: a folder of their own that goes when
// the program ends, and an output that keeps nothing.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <streambuf>
#include <string>

namespace hr::bench {

// Made once per run under the temporary folder, named after the benchmark.
inline const std::filesystem::path& ScratchDir(const char* name) {
  struct Scratch {
    std::filesystem::path dir;
    explicit Scratch(const char* name) {
      std::string pattern = (std::filesystem::temp_directory_path() /
                             (std::string("hrbench-") + name + "-XXXXXX")).string();
      dir = ::mkdtemp(pattern.data());
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
  };
  static Scratch scratch(name);
  return scratch.dir;
}

class DiscardBuffer : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

}  // namespace hr::bench
