// Running out of memory: the real executable under every address-space limit from the lowest
// at which it starts up to one at which a whole batch run completes. At each limit the run
// either completes exactly as without a limit, or ends with the out-of-memory report (exit
// status 1) after output that is a prefix of the normal one; it never dies of a signal, never
// aborts, never leaves a damaged file. Both block buffers (the console's and the input data
// file's) are reached at some limit.
//
// The executable's new-handler turns every failed allocation into the report; it names the
// console operation in progress (for the console's buffer: "At read on channel 5").

#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>
#include <vector>

#include "support/program_run.h"
#include "support/screens.h"

namespace torivect::testing {
namespace {

constexpr rlim_t kStep = 16 * 1024;

enum class Outcome { NotStarted, MemoryReport, Completed, Other };

struct LimitedRun {
  Outcome outcome = Outcome::Other;
  ProgramResult result;
};

class OutOfMemory : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = makeTempDirectory();
    writeFile(dir_ + "/in", kRows);
  }
  void TearDown() override { removeTree(dir_); }

  // A batch run of two rows under the given address-space limit (0: none).
  LimitedRun runWith(rlim_t limit) const {
    ::unlink((dir_ + "/out").c_str());
    ProgramRun run;
    run.input = "2\n2\n1\nin\n2\nout\n";
    run.workingDirectory = dir_;
    run.addressSpaceLimit = limit;
    LimitedRun r;
    r.result = runTorivect(run);
    r.outcome = classify(r.result);
    return r;
  }

  Outcome classify(const ProgramResult& r) const {
    if (r.exitStatus == 127 && r.out.empty() &&
        r.err.find("No call trace is available") == std::string::npos) {
      // The dynamic loader gave up before the program began ("error while loading shared
      // libraries", "out of memory"); the program itself never ends with status 127.
      return Outcome::NotStarted;
    }
    std::vector<std::string> lines = errorLines(r);
    if (r.exitStatus == 1 && lines.size() == 4 && lines[0].rfind("At ", 0) == 0 &&
        lines[1] == "No call trace is available" &&
        lines[2] == "Operating system error: Cannot allocate memory" &&
        lines[3] == "Memory allocation failed") {
      return Outcome::MemoryReport;
    }
    if (r.exitStatus == 0 && r.err.empty()) {
      return Outcome::Completed;
    }
    return Outcome::Other;
  }

  std::string dir_;
  const std::string kRows = "1 90 2 90\n1.5 10 0.25 100\n";
};

TEST_F(OutOfMemory, EveryLimitEndsInTheReportOrTheNormalRun) {
  const LimitedRun normal = runWith(0);
  ASSERT_EQ(normal.outcome, Outcome::Completed) << normal.result.err;
  const std::string normalOutput = readFile(dir_ + "/out");

  // The lowest limit at which the program starts: between one that the process cannot even
  // be loaded with (the kernel or the loader gives up, before any output) and one far above
  // the program's needs.
  auto loaded = [this](rlim_t limit) {
    LimitedRun r = runWith(limit);
    bool silentDeath = r.result.signal != 0 && r.result.out.empty() && r.result.err.empty();
    return r.outcome != Outcome::NotStarted && !silentDeath;
  };
  rlim_t low = kStep;
  rlim_t high = 256 * 1024 * 1024;
  ASSERT_FALSE(loaded(low));
  ASSERT_TRUE(loaded(high));
  while (high - low > kStep) {
    rlim_t middle = low + (high - low) / 2 / kStep * kStep;
    (loaded(middle) ? high : low) = middle;
  }

  int consoleReports = 0; // the console's buffer could not be had
  int fileReports = 0;    // the console ran, the data file's buffer could not be had
  rlim_t limit = high;
  for (int steps = 0; steps < 512; ++steps, limit += kStep) {
    SCOPED_TRACE("address-space limit " + std::to_string(limit / 1024) + " KiB");
    LimitedRun r = runWith(limit);
    ASSERT_NE(r.outcome, Outcome::Other)
        << "exit " << r.result.exitStatus << ", signal " << r.result.signal << "\n"
        << r.result.err;
    if (r.outcome == Outcome::NotStarted) {
      continue; // the loader's own margin is not quite monotonic
    }
    EXPECT_EQ(readFile(dir_ + "/in"), kRows);
    if (r.outcome == Outcome::Completed) {
      EXPECT_EQ(r.result.out, normal.result.out);
      EXPECT_EQ(readFile(dir_ + "/out"), normalOutput);
      break;
    }
    EXPECT_EQ(r.result.out, normal.result.out.substr(0, r.result.out.size()))
        << "the output before the stop is that of the normal run";
    if (r.result.out.empty()) {
      ++consoleReports;
      EXPECT_EQ(errorLines(r.result)[0], "At read on channel 5");
    } else {
      ++fileReports;
    }
    const std::string output = readFile(dir_ + "/out");
    EXPECT_TRUE(output.empty() || output == normalOutput) << "a damaged output file";
  }
  EXPECT_GT(consoleReports, 0) << "no limit made the console's buffer fail";
  EXPECT_GT(fileReports, 0) << "no limit made the data file's buffer fail";
}

} // namespace
} // namespace torivect::testing
