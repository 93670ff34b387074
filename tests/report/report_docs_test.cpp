// The README's example plots are what the tool makes of the example data in docs/, with the
// README's command.

#include <gtest/gtest.h>

#include <string>

#include "report/report_run.h"

namespace torivect::testing {
namespace {

TEST(ReportDocs, ExamplePlotsAreAFreshRun) {
  const std::string docs = TORIVECT_REPORT_DOCS_DIR;
  std::string dir = makeTempDirectory();
  ProgramResult result =
      runReport(docs, {"--header", "--svg", dir + "/report-example", "report-example.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  for (const char* reading : {"t0", "t1", "change"}) {
    std::string name = std::string("report-example-") + reading + ".svg";
    EXPECT_EQ(readFile(dir + "/" + name), readFile(docs + "/" + name))
        << name << " differs from a fresh run: make it again with the README's command";
  }
  removeTree(dir);
}

} // namespace
} // namespace torivect::testing
