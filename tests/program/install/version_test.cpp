// The help screen names the release as "TORIVECT  <major>.<minor>"; the project's version in
// the build (which also names the package) must be the same release.

#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"
#include "support/screens.h"

namespace torivect::testing {
namespace {

TEST(Version, HelpScreenNamesTheProjectsMajorAndMinorVersion) {
  ProgramResult r = runTorivect("3\n\n4\n");
  const std::string title = line(std::string("TORIVECT  ") + TORIVECT_PROJECT_MAJOR_MINOR);
  EXPECT_NE(r.out.find(title), std::string::npos)
      << "the help screen has no line " << ::testing::PrintToString(title);
  EXPECT_EQ(r.exitStatus, 0);
}

} // namespace
} // namespace torivect::testing
