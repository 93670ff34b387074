// Memory stays within a few megabytes however long the answer line is: lines are streamed,
// never held whole.

#include <gtest/gtest.h>

#include "support/program_run.h"
#include "support/screens.h"
#include "support/sparse_file.h"

namespace torivect::testing {
namespace {

TEST(LongLineBounds, HundredMegabyteAnswerInBoundedMemory) {
  std::string dir = makeTempDirectory();
  std::string path = dir + "/input";
  writeSparseFile(path, "x", 100'000'000, "\n4\n");
  ProgramRun run;
  run.inputPath = path;
  ProgramResult r = runTorivect(run);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_LT(r.maxRssKb, 8 * 1024) << "peak resident memory in KiB";
  removeTree(dir);
}

} // namespace
} // namespace torivect::testing
