// A write to a regular file is not cut short by a signal that ends the process: the signal
// takes effect once the whole block is in the file.

#include <gtest/gtest.h>

#include <string>

#ifndef _WIN32
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/program_run.h"
#include "textio/platform_io.h"
#endif

namespace torivect::testing {
namespace {

#ifndef _WIN32

// A large block, so that the termination surely arrives while the system is still copying it
// (a plain write then ends early at a page with what it has, and the process dies).
TEST(UncutWrite, TerminationWaitsForTheWholeBlock) {
  if (!canForkTestProcess()) {
    GTEST_SKIP() << "the test process cannot fork here";
  }
  const std::string dir = makeTempDirectory();
  const std::string path = dir + "/block";
  constexpr std::size_t kBlock = 64u << 20;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::signal(SIGTERM, SIG_DFL);
    std::vector<char> block(kBlock, 'x');
    (void)writeSomeUncut(fd, block.data(), block.size());
    ::_exit(0); // not reached: the termination held back acts first
  }
  struct stat st {};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (::fstat(fd, &st) == 0 && st.st_size == 0 && std::chrono::steady_clock::now() < deadline) {
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  ASSERT_EQ(::fstat(fd, &st), 0);
  EXPECT_EQ(static_cast<std::size_t>(st.st_size), kBlock) << "the block whole";
  ::close(fd);
  removeTree(dir);
}

#endif

} // namespace
} // namespace torivect::testing
