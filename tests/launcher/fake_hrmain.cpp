// Stands in for hrmain in the launcher tests: writes down how it was started
// into "record" beside itself, listens on the channel as a main window does,
// then stays until "release" appears there (or its directory goes away), so a
// test can see that the launcher did not wait for it to end.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/channel.h"
#include "platform/file_identity.h"

namespace {

bool SameFile(int fd, const struct stat& other) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && hr::file::SameFile(st, other) && st.st_rdev == other.st_rdev;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path dir = self.parent_path();
  struct stat null;
  ::stat("/dev/null", &null);
  const char* minimized = std::getenv("CHRONOTALLYWARE_SHOW_MINIMIZED");

  {
    std::ofstream out(dir / "record.tmp");
    out << "exe=" << self.string() << "\n";
    for (int i = 0; i < argc; ++i) out << "argv=" << argv[i] << "\n";
    out << "minimized=" << (minimized ? minimized : "(unset)") << "\n";
    out << "input and output on /dev/null=" << (SameFile(0, null) && SameFile(1, null)) << "\n";
    struct stat error;
    out << "errors to a pipe=" << (::fstat(2, &error) == 0 && S_ISFIFO(error.st_mode)) << "\n";
    out << "session leader=" << (::getsid(0) == ::getpid()) << "\n";
    // Descriptors beyond the standard streams and the record itself.
    int others = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
      const int fd = std::atoi(entry.path().filename().c_str());
      if (fd > 2 && fs::read_symlink(entry.path()).filename() != "record.tmp" &&
          !fs::is_directory(fs::read_symlink(entry.path()))) {
        ++others;
      }
    }
    out << "other descriptors=" << others << "\n";
    char* cwd = ::getcwd(nullptr, 0);
    out << "cwd=" << (cwd ? cwd : "") << "\n";
    std::free(cwd);
  }
  fs::rename(dir / "record.tmp", dir / "record");
  // The launcher waits until the program it started listens.
  hr::platform::ChannelServer window;
  window.Listen();

  for (int i = 0; i < 600; ++i) {  // a minute at most
    std::error_code ec;
    if (fs::exists(dir / "release", ec) || !fs::exists(dir, ec)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return 0;
}
