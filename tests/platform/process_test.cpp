/*
 * Tests the starting of programs in two ways: for real, with a script that writes down how it was
 * started, and with a starter set by SetProcessStarter that takes the place of the system. The
 * script leaves its record beside itself in the fixture's temporary directory; the test waits for
 * that file and takes it apart line by line. The starter and the ignored signals hold for the
 * whole test program, so the tests that change them put them back.
 */
#include "platform/process.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <sstream>
#include <thread>

#include "support/test_support.h"

namespace hr::platform {
namespace {

using Strings = std::vector<std::string>;

// Writes down, beside itself, how it was started: its arguments, where each
// open descriptor leads, whether it leads its own session and which signals
// it ignores.
constexpr const char* kRecordingScript = R"py(#!/usr/bin/python3
import os, sys
lines = ["arg=" + a for a in sys.argv[1:]]
for fd in sorted(os.listdir("/proc/self/fd")):
    try:
        lines.append("fd %s=%s" % (fd, os.readlink("/proc/self/fd/" + fd)))
    except OSError:
        pass  # the folder being listed, closed again
lines.append("session leader=" + ("yes" if os.getsid(0) == os.getpid() else "no"))
lines += [l.strip() for l in open("/proc/self/status") if l.startswith("SigIgn:")]
record = os.path.join(os.path.dirname(sys.argv[0]), "record")
with open(record + ".tmp", "w") as out:
    out.write("\n".join(lines) + "\n")
os.rename(record + ".tmp", record)
)py";

// Tries up to 1000 times with 10 ms between, so it gives up after ten seconds or a little more.
bool WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class ProcessTest : public ::testing::Test {
 protected:
  ProcessTest() {
    test::WriteFile(Script(), kRecordingScript);
    ::chmod(Script().c_str(), 0700);
  }
  // The ending does not matter: the kernel picks the interpreter from the script's #! line, which
  // names Python.
  std::string Script() const { return dir_.File("record.sh"); }
  std::string Record() const { return dir_.File("record"); }

  test::TempDir dir_;
};

TEST_F(ProcessTest, StartedProgramGetsItsArgumentsAndNothingElseOfOurs) {
  // A descriptor left open without close-on-exec, and signals this program
  // ignores (ones the interpreter of the script leaves alone).
  int leaked[2];
  ASSERT_EQ(::pipe(leaked), 0);
  ::signal(SIGHUP, SIG_IGN);
  ::signal(SIGUSR1, SIG_IGN);

  // A shell would split, expand or drop several of these. They must arrive unchanged, the empty
  // one included, which shows that no shell stands between.
  const Strings arguments = {"/home/u/my report.txt", "-rf", "+x", "", "a'b\"c", "$HOME"};
  // The search finds nothing but the fixture's directory. The script still runs, since its #! line
  // gives the interpreter by full path.
  test::ScopedEnv path("PATH", dir_.Path().c_str());
  ProcessRequest request;
  request.program = "record.sh";  // found on PATH
  request.searchPath = true;
  request.arguments = arguments;
  std::string error;
  int pid = -1;
  ASSERT_TRUE(StartDetachedProcess(request, &error, &pid)) << error;
  ASSERT_GT(pid, 0);
  // The script writes under another name and renames at the end, so once the record exists it is
  // complete.
  ASSERT_TRUE(WaitFor([&] { return test::FileExists(Record()); }));
  ::signal(SIGHUP, SIG_DFL);
  ::signal(SIGUSR1, SIG_DFL);
  ::close(leaked[0]);
  ::close(leaked[1]);

  Strings args, others;
  std::map<std::string, std::string> fds;
  std::string sessionLeader, ignored;
  std::istringstream in(test::ReadFile(Record()));
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("arg=")) {
      args.push_back(line.substr(4));
    } else if (line.starts_with("fd ")) {
      const std::size_t eq = line.find('=');
      // The descriptor number lies between the three characters of "fd " and the equals sign: "fd
      // 0=/dev/null" gives the key "0" and the target "/dev/null".
      fds[line.substr(3, eq - 3)] = line.substr(eq + 1);
    } else if (line.starts_with("session leader=")) {
      sessionLeader = line.substr(15);
    } else if (line.starts_with("SigIgn:")) {
      ignored = line.substr(7);
    }
  }
  EXPECT_EQ(args, arguments);
  EXPECT_EQ(fds["0"], "/dev/null");
  EXPECT_EQ(fds["1"], "/dev/null");
  EXPECT_EQ(fds["2"], "/dev/null");
  for (const auto& [fd, target] : fds) {
    if (fd == "0" || fd == "1" || fd == "2") continue;
    // Anything beyond the three standard descriptors was inherited, as the two ends of the pipe
    // would be.
    others.push_back(fd + "=" + target);
  }
  EXPECT_EQ(others, Strings{});
  EXPECT_EQ(sessionLeader, "yes");
  // The value is a hexadecimal mask in which signal n has bit n - 1, so SIGHUP, number 1, is the
  // lowest bit. Only the two signals set above are tested, because Python ignores some itself,
  // such as SIGPIPE. The tab left in front of the digits is passed over by stoull.
  const unsigned long long mask = std::stoull(ignored, nullptr, 16);
  EXPECT_EQ(mask & (1ull << (SIGHUP - 1) | 1ull << (SIGUSR1 - 1)), 0u) << ignored;

  // Collected when it ended: no zombie answers for it any more.
  EXPECT_TRUE(WaitFor([&] { return ::kill(pid, 0) != 0 && errno == ESRCH; }));
}

TEST_F(ProcessTest, ProgramThatCannotBeStartedIsAFailure) {
  // Unlike the other two programs this one exists, so finding the file is not enough for a
  // successful start.
  test::WriteFile(dir_.File("plain"), "not a program");
  struct Case {
    std::string program;
    bool searchPath;
  } cases[] = {
      {dir_.File("missing"), false},
      {"no-such-program-anywhere", true},
      {dir_.File("plain"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    ProcessRequest request;
    request.program = c.program;
    request.searchPath = c.searchPath;
    std::string error;
    // Starts at a value that is neither a failure nor a real result, so the -1 below shows that
    // the call wrote it.
    int pid = 7;
    EXPECT_FALSE(StartDetachedProcess(request, &error, &pid));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(pid, -1);
  }
}

TEST_F(ProcessTest, StarterSeesEveryStartInsteadOfTheSystem) {
  std::vector<ProcessRequest> seen;
  // Writes an error text on both calls but reports success on the first only, so the two starts
  // below get different answers from one starter.
  SetProcessStarter([&](const ProcessRequest& request, std::string* error) {
    seen.push_back(request);
    *error = "refused";
    return seen.size() == 1;
  });
  ProcessRequest request;
  request.program = Script();
  request.arguments = {"a b"};
  std::string error;
  int pid = 0;
  EXPECT_TRUE(StartDetachedProcess(request, &error, &pid));
  // The start counts as successful, yet there is no process whose pid could be given.
  EXPECT_EQ(pid, -1);
  // This function takes the pid before the error, the other way round from StartDetachedProcess.
  EXPECT_FALSE(StartProcess(request, &pid, &error));
  EXPECT_EQ(error, "refused");
  // Taken out before the test returns, since the lambda refers to the local list.
  SetProcessStarter({});

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].program, Script());
  EXPECT_EQ(seen[0].arguments, Strings{"a b"});
  EXPECT_FALSE(test::FileExists(Record()));  // nothing ran
}

}  // namespace
}  // namespace hr::platform
