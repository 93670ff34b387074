// The menu loop, help and exit screens as a user sees them: whole transcripts of the real
// executable, compared byte for byte.

#include <gtest/gtest.h>

#include "support/program_run.h"
#include "support/screens.h"

namespace torivect::testing {
namespace {

const std::string kMenu = menuScreen() + afterMenuAnswer();

TEST(MainMenu, ExitThroughMenuWritesTheExactScreens) {
  ProgramResult r = runTorivect("4\n");
  EXPECT_EQ(r.out, kMenu + exitScreen());
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(MainMenu, FirstOutputIsTwelveBlankLinesThenTitle) {
  ProgramResult r = runTorivect("4\n");
  EXPECT_EQ(r.out.substr(0, 12 * 4), blanks(12));
  EXPECT_EQ(r.out.substr(12 * 4, 20), " TORIVECT options:\r\n");
}

TEST(MainMenu, EmptyAnswerPutsThirtySevenBlankLinesBeforeTheTitle) {
  ProgramResult r = runTorivect("\n4\n");
  std::string menuEnd = line("      exit                    (4)") + blanks(6);
  std::size_t first = r.out.find(menuEnd);
  ASSERT_NE(first, std::string::npos);
  std::string between = blanks(37) + line("TORIVECT options:");
  EXPECT_EQ(r.out.substr(first + menuEnd.size(), between.size()), between);
  EXPECT_EQ(r.out, kMenu + kMenu + exitScreen());
}

TEST(MainMenu, ExitLeavesFortyThreeBlankLinesThenSix) {
  ProgramResult r = runTorivect("4\n");
  std::string tail = blanks(43) + line("TORIVECT collapsed to DOS") + blanks(6);
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

// Only the first character counts, by exact comparison; letters only in lower case.
TEST(MainMenu, DispatchTable) {
  struct Row {
    const char* answers;
    std::string expected;
  };
  const std::string help = kMenu + helpScreen();
  const Row rows[] = {
      {"e\n", kMenu + exitScreen()},
      {"exit\n", kMenu + exitScreen()},
      {"4abc\n", kMenu + exitScreen()},
      {"E\n4\n", kMenu + kMenu + exitScreen()},
      {"H\n4\n", kMenu + kMenu + exitScreen()},
      {" 4\n4\n", kMenu + kMenu + exitScreen()},
      {"5\n4\n", kMenu + kMenu + exitScreen()},
      {"\t4\n4\n", kMenu + kMenu + exitScreen()},
      {"3\n\n4\n", help + kMenu + exitScreen()},
      {"h\nx\n4\n", help + kMenu + exitScreen()},
      {"help\n1\n4\n", help + kMenu + exitScreen()},
      // "4" at the help wait returns to the menu; it does not end the program.
      {"3\n4\n4\n", help + kMenu + exitScreen()},
      // CR LF line ends, and a lone CR ended by LF is an empty answer.
      {"\r\n4\r\n", kMenu + kMenu + exitScreen()},
      {"4\r\n", kMenu + exitScreen()},
      // A last line without LF still counts.
      {"4", kMenu + exitScreen()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(std::string(row.answers)));
    ProgramResult r = runTorivect(row.answers);
    EXPECT_EQ(r.out, row.expected);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitStatus, 0);
  }
}

TEST(MainMenu, HelpLinesAreAtMostFiftyTwoCharacters) {
  ProgramResult r = runTorivect("3\n\n4\n");
  std::size_t start = 0;
  while (start < r.out.size()) {
    std::size_t end = r.out.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - start, 52u) << r.out.substr(start, end - start);
    start = end + 2;
  }
  EXPECT_NE(r.out.find(line("Program TORIVECT was based on: Jaffe NS, Clayman HM")),
            std::string::npos);
}

} // namespace
} // namespace torivect::testing
