// torivect-report started without standard error: the first output it opens (a FIFO named by
// --csv, which is written in place) must not take descriptor 2, or the message of a failed run
// would be written into it.

#include <gtest/gtest.h>

#include <string>

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "support/program_run.h"

namespace torivect::testing {
namespace {

#ifndef _WIN32

TEST(ReportClosedStandardError, MessageNeverGoesIntoAnOutput) {
  ScratchWorkingDirectory scratch = enterScratchDirectory();
  writeFile("bad.txt", "1 90 2 90\nxx\n");
  ASSERT_EQ(::mkfifo("rows.csv", 0600), 0) << std::strerror(errno);
  // The reader is there before the tool opens the FIFO, and whatever it gets stays in the
  // pipe until the tool has ended.
  int reader = ::open("rows.csv", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0) << std::strerror(errno);
  ProgramRun run;
  run.executable = TORIVECT_REPORT_EXECUTABLE;
  run.arguments = {"--csv", "rows.csv", "bad.txt"};
  run.closedStreams = {2};
  ProgramResult result = runTorivect(run);
  std::string received;
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(reader, buffer, sizeof buffer);
    if (got > 0) {
      received.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(reader);
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(received.find("Bad real number"), std::string::npos) << received;
  EXPECT_EQ(received.find("bad.txt"), std::string::npos) << received;
  EXPECT_TRUE(leaveScratchDirectory(scratch));
}

#endif

} // namespace
} // namespace torivect::testing
