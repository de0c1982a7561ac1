// Stands in for hrmain in the launcher tests: writes down how it was started
// into "record" beside itself, then stays until "release" appears there (or
// its directory goes away), so a test can see that the launcher did not wait.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

bool SameFile(int fd, const struct stat& other) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && st.st_dev == other.st_dev && st.st_ino == other.st_ino &&
         st.st_rdev == other.st_rdev;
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
    out << "streams on /dev/null=" << (SameFile(0, null) && SameFile(1, null) && SameFile(2, null))
        << "\n";
    out << "session leader=" << (::getsid(0) == ::getpid()) << "\n";
    char* cwd = ::getcwd(nullptr, 0);
    out << "cwd=" << (cwd ? cwd : "") << "\n";
    std::free(cwd);
  }
  fs::rename(dir / "record.tmp", dir / "record");

  for (int i = 0; i < 600; ++i) {  // a minute at most
    std::error_code ec;
    if (fs::exists(dir / "release", ec) || !fs::exists(dir, ec)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return 0;
}
