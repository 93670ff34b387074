// Answer lines of up to 1,000,000,000 characters are read; one more is the record-length stop.

#include <gtest/gtest.h>

#include "support/program_run.h"
#include "support/screens.h"
#include "support/sparse_file.h"

namespace torivect::testing {
namespace {

constexpr std::int64_t kLimit = 1'000'000'000;

struct LongLineCase {
  const char* name;
  std::int64_t lineLength; // characters before the line end
  const char* lineEnd;
  bool accepted;
};

TEST(LongLine, RecordLengthLimitAtTheMenu) {
  const LongLineCase cases[] = {
      {"exactly the limit", kLimit, "\n", true},
      {"exactly the limit, CR LF", kLimit, "\r\n", true},
      {"one more", kLimit + 1, "\n", false},
      {"one more, CR LF", kLimit + 1, "\r\n", false},
  };
  std::string dir = makeTempDirectory();
  for (const LongLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir + "/input";
    // "x" and NULs up to the line's length, then its end, then the exit answer.
    writeSparseFile(path, "x", c.lineLength, std::string(c.lineEnd) + "4\n");
    ProgramRun run;
    run.inputPath = path;
    ProgramResult r = runTorivect(run);
    const std::string menu = menuScreen() + afterMenuAnswer();
    if (c.accepted) {
      EXPECT_EQ(r.out, menu + menu + exitScreen());
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.exitStatus, 0);
    } else {
      EXPECT_EQ(r.out, menuScreen());
      std::vector<std::string> lines = errorLines(r);
      ASSERT_EQ(lines.size(), 3u);
      EXPECT_NE(lines[0].find("channel 5"), std::string::npos);
      EXPECT_EQ(lines[2], errorLine("Reading more data than the record size (RECL)"));
      EXPECT_EQ(r.exitStatus, 2);
    }
  }
  removeTree(dir);
}

} // namespace
} // namespace torivect::testing
