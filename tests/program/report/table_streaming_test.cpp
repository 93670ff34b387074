// A table is read as it arrives: from a pipe that delivers it a byte at a time (the byte order
// mark, a CR LF and a quoted cell each split between reads) it reads the same eyes as from the
// file, and a million eyes through a pipe (80 MB, more than the budget) stay within 64 MB.

#include <gtest/gtest.h>

#ifdef _WIN32

TEST(TableStreaming, NeedsPosix) {
  GTEST_SKIP() << "named pipes and non-blocking writes: POSIX only";
}

#else

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "program/report/fifo_feed.h"
#include "program/report/report_run.h"
#include "report/cohort_input.h"

namespace torivect::testing {
namespace {

// Writes the bytes one per write, with a pause after each, so that the reader takes them one
// read at a time.
void feedBytes(const std::string& path, const std::string& bytes) {
  const int fd = openFifoForWriting(path);
  if (fd < 0) {
    return;
  }
  for (const char c : bytes) {
    if (!writeWhole(fd, std::string(1, c))) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  ::close(fd);
}

struct EyeSeen {
  report::EyeOrigin origin;
  float values[4];
  report::ReadingState t0;
  report::ReadingState t1;
};

std::vector<EyeSeen> readEyes(const std::string& path, const report::InputOptions& options) {
  std::vector<EyeSeen> eyes;
  report::readCohortFile(path, options, [&eyes](const report::EyeInput& eye) {
    eyes.push_back(
        {eye.origin, {eye.t0Magnitude, eye.t0Axis, eye.t1Magnitude, eye.t1Axis}, eye.t0, eye.t1});
  });
  return eyes;
}

TEST(TableStreaming, APipeByteByByteReadsAsTheFile) {
  if (underEmulator()) {
    GTEST_SKIP() << "feeds the pipe from a thread of the test: a qemu guest's new thread never "
                    "starts here";
  }
  const std::string fixtures[] = {"excel-utf8.csv", "quoted-inside.csv"};
  for (const std::string& name : fixtures) {
    TempDirectory dir;
    const std::string fixture = std::string(TORIVECT_REPORT_TEST_DATA_DIR) + "/tables/" + name;
    ASSERT_EQ(::mkfifo(dir.file("table.fifo").c_str(), 0600), 0);
    report::InputOptions options;
    options.table = true;
    // By name, so that the first name must come through the byte order mark whole.
    options.t0Columns = "pre_mag,pre_axis";
    options.t1Columns = "post_mag,post_axis";
    if (name == "quoted-inside.csv") {
      options.idColumn = "id";
    }
    std::thread feeder(feedBytes, dir.file("table.fifo"), reportFixture("tables/" + name));
    const std::vector<EyeSeen> piped = readEyes(dir.file("table.fifo"), options);
    feeder.join();
    const std::vector<EyeSeen> filed = readEyes(fixture, options);
    ASSERT_EQ(piped.size(), filed.size()) << name;
    ASSERT_EQ(filed.size(), 4u) << name;
    for (std::size_t i = 0; i < filed.size(); ++i) {
      EXPECT_EQ(piped[i].origin.row, filed[i].origin.row) << name << " " << i;
      EXPECT_EQ(piped[i].origin.id, filed[i].origin.id) << name << " " << i;
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(piped[i].values[k], filed[i].values[k]) << name << " " << i << " " << k;
      }
      EXPECT_EQ(piped[i].t0, filed[i].t0) << name << " " << i;
      EXPECT_EQ(piped[i].t1, filed[i].t1) << name << " " << i;
    }
  }
}

TEST(TableStreaming, APipeOfAMillionEyesStaysWithinTheBudget) {
  std::string why;
  if (!memoryIsMeasurable(why)) {
    GTEST_SKIP() << why;
  }
  std::string line = "\"P1, OD\";1,25;90;0,5;180";
  line += std::string(78 - line.size(), ' ') + "\r\n";
  expectMillionRowsWithinBudget(
      runReportOnAMillionRows({"--table", "--id", "id"}, "id;m0;a0;m1;a1\r\n", line));
}

} // namespace
} // namespace torivect::testing

#endif
